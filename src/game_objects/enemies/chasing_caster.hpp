#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/tween_mover.hpp"

namespace qv {

// Flying casters that creep after the heroine while they are in view, stop to attack, and after
// each attack glide to a point beside and above her before they take up the chase again. Members
// give their numbers and what starts their attacks.
class ChasingCaster : public EnemyBody {
    ENG_CLASS(ChasingCaster, EnemyBody)
public:
    bool chase_move = false; // chasing allowed

    static void bind_members(eng::ClassBinder<ChasingCaster>& b);
    void _physics_process(double delta) override;

    // The side step before the chase; it allows chasing once the glide is over.
    void return_to_chase(bool with_random_tween = true);
    void tween_to(eng::Vector2 target, double time = 0.5);
    void tween_stop();
    // Levels with the heroine when she is near and in view.
    void _set_pos_y_equal_player();

protected:
    struct Numbers {
        int64_t speed;      // px/s, the chase
        double side_step;   // px either side, after an attack
        double step_height; // px above the heroine's feet, where the side step goes
    };
    explicit ChasingCaster(const Numbers& numbers);

    bool _on_screen() const;
    // The glide to the heroine's height over a second, whatever the distance.
    void _level_with_player();

    kit::Part<eng::Timer> _repeat_timer{"TimerRepeatAtk"};

private:
    eng::Task _glide_then_chase(eng::Vector2 target);

    Numbers _numbers;
    eng::Task _return;
    kit::TweenMover _mover{"Tween"};
    kit::Part<eng::Node> _enabler{"VisibilityEnabler2D"};
};

} // namespace qv
