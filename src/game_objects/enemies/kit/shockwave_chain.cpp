/*
 * Sends a row of waves along the ground by stepping one marker and counting. The blow calls
 * `spawn` with `reset`, which puts the marker back and zeroes the counter; each later tick spawns
 * at the marker and moves it on. A wave reporting through `stoped` raises the same counter to its
 * limit, so a full chain and a cut one end in the same branch.
 */
#include "src/game_objects/enemies/kit/shockwave_chain.hpp"

#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv::kit {

namespace {

constexpr double BLOW_SHAKE = 0.6;   // trauma, added to a running shake
constexpr double BLOW_RUMBLE = 0.8;  // both motors
constexpr double BLOW_RUMBLE_S = 0.5; // s

} // namespace

eng::Node* ShockwaveChain::spawn(const EnemyBase* base, eng::Node2D* marker, eng::Timer* timer, bool reset,
                                 const eng::Callable& on_stoped, const std::function<void(eng::Node&)>& setup) {
    if (reset) {
        if (marker) marker->set_position(eng::Vector2(_first_offset, marker->get_position().y));
        now_floor_attacks = 0;
        shake_room(BLOW_SHAKE, true, false);
        rumble(BLOW_RUMBLE, BLOW_RUMBLE, BLOW_RUMBLE_S);
    }
    if (now_floor_attacks >= max_floor_attacks) {
        // With the counter back at 0 the timer has to stop too: another tick would send new waves
        // from where the marker now stands.
        now_floor_attacks = 0;
        if (timer) timer->stop();
        return nullptr;
    }
    const int64_t facing = base ? base->facing : 1;
    const Spawn at_once{WAVE_SCENE, nullptr, false};
    eng::Node* wave = spawn_into_room(base, _wave, at_once, marker, true, [&](eng::Node& n) {
        if (on_stoped.is_valid()) n.connect("stoped", on_stoped);
        if (auto* w = dynamic_cast<eng::Node2D*>(&n)) {
            eng::Vector2 s = w->get_scale();
            // Replaces the x scale with the facing, so -1 mirrors the wave; y is kept. `setup`
            // runs afterwards and can override this.
            s.x = double(facing);
            w->set_scale(s);
        }
        if (setup) setup(n);
    });
    // Ready for the next tick: from a first offset of 20 the waves start at x 20, 52, 84 and so
    // on.
    if (marker) marker->set_position(marker->get_position() + eng::Vector2(SPACING, 0));
    ++now_floor_attacks;
    return wave;
}

void shake_room(double amount, bool add_trauma, bool ignore_shake_conf) {
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* scenario = vars ? dynamic_cast<GScenario*>(vars->GameScenario.get()) : nullptr;
    if (RoomCamera* cam = scenario ? scenario->get_camera_node() : nullptr) cam->start_shake(amount, add_trauma, ignore_shake_conf);
}

void rumble(double weak, double strong, double seconds) {
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, weak, strong, seconds);
}

} // namespace qv::kit
