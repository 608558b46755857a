/*
 * Adapts the chasing thrower in two places: a timer shifts the chase aim between two heights, and
 * each release is either a flame skeleton or what the base class throws. The skeletons are counted
 * by group, and each one spawned here joins that group, so the limit is shared between mages.
 */
#include "src/game_objects/enemies/magepyromancer.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 50;            // px/s, toward the heroine
constexpr int64_t FALLEN_GRAVITY = 300;  // px/s²
constexpr double TRAIL_EVERY = 0.2;      // s between after-images
constexpr double FALLEN_TRAIL = 0.1;     // s between after-images once defeated
const eng::Vector2 CHASE_AIM{0.0, -100.0};
constexpr double OFFSET_HIGH = -40.0;    // px added to the aim's height, in turn with 0
constexpr size_t MAX_SKELETONS = 2;
constexpr const char* SKELETON = "src/game_objects/enemies/flame_skeleton";
constexpr const char* FIREBALL = "src/game_objects/enemies_weapons/firebat_fireball";

} // namespace

Magepyromancer::Magepyromancer()
    : ChaserThrower({SPEED, 1.0, CHASE_AIM, FALLEN_GRAVITY, FIREBALL, TRAIL_EVERY, FALLEN_TRAIL, true}) {}

void Magepyromancer::bind_members(eng::ClassBinder<Magepyromancer>& b) {
    b.property("chase_offset_y", &Magepyromancer::chase_offset_y);
    b.method("_on_TimerChangeOffset_timeout", &Magepyromancer::_on_TimerChangeOffset_timeout);
}

// Goes -40, 0, -40 and so on; any other value set through the property becomes 0 at the next
// timeout.
void Magepyromancer::_on_TimerChangeOffset_timeout() { chase_offset_y = chase_offset_y == 0.0 ? OFFSET_HIGH : 0.0; }

eng::Vector2 Magepyromancer::_chase_target() const {
    return ChaserThrower::_chase_target() + eng::Vector2(0.0, chase_offset_y);
}

size_t Magepyromancer::skeletons_about() const { return kit::count_in_group(*this, SKELETON_GROUP); }

eng::Node* Magepyromancer::_release(const eng::Node2D* at) {
    // Counted afresh at each release: with one skeleton about a second is called, with two the
    // base class throws instead.
    if (skeletons_about() >= MAX_SKELETONS) return ChaserThrower::_release(at);
    // Joining the group is what makes the new skeleton count; without it the limit would never be
    // reached.
    return _spawn(_skeleton, SKELETON, at, [](eng::Node& skeleton) { skeleton.add_to_group(SKELETON_GROUP, true); });
}

ENG_REGISTER_SCRIPT(Magepyromancer, "src/game_objects/enemies/magepyromancer");

} // namespace qv
