#pragma once

// What enemies put into the test room: every attack stand-in that enters the scenario, with its
// scene, where it came in, the fields its maker set and how it was added.

#include <string>
#include <vector>

#include "engine/core/message_queue.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"

namespace qv::test {

class AttackLog {
public:
    struct Entry {
        std::string scene; // "bone", "molotov", ...
        eng::Vector2 at;   // where it entered
        double time = 0.0; // s of the tree's clock at entry
        eng::Dictionary fields;
        bool deferred = false; // it came in at the end of the frame
        eng::ObjectRef<StandInAttack> node; // null once it is gone
    };

    // Starts listening; entries come from `scenario` only.
    void watch(eng::SceneTree& tree, eng::Node* scenario) {
        _scenario = scenario;
        _tree = &tree;
        tree.connect("node_added", eng::Callable::from_function(&tree, [this](std::span<const eng::Value> args) {
                         auto* attack = dynamic_cast<StandInAttack*>(args.empty() ? nullptr : args[0].to_object());
                         if (attack && attack->get_parent() == _scenario) {
                             const std::string file = attack->get_filename();
                             _entries.push_back({file.substr(file.rfind('/') + 1), attack->get_global_position(), _clock,
                                                 attack->get_fields_set().duplicate(), eng::MessageQueue::get().is_flushing(),
                                                 eng::ObjectRef<StandInAttack>(attack)});
                         }
                         return eng::Value();
                     }));
        tree.connect("physics_frame", eng::Callable::from_function(&tree, [this](std::span<const eng::Value>) {
                         if (!_tree->is_paused()) _clock += 1.0 / 60.0;
                         return eng::Value();
                     }));
    }

    std::vector<Entry> of(const std::string& scene) const {
        std::vector<Entry> out;
        for (const Entry& e : _entries)
            if (e.scene == scene) out.push_back(e);
        return out;
    }
    size_t count(const std::string& scene) const { return of(scene).size(); }
    size_t size() const { return _entries.size(); }
    void clear() { _entries.clear(); }

private:
    eng::SceneTree* _tree = nullptr;
    eng::Node* _scenario = nullptr;
    double _clock = 0.0; // s of unpaused physics
    std::vector<Entry> _entries;
};

} // namespace qv::test
