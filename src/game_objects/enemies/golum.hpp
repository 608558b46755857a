#pragma once

#include <string>

#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/shockwave_chain.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

// A stone golem that never takes a step: at each beat it weighs the heroine's distance and
// swings its arm or strikes the ground, sending a chain of shockwaves along the floor at her.
class Golum : public EnemyBody {
    ENG_CLASS(Golum, EnemyBody)
public:
    static constexpr double NEAR = 100.0;        // px: this near or nearer, it always attacks
    static constexpr double FIRST_WAVE = 40.0;   // px in front

    Golum();
    static void bind_members(eng::ClassBinder<Golum>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    int64_t get_now_floor_attacks() const { return _chain.now_floor_attacks; }
    int64_t get_max_floor_attacks() const { return _chain.max_floor_attacks; }
    void _prepare_next_attack();
    // Called by the attack animations.
    void _play_woosh();
    void _spawn_floor_atk(bool reset);
    void _on_FloorAtk_stoped();
    void _on_EnemyBase_state_changed(const std::string& state);
    void _on_TimerNewAttack_timeout();
    void _on_TimerSpawnFloorAtk_timeout();
    void _on_HurtboxEnemy_damaged();
    void _on_HurtboxEnemy_defeated();

private:
    kit::ShockwaveChain _chain{FIRST_WAVE};
    kit::Part<eng::Node2D> _wave_at{"Sprite/PositionFloorAtk"};
    kit::Part<eng::Node> _arm{"Sprite/HitboxArm"};
    kit::Part<eng::Timer> _new_attack{"TimerNewAttack"};
    kit::Part<eng::Timer> _wave_timer{"TimerSpawnFloorAtk"};
    kit::Part<VisibilityNotifierCameraArea> _notifier{"VisibilityNotifierCameraArea"};
};

} // namespace qv
