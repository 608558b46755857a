#pragma once

#include "engine/core/value.hpp"
#include "src/game_objects/hit_hurt_boxes/hurtbox_base.hpp"

namespace qv {

// The hurt box of things broken by a number of hits (walls, statues, crystals, bombs, many
// projectiles): it counts the hits it accepts and reports `defeated` when none are left.
class HurtboxEnemySimple : public HurtboxBase {
    ENG_CLASS(HurtboxEnemySimple, HurtboxBase)
public:
    eng::Array hitboxes{"all"};
    // Hits still needed; 0: the next accepted hit; below 0: never broken.
    int64_t max_hits = 0;

    static void bind_members(eng::ClassBinder<HurtboxEnemySimple>& b);

    bool accepts(const std::string& identifier) const;

protected:
    void _take_hit(HitboxPlayer* hitbox) override;
    // Each tick also reaches the owner's listeners of `area_entered`, as a new touch would.
    void _on_repeat(HitboxPlayer* hitbox) override;
};

} // namespace qv
