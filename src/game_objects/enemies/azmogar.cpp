/*
 * Gives FloatingCaster its lunge and the ball it throws, which spawn() aims at the heroine's place
 * at that moment.
 */
#include "src/game_objects/enemies/azmogar.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"

namespace qv {

namespace {

constexpr double LUNGE = 0.2;             // s
constexpr double NO_LUNGE = 0.15;         // s, the after-images of a hit
const eng::Vector2 BALL_AIM{0.0, -30.0};  // px from the heroine's feet

} // namespace

void Azmogar::bind_members(eng::ClassBinder<Azmogar>& b) { b.method("spawn", &Azmogar::spawn); }

// Outside "attack" the direction is zero, so only the shorter time of 0.15 s counts.
FloatingCaster::Lunge Azmogar::_lunge() const {
    if (state() == "attack") return {{double(facing()), _vertical_to_player()}, LUNGE};
    return {{}, NO_LUNGE};
}

void Azmogar::spawn() {
    EnemyBase* b = base();
    // Fixed at the throw: with her feet at (100, 200) the ball heads for (100, 170), even if she
    // moves on.
    const eng::Vector2 target = b ? b->get_player_position(BALL_AIM) : get_global_position();
    const kit::Spawn ball{"src/game_objects/enemies_weapons/azmogar_ball_shoot", nullptr};
    kit::spawn_into_room(b, _ball, ball, _spawn_at.of(*this), true, [&](eng::Node& n) { n.set("target", target); });
}

ENG_REGISTER_SCRIPT(Azmogar, "src/game_objects/enemies/azmogar");

} // namespace qv
