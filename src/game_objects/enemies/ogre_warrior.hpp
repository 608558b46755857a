#pragma once

#include "engine/core/value.hpp"
#include "engine/physics/ray_cast2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/shockwave_chain.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A heavy ogre that tramps along, stops now and then to look about, and swings one of three
// blows at the heroine in front of or behind it; its ground blow sends shockwaves along the
// floor that hurt as hard as the ogre itself.
class OgreWarrior : public EnemyBody {
    ENG_CLASS(OgreWarrior, EnemyBody)
public:
    static constexpr const char* IDENTIFIER = "ogre_warrior";
    static constexpr double FIRST_WAVE = 90.0; // px in front

    OgreWarrior();
    static void bind_members(eng::ClassBinder<OgreWarrior>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    int64_t get_now_floor_attacks() const { return _chain.now_floor_attacks; }
    int64_t get_max_floor_attacks() const { return _chain.max_floor_attacks; }
    void make_attack();
    // Called by the attack animations.
    void _wosh();
    void _shake_impact();
    void _spawn_floor_atk(bool reset);
    void _on_FloorAtk_stoped();
    void _on_TimerChangeDirection_timeout();
    void _on_TimerSpawnFloorAtk_timeout();
    void _on_AreaSeePlayer_object_entered(const eng::Value& obj);
    void _on_AreaBack_object_entered(const eng::Value& obj);
    void _on_HurtboxEnemy_damaged();
    void _on_HurtboxEnemy_defeated();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);

private:
    bool _sees() const;

    kit::ShockwaveChain _chain{FIRST_WAVE};
    kit::Part<Area2DCast> _sight{"Sprite/AreaSeePlayer"};
    kit::Part<Area2DCast> _back{"Sprite/AreaBack"};
    kit::Part<eng::RayCast2D> _floor_ray{"Sprite/RayCastFloorFront"};
    kit::Part<eng::Node2D> _wave_at{"Sprite/PositionFloorAtk"};
    kit::Part<eng::Timer> _direction_timer{"TimerChangeDirection"};
    kit::Part<eng::Timer> _idle_timer{"TimerIdle"};
    kit::Part<eng::Timer> _wave_timer{"TimerSpawnFloorAtk"};
};

} // namespace qv
