#pragma once

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/node.hpp"

namespace qv::kit {

// A node of the enemy's scene that its logic uses (a sensor, a timer, a marker), found by path
// the first time it is asked for. A scene without it is a content fault, logged once with the
// scene and the path; the logic then goes on without it.
template <class T>
class Part {
public:
    explicit Part(const char* path) : _path(path) {}

    T* of(const eng::Node& owner) const {
        if (T* t = _node.get()) return t;
        if (_looked) return nullptr;
        _looked = true;
        eng::Node* n = owner.get_node_or_null(eng::NodePath(_path));
        _node = dynamic_cast<T*>(n);
        if (!_node.get()) {
            const std::string scene = owner.get_filename().empty() ? owner.get_path().str() : owner.get_filename();
            eng::log_error(eng::cat(scene, ": ", _path, n ? " is no " : " is missing: needs a ",
                                    T::class_info_static().name));
        }
        return _node.get();
    }
    const char* path() const { return _path; }

private:
    const char* _path;
    mutable eng::ObjectRef<T> _node;
    mutable bool _looked = false;
};

// A floor or player sensor: an area sensor that counts what is inside, or a ray.
bool colliding(const eng::Node* sensor);
// A notifier: the camera-area one or the engine's visibility notifier and enabler.
bool on_screen(const eng::Node* notifier);

} // namespace qv::kit
