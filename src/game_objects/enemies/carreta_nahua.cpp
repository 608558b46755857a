/*
 * Drives a cart back and forth between two x limits read at ready. In "walk" the physics step sets
 * the speed and looks for a limit or a wall; reaching one switches to "changedir", whose animation
 * sets the speed and turns the cart through the bound methods. Defeat and leaving the tree share
 * one routine that halts the cart and silences its loops.
 */
#include "src/game_objects/enemies/carreta_nahua.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/ground_mover.hpp"

namespace qv {

namespace {

constexpr int64_t GRAVITY = 350; // px/s²
constexpr int64_t SPEED = 80;    // px/s; "changedir" sets its own

const kit::GroundMover FALL{};
const kit::Spawn PARCAE{"src/game_objects/enemies/parcae", nullptr, true};

} // namespace

CarretaNahua::CarretaNahua() : EnemyBody(GRAVITY, SPEED) {}

void CarretaNahua::bind_members(eng::ClassBinder<CarretaNahua>& b) {
    b.property("limit_l_position", &CarretaNahua::limit_l_position);
    b.property("limit_r_position", &CarretaNahua::limit_r_position);
    b.method("_set_velocity_x", &CarretaNahua::_set_velocity_x);
    b.method("change_dir", &CarretaNahua::change_dir);
    b.method("_on_EnemyBase_enemy_defeated", &CarretaNahua::_on_EnemyBase_enemy_defeated);
    b.method("_on_CarretaNahua_tree_exiting", &CarretaNahua::_on_CarretaNahua_tree_exiting);
}

void CarretaNahua::_ready() {
    _rolls = _limits.read(*this, limit_l_position, limit_r_position, "the cart stands");
    // Without readable limits _rolls is false, which also keeps the walk branch below from
    // comparing against them.
    change_state(_rolls ? "walk" : "idle", true);
}

void CarretaNahua::_physics_process(double delta) {
    if (_rolls && state() == "walk") {
        const double x = get_global_position().x;
        const int64_t f = facing();
        // Facing is tested along with position so a cart already turned back isn't turned again:
        // at or past the left limit with facing 1 it rolls on.
        if ((f == -1 && x <= _limits.left.x) || (f == 1 && x >= _limits.right.x) || is_on_wall())
            change_state("changedir", true);
        velocity.x = double(speed) * double(facing());
    } else if (state() == "idle") {
        velocity.x = 0.0;
    }
    FALL.fall_and_slide(*this, delta);
}

// In "changedir" neither branch of _physics_process writes velocity.x, so they don't overwrite the
// value set here.
void CarretaNahua::_set_velocity_x(double x) { velocity.x = x; }

void CarretaNahua::change_dir(const std::string& opt) { turn(opt); }

void CarretaNahua::_on_EnemyBase_enemy_defeated(const eng::Value&) {
    _on_CarretaNahua_tree_exiting();
    kit::spawn_into_room(base(), _parcae, PARCAE, _parca_at.of(*this));
}

// The loops would play on where the cart was; they stop with its rolling.
void CarretaNahua::_on_CarretaNahua_tree_exiting() {
    velocity.x = 0.0;
    if (eng::AudioStreamPlayer2D* wheels = _wheels.of(*this)) wheels->stop();
    if (eng::AudioStreamPlayer2D* whisper = _whisper.of(*this)) whisper->stop();
}

ENG_REGISTER_SCRIPT(CarretaNahua, "src/game_objects/enemies/carreta_nahua");

} // namespace qv
