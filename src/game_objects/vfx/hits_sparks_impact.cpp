/*
 * Plays a spark when show_hit is called, not on entering the tree; the node is freed afterwards,
 * so one instance serves one hit.
 */
#include "src/game_objects/vfx/hits_sparks_impact.hpp"

#include <cmath>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/scene/script_registry.hpp"

namespace qv {

namespace {
const std::vector<std::string> HIT1_VARIANTS = {"hit1_a", "hit1_b", "hit1_c"};
const std::vector<std::string> HIT2_VARIANTS = {"hit2_a", "hit2_b"};
} // namespace

void HitsSparksImpact::bind_members(eng::ClassBinder<HitsSparksImpact>& b) {
    b.method("show_hit", &HitsSparksImpact::show_hit,
             {eng::Value("hit1"), eng::Value(1), eng::Value(eng::Vector2())});
}

void HitsSparksImpact::show_hit(const std::string& name_hit, int64_t direction_x, eng::Vector2 glob_position) {
    const eng::Vector2 s = get_scale();
    // The absolute value makes the sign depend on direction_x alone: a scale of -2 with direction
    // 1 becomes 2. Direction 0 counts as positive.
    set_scale({direction_x < 0 ? -std::abs(s.x) : std::abs(s.x), s.y});
    set_global_position(glob_position);
    std::string name = name_hit;
    // Other names pass through unchanged, so a caller can ask for one exact drawing.
    if (name == "hit1") name = eng::global_random().pick(HIT1_VARIANTS);
    else if (name == "hit2") name = eng::global_random().pick(HIT2_VARIANTS);
    _play_and_free(name);
}

ENG_REGISTER_SCRIPT(HitsSparksImpact, "src/game_objects/vfx/hits_sparks_impact");

} // namespace qv
