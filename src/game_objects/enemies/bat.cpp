#include "src/game_objects/enemies/bat.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {

constexpr double DISTANCE = 60.0;   // px, one bob
constexpr int64_t SPEED = 80;       // px/s, only the bob's beat
constexpr double CROSSING = 100.0;  // px/s, sideways
constexpr double FALL = 300.0;      // px/s, straight down once defeated
const eng::Vector2 UP{0.0, -1.0};

} // namespace

Bat::Bat() : BobbingFlyer(DISTANCE, SPEED) {}

void Bat::bind_members(eng::ClassBinder<Bat>& b) {
    b.method("_on_VisibilityNotifier2D_screen_exited", &Bat::_on_VisibilityNotifier2D_screen_exited);
}

void Bat::_ready() {
    change_state("fly", true);
    // Placed by hand it goes against the component's first facing, which is always right.
    if (dir_x == 0) dir_x = -facing();
    _start_bob();
}

void Bat::_physics_process(double) {
    if (state() == "fly") velocity.x = CROSSING * double(dir_x);
    else if (is_dead()) velocity.y = FALL;
    velocity = move_and_slide(velocity, UP);
}

void Bat::_on_HurtboxEnemy_defeated() {
    velocity.x = 0.0;
    BobbingFlyer::_on_HurtboxEnemy_defeated();
}

void Bat::_on_VisibilityNotifier2D_screen_exited() {
    if (state() == "fly" || is_dead()) queue_free();
}

ENG_REGISTER_SCRIPT(Bat, "src/game_objects/enemies/bat");

} // namespace qv
