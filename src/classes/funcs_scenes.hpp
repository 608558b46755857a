#pragma once

#include <string_view>

#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

// Scenes made at run time and put into the room.
class FuncsScenes {
public:
    // One instance of the scene at `path`, loaded into `slot` the first time and held there. A
    // missing scene gives null: logged as an error when `required`, else as a debug line (for
    // scenes that later parts of the game bring).
    static eng::Node* instance(eng::Ref<eng::PackedScene>& slot, std::string_view path, bool required = true);
    // The same, when the scene's root must be a T; another root is a content error, logged and freed.
    template <class T>
    static T* instance_as(eng::Ref<eng::PackedScene>& slot, std::string_view path, bool required = true) {
        eng::Node* node = instance(slot, path, required);
        if (!node) return nullptr;
        if (auto* t = dynamic_cast<T*>(node)) return t;
        _wrong_root(node, path);
        return nullptr;
    }
    // Adds `node` to the room's scenario at the end of the frame; without a room it is freed at
    // once (and false comes back).
    static bool add_to_room_deferred(eng::Node* node);
    // A point of the world in the room's own space, where a child of the room stands at it.
    static eng::Vector2 room_position(eng::Vector2 world);

private:
    static void _wrong_root(eng::Node* node, std::string_view path);
};

} // namespace qv
