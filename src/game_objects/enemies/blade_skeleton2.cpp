/*
 * Hands BladeSkeleton its speed, thrown scene and two reaches, and adds one sound method; no
 * behaviour is overridden here.
 */
#include "src/game_objects/enemies/blade_skeleton2.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"

namespace qv {

namespace {

constexpr int64_t SPEED = 90;            // px/s
constexpr double TIMER_REACH = 80.0;     // px
// At 60 px the patrol timer may attack, since 60 is under 80, but the attack's end won't strike
// again.
constexpr double REATTACK_REACH = 50.0;  // px
constexpr const char* SPARK = "src/game_objects/enemies_weapons/annette_spark_projectile";

} // namespace

BladeSkeleton2::BladeSkeleton2() : BladeSkeleton(SPEED, SPARK, TIMER_REACH, REATTACK_REACH) {}

void BladeSkeleton2::bind_members(eng::ClassBinder<BladeSkeleton2>& b) { b.method("snd_prepare", &BladeSkeleton2::snd_prepare); }

void BladeSkeleton2::snd_prepare() { kit::play_sound("atk_charge_prepare"); }

ENG_REGISTER_SCRIPT(BladeSkeleton2, "src/game_objects/enemies/blade_skeleton2");

} // namespace qv
