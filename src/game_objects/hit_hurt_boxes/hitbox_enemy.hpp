#pragma once

#include <string>

#include "engine/core/node_path.hpp"
#include "engine/physics/area2d.hpp"

namespace qv {

// What hurts the heroine: an enemy's body or weapon, a projectile, a trap. Its identifier names
// the row whose attack she takes; an empty one is a trap.
class HitboxEnemy : public eng::Area2D {
    ENG_CLASS(HitboxEnemy, eng::Area2D)
public:
    std::string identifier = "missingno";
    eng::NodePath hurtbox_node;
    bool is_weapon = false;
    bool knockback_ultra = false;
    bool poison = false;
    bool curse = false;
    bool injury = false;

    static void bind_members(eng::ClassBinder<HitboxEnemy>& b);
    void _ready() override;

private:
    // A defeated owner stops hurting at once, even while its death plays out.
    void _on_hurtbox_defeated();
};

} // namespace qv
