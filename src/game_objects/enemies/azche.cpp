/*
 * Supplies ChaserThrower with this enemy's numbers and adds a buzz that starts in the _woken hook
 * and stops in _fallen.
 */
#include "src/game_objects/enemies/azche.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 3500;          // px/min, toward the heroine
constexpr int64_t FALLEN_GRAVITY = 200;  // px/s²
constexpr double FALLEN_TRAIL = 0.2;     // s between after-images once defeated
const eng::Vector2 CHASE_AIM{0.0, -32.0};

} // namespace

// With the 1.0 / 60.0 factor, 3500 px/min comes to about 58 px/s.
Azche::Azche()
    : ChaserThrower({SPEED, 1.0 / 60.0, CHASE_AIM, FALLEN_GRAVITY, "src/game_objects/enemies_weapons/azche_sting",
                     0.0, FALLEN_TRAIL, false}) {}

void Azche::bind_members(eng::ClassBinder<Azche>& b) { b.property("use_visibility_node", &Azche::use_visibility_node); }

void Azche::_woken() {
    // The is_playing check keeps a repeated waking from starting the sound over.
    if (eng::AudioStreamPlayer2D* buzz = _buzz.of(*this); buzz && !buzz->is_playing()) buzz->play();
}

void Azche::_fallen() {
    if (eng::AudioStreamPlayer2D* buzz = _buzz.of(*this)) buzz->stop();
}

ENG_REGISTER_SCRIPT(Azche, "src/game_objects/enemies/azche");

} // namespace qv
