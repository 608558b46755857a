/*
 * Holds the steps that attacks share: state checks, timer re-arming, and the spawning of scenes
 * into the current room. A spawned node gets its place, facing and setup before it is added, so it
 * enters the room fully configured. Health and difficulty are read from the game record at each
 * call.
 */
#include "src/game_objects/enemies/kit/attacks.hpp"

#include "engine/core/random.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv::kit {

bool SightAttack::trigger(EnemyBody& body) const {
    EnemyBase* base = body.base();
    if (!base || !passive.contains(base->state)) return false;
    body.velocity.x = 0.0;
    base->change_direction("to_player");
    base->change_state(attack);
    return true;
}

bool AttackTimer::ready(const EnemyBase* base, eng::Timer* timer, bool on_screen) const {
    // On success the timer is left alone, so the next run-out depends on a later rearm.
    if (base && on_screen && passive.contains(base->state)) return true;
    if (timer) timer->start(retry);
    return false;
}

void AttackTimer::rearm(eng::Timer* timer) const {
    if (timer) timer->start(eng::global_random().randf_range(min_s, max_s));
}

bool player_down() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // A missing record or a missing entry counts as down. A fraction does too: 0.5 is down, 1.0 is
    // not.
    return !vars || vars->game_data.get("player_hp_now", 0).to_real() < 1.0;
}

int64_t difficulty() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data.get("difficulty_base", 0).to_int() : 0;
}

eng::Node* spawn_into_room(const EnemyBase* base, eng::Ref<eng::PackedScene>& slot, const Spawn& spawn,
                           const eng::Node2D* at, bool on_screen, const std::function<void(eng::Node&)>& setup) {
    if (!spawn.scene) return nullptr;
    // Only a gated spawn looks at on_screen and the player's health; for others the argument has
    // no effect.
    if (spawn.gated && (!on_screen || player_down())) return nullptr;
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* room = vars ? vars->GameScenario.get() : nullptr;
    if (!room) return nullptr;
    eng::Node* node = FuncsScenes::instance(slot, spawn.scene);
    if (!node) return nullptr;
    // The scenario is a plain node: a child's own place is its place in the room.
    if (auto* placed = dynamic_cast<eng::Node2D*>(node); placed && at) placed->set_position(at->get_global_position());
    if (spawn.dir_field && base) node->set(spawn.dir_field, base->facing);
    // Runs after the position and facing are set, so a setup may replace either.
    if (setup) setup(*node);
    if (spawn.deferred) return FuncsScenes::add_to_room_deferred(node) ? node : nullptr;
    room->add_child(node);
    return node;
}

eng::Node* spawn_into_room_at(const EnemyBase* base, eng::Ref<eng::PackedScene>& slot, const Spawn& spawn,
                              eng::Vector2 at, const std::function<void(eng::Node&)>& setup) {
    // Capturing by reference is sound here because spawn_into_room runs the setup before it
    // returns, even when adding the node is deferred. The point is set first, so the caller's
    // setup can still move the node.
    return spawn_into_room(base, slot, spawn, nullptr, true, [&](eng::Node& node) {
        if (auto* placed = dynamic_cast<eng::Node2D*>(&node)) placed->set_position(at);
        if (setup) setup(node);
    });
}

size_t count_in_group(const eng::Node& from, const char* group) {
    eng::SceneTree* tree = from.get_tree();
    if (!tree) return 0;
    size_t n = 0;
    for (eng::Node* member : tree->get_nodes_in_group(group)) n += !member->is_queued_for_deletion();
    return n;
}

} // namespace qv::kit
