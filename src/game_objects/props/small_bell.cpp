/*
 * Turns a blow on the bell's area into one swing and sends the kid ghosts after the bell. The
 * swing animation is also the lock: while it plays, further blows are ignored. The two strike
 * sounds and the "sounded" signal are separate methods, bound by name, and the blow handler calls
 * none of them.
 */
#include "src/game_objects/props/small_bell.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void SmallBell::bind_members(eng::ClassBinder<SmallBell>& b) {
    b.method("bellstrike_a", &SmallBell::bellstrike_a);
    b.method("bellstrike_b", &SmallBell::bellstrike_b);
    b.method("start_emit_sounded_signal", &SmallBell::start_emit_sounded_signal);
    b.method("_on_Area2D_area_entered", &SmallBell::_on_Area2D_area_entered);
    b.signal("sounded", {"bellareanode"});
}

bool SmallBell::is_swinging() const {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    return anim && anim->is_playing();
}

void SmallBell::_on_Area2D_area_entered(eng::Node*) {
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    auto* ring = get_node_as<eng::Node2D>("Area2D");
    // A bell already swinging takes no second blow.
    if (!anim || !ring || anim->is_playing()) return;
    auto* heroine = dynamic_cast<eng::Node2D*>(FuncsRoom::player());
    // With her at x 120 and the bell's area at 100 it plays "swing_l"; at equal x, or without a
    // heroine, "swing_r".
    const bool from_right = heroine && heroine->get_global_position().x > ring->get_global_position().x;
    anim->play(from_right ? "swing_l" : "swing_r");
    if (eng::SceneTree* tree = get_tree())
        for (eng::Node* ghost : tree->get_nodes_in_group("kid_ghost"))
            if (ghost->has_method("start_chase")) ghost->call("start_chase", eng::Value(this));
}

void SmallBell::bellstrike_a() { FuncsRoom::play_sfx("bell"); }

void SmallBell::bellstrike_b() { FuncsRoom::play_sfx("bell2"); }

// Listeners receive the Area2D child, not the bell itself; without that child no signal is sent.
void SmallBell::start_emit_sounded_signal() {
    if (eng::Node* ring = get_node_or_null("Area2D")) emit_signal("sounded", eng::Value(ring));
}

ENG_REGISTER_SCRIPT(SmallBell, "src/game_objects/props/small_bell");

} // namespace qv
