#pragma once

#include <string>

#include "engine/core/vector2.hpp"
#include "engine/physics/kinematic_body2d.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/part.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"

namespace qv {

// The root of an enemy that moves by sliding: the fields every walker and flyer has, and short
// ways to its component. Members derive from it and add their own rules with the kit.
class EnemyBody : public eng::KinematicBody2D {
    ENG_CLASS(EnemyBody, eng::KinematicBody2D)
public:
    eng::Vector2 velocity; // px/s, kept between physics frames
    int64_t gravity = 0;   // px/s²
    int64_t speed = 0;     // px/s

    EnemyBody() = default;
    static void bind_members(eng::ClassBinder<EnemyBody>& b);

    // The component; null (logged once) when the scene lacks it, and then the enemy stands still.
    EnemyBase* base() const { return _base.of(*this); }
    // "" without a component.
    const std::string& state() const;
    bool in(const kit::StateSet& states) const;
    bool is_dead() const;
    int64_t facing() const;
    void change_state(const std::string& new_state, bool forced = false);
    void turn(const std::string& opt = "inverse", bool use_cooldown = true);

protected:
    EnemyBody(int64_t gravity_px_s2, int64_t speed_px_s) : gravity(gravity_px_s2), speed(speed_px_s) {}

private:
    kit::Part<EnemyBase> _base{"EnemyBase"};
};

} // namespace qv
