#pragma once

#include "engine/core/task.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"

namespace qv {

// A ghostly hound that another enemy summons: it runs from the first moment, turning at every
// wall, faces the heroine when it comes into view, and is thrown back for a second when hit.
class PhantomHound : public EnemyBody {
    ENG_CLASS(PhantomHound, EnemyBody)
public:
    static constexpr const char* GROUP = "spectral_hound";

    PhantomHound();
    static void bind_members(eng::ClassBinder<PhantomHound>& b);
    void _ready() override;
    void _physics_process(double delta) override;

    void _on_VisibilityNotifier2D_screen_entered();
    void _on_HurtboxEnemy_damaged();

private:
    eng::Task _face_player_next_frame();

    kit::Part<eng::Timer> _damaged{"TimerDamaged"};
};

} // namespace qv
