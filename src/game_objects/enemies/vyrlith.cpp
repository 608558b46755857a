/*
 * Draws a caster's moves at random and plays them as states of its base. next_move is the hub: the
 * move timer, the end of a teleport and the check for a stalled animation all call it, and it sets
 * the timer again each time. The animations call back by bound name to shoot, to make sounds and
 * to do the leap itself. Hits are counted apart from the draw and can force a teleport.
 */
#include "src/game_objects/enemies/vyrlith.hpp"

#include <string_view>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"

namespace qv {

namespace {

constexpr double NEXT_MIN = 3.0;        // s between moves
constexpr double NEXT_MAX = 5.0;        // s
constexpr double SPREAD = 10.0;         // degrees either way of a shot without a set angle
constexpr int64_t HITS_TO_SLIP = 3;     // hits at rest that make it teleport away
constexpr const char* FIREBALL = "src/game_objects/enemies_weapons/simple_fireball";
constexpr const char* OWN_ROW = "vyrlith";
constexpr const char* TELEPORT = "teleport";
// Repeated entries weigh the draw.
constexpr std::string_view MOVES[] = {"fireball", "fireball", TELEPORT, "firewall"};

} // namespace

void Vyrlith::bind_members(eng::ClassBinder<Vyrlith>& b) {
    b.property("_hits_received", &Vyrlith::_hits_received);
    b.method("next_move", &Vyrlith::next_move);
    b.method("spawn_fireball", &Vyrlith::spawn_fireball, {eng::Value(0.0)});
    b.method("_snd_teleportstart", &Vyrlith::_snd_teleportstart);
    b.method("_teleport", &Vyrlith::_teleport);
    b.method("_on_teleport_end", &Vyrlith::_on_teleport_end);
    b.method("_on_TimerNextMove_timeout", &Vyrlith::_on_TimerNextMove_timeout);
    b.method("_on_TimerCheckFreezeState_timeout", &Vyrlith::_on_TimerCheckFreezeState_timeout);
    b.method("_on_HurtboxEnemy_damaged", &Vyrlith::_on_HurtboxEnemy_damaged);
}

void Vyrlith::_ready() {
    if (EnemyBase* b = base()) b->change_state("idle", true);
}

void Vyrlith::next_move() {
    if (EnemyBase* b = base()) {
        // Never two teleports in a row.
        std::vector<std::string_view> moves;
        for (std::string_view m : MOVES)
            if (m != TELEPORT || b->prev_state != TELEPORT) moves.push_back(m);
        // Of the four entries fireball has 2 in 4, teleport and firewall 1 in 4 each. After a
        // teleport three entries are left, which makes it 2 in 3 for fireball and 1 in 3 for
        // firewall. The list is never empty, as the other entries always stay in.
        const std::string drawn(moves[eng::global_random().pick_index(moves.size())]);
        // A draw equal to the current state, or made off screen or during a teleport, is dropped
        // and not drawn again; the caster waits for the next timeout.
        if (kit::on_screen(_notifier.of(*this)) && b->state != drawn && b->state != TELEPORT) {
            b->change_direction("to_player");
            b->change_state(drawn);
        }
    }
    // Outside the checks above, so a dropped draw does not end the chain of moves.
    if (eng::Timer* t = _timer.of(*this)) t->start(eng::global_random().randf_range(NEXT_MIN, NEXT_MAX));
}

void Vyrlith::spawn_fireball(double angle_variation) {
    // Zero stands for "no set angle", so a shot at exactly 0 degrees can't be asked for; it
    // becomes a random one between -10 and 10.
    const double angle = angle_variation != 0.0 ? angle_variation : eng::global_random().randf_range(-SPREAD, SPREAD);
    kit::play_sound("spell_shoot4");
    kit::spawn_into_room(base(), _fireball, kit::Spawn{FIREBALL}, _marker.of(*this), true, [&](eng::Node& ball) {
        ball.set("angle_degrees", angle);
        if (auto* hitbox = ball.get_node_as<HitboxEnemy>("Sprite/HitboxEnemy")) {
            hitbox->identifier = OWN_ROW;
            hitbox->is_weapon = false;
        }
    });
}

void Vyrlith::_snd_teleportstart() { kit::play_sound("spell_prepare3"); }

void Vyrlith::_teleport() {
    EnemyBase* b = base();
    // The state is checked again because the call comes from an animation: if the teleport has
    // been broken off by then, the body stays where it is.
    if (b && b->state == TELEPORT) set_global_position(b->get_player_position());
}

// The leap ends at rest, and the next move is drawn at once.
void Vyrlith::_on_teleport_end() {
    // Must come before next_move, which refuses every change while the state is still "teleport".
    if (EnemyBase* b = base()) b->change_state("idle");
    next_move();
}

void Vyrlith::_on_TimerCheckFreezeState_timeout() {
    EnemyBase* b = base();
    auto* anim = b ? dynamic_cast<eng::AnimationPlayer*>(b->get_anim_player()) : nullptr;
    // With nothing playing, no animation is left to call the caster out of its state, so it is put
    // back to "idle" and draws again.
    if (!anim || anim->is_playing()) return;
    b->change_state("idle", true);
    next_move();
}

void Vyrlith::_on_HurtboxEnemy_damaged() {
    EnemyBase* b = base();
    if (!b) return;
    if (b->state == "idle") b->change_direction("to_player");
    // Hits count in every state: the first and second only add up, the third sets the count back
    // to 0. It leads to a teleport only if the caster is idle at that moment; otherwise those
    // three hits are spent. This path goes round next_move, so it may follow a teleport directly.
    if (++_hits_received < HITS_TO_SLIP) return;
    _hits_received = 0;
    if (b->state == "idle") b->change_state(TELEPORT);
}

ENG_REGISTER_SCRIPT(Vyrlith, "src/game_objects/enemies/vyrlith");

} // namespace qv
