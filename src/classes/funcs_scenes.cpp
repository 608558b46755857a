/*
 * Loads scenes once, makes nodes from them and hands those nodes to the live room. A node from
 * `instance` has no parent, so the caller owns it until it passes it to add_to_room_deferred or
 * _wrong_root.
 */
#include "src/classes/funcs_scenes.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node2d.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

eng::Node* FuncsScenes::instance(eng::Ref<eng::PackedScene>& slot, std::string_view path, bool required) {
    // `path` is read only while the slot is empty, so each slot must stay with one path. A failed
    // load leaves it empty and the next call tries again.
    if (!slot) {
        const std::string p(path);
        if (!eng::ResourceLoader::exists(p)) {
            if (required) eng::log_error(eng::cat("no scene ", p));
            else eng::log_debug(eng::cat("no scene ", p, " yet: nothing spawned"));
            return nullptr;
        }
        slot = eng::ResourceLoader::load_scene(p);
        if (!slot) return nullptr;
    }
    return slot->instance();
}

void FuncsScenes::_wrong_root(eng::Node* node, std::string_view path) {
    eng::log_error(eng::cat("scene ", path, " has a ", node->get_class_name(), " at its root"));
    eng::delete_object(node);
}

bool FuncsScenes::add_to_room_deferred(eng::Node* node) {
    if (!node) return false;
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* room = vars ? vars->GameScenario.get() : nullptr;
    if (!room) {
        eng::log_debug(eng::cat("no room to put ", node->get_name(), " in"));
        // Ownership was taken on entry: after a false the pointer must not be used.
        eng::delete_object(node);
        return false;
    }
    room->add_child_deferred(node);
    return true;
}

eng::Vector2 FuncsScenes::room_position(eng::Vector2 world) {
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* room = vars ? dynamic_cast<eng::Node2D*>(vars->GameScenario.get()) : nullptr;
    // Without a 2D room the world position comes back unchanged.
    return room ? room->to_local(world) : world;
}

} // namespace qv
