/*
 * Moves a flying caster in two ways: a steady creep toward the heroine, set as velocity in each
 * physics frame, and eased glides run by the tween. After an attack, return_to_chase drops the
 * previous glide, puts the enemy back in "fly" and starts a task that sets chase_move once the new
 * glide ends. This code only ever sets chase_move to true, so it must already be false when
 * return_to_chase is called, or the creep runs during the glide.
 */
#include "src/game_objects/enemies/chasing_caster.hpp"

#include <array>

#include "engine/core/random.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"

namespace qv {

namespace {

const eng::Vector2 CHASE_AIM{0.0, -45.0}; // px from the heroine's feet
constexpr double FAR = 200.0;             // px: beyond it the side step shrinks
constexpr double FAR_SIDE_STEP = 10.0;    // px
constexpr double SIDE_STEP_TIME = 1.0;    // s
constexpr double LEVEL_REACH = 250.0;     // px
constexpr double LEVEL_ABOVE = 10.0;      // px above her feet
constexpr double LEVEL_TIME = 1.0;        // s
// Left, right, right, left: either side one time in two.
constexpr std::array<double, 4> SIDES = {-1.0, 1.0, 1.0, -1.0};

} // namespace

// The 0 is gravity: the caster hangs in the air.
ChasingCaster::ChasingCaster(const Numbers& numbers) : EnemyBody(0, numbers.speed), _numbers(numbers) {}

void ChasingCaster::bind_members(eng::ClassBinder<ChasingCaster>& b) {
    b.property("chase_move", &ChasingCaster::chase_move);
    b.method("return_to_chase", &ChasingCaster::return_to_chase, {eng::Value(true)});
    b.method("tween_to", &ChasingCaster::tween_to, {eng::Value(0.5)});
    b.method("tween_stop", &ChasingCaster::tween_stop);
    b.method("_set_pos_y_equal_player", &ChasingCaster::_set_pos_y_equal_player);
}

bool ChasingCaster::_on_screen() const { return kit::on_screen(_enabler.of(*this)); }

void ChasingCaster::_physics_process(double) {
    EnemyBase* b = base();
    // When this test fails velocity is left as it was, and the slide below goes on with the last
    // value set.
    if (b && _on_screen() && chase_move && state() == "fly") {
        turn("to_player");
        velocity = get_global_position().direction_to(b->get_player_position(CHASE_AIM)) * double(speed);
    }
    velocity = move_and_slide(velocity);
}

void ChasingCaster::return_to_chase(bool with_random_tween) {
    EnemyBase* b = base();
    if (!b) return;
    const double step = b->get_player_distance() > FAR ? FAR_SIDE_STEP : _numbers.side_step;
    const double height = b->get_player_position().y - _numbers.step_height;
    tween_stop();
    // An earlier call may still be waiting on the same tween. Cancelled here, it can't switch
    // chasing on when that tween next reports completion.
    _return.cancel();
    change_state("fly", true);
    turn("to_player");
    if (!with_random_tween) {
        chase_move = true;
        return;
    }
    const double side = SIDES[eng::global_random().pick_index(SIDES.size())];
    // y grows downward, so height lies above her feet. From x 500, more than 200 px away and with
    // side -1, the glide goes to x 490.
    _return = _glide_then_chase({get_global_position().x + side * step, height});
}

// Chasing stays off until the glide is over.
eng::Task ChasingCaster::_glide_then_chase(eng::Vector2 target) {
    tween_to(target, SIDE_STEP_TIME);
    // If tween_to started nothing, as for a dead caster, the signal would never come. The wait is
    // then skipped and chasing is allowed at once.
    if (eng::Tween* tween = _mover.tween(*this); tween && _mover.is_moving(*this))
        co_await eng::wait_signal(tween, "tween_all_completed");
    chase_move = true;
}

void ChasingCaster::tween_to(eng::Vector2 target, double time) {
    if (is_dead()) return;
    turn("to_player");
    _mover.glide_to(*this, target, time, eng::TRANS_CUBIC, eng::EASE_IN_OUT);
}

void ChasingCaster::tween_stop() { _mover.stop(*this); }

void ChasingCaster::_set_pos_y_equal_player() {
    EnemyBase* b = base();
    if (!b || !_on_screen() || b->get_player_distance() >= LEVEL_REACH) return;
    _level_with_player();
}

void ChasingCaster::_level_with_player() {
    EnemyBase* b = base();
    if (!b) return;
    // Only the height changes: with her feet at y 300 it glides to y 290 at its own x.
    tween_to({get_global_position().x, b->get_player_position().y - LEVEL_ABOVE}, LEVEL_TIME);
}

ENG_REGISTER_CLASS(ChasingCaster);

} // namespace qv
