#pragma once

#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/kit/enemy_body.hpp"
#include "src/game_objects/enemies/kit/homing_mover.hpp"
#include "src/game_objects/enemies/kit/reactions.hpp"

namespace qv {

// The flyers that steer straight at a point above the heroine every physics frame and, most of
// them, are knocked back when struck: the push runs on TimerPush and stills them at its end.
// Members say when they home and when a push is refused.
class HomingFlyer : public EnemyBody {
    ENG_CLASS(HomingFlyer, EnemyBody)
public:
    static void bind_members(eng::ClassBinder<HomingFlyer>& b);

    // The knock-back along `direction`, unless the member refuses it now.
    void push_body(eng::Vector2 direction);
    bool is_pushed() const;

protected:
    HomingFlyer(double speed_px_s, double above_px);

    virtual bool _push_refused() const { return false; }
    // Straight at the heroine, with the member's speed.
    void _home() { velocity = _homing.toward_player(*this, base()); }
    // Away from the area that struck it.
    void _push_away_from(const eng::Value& area);

    kit::HomingMover _homing;

private:
    eng::Task _settle(eng::Timer* push);

    kit::Part<eng::Timer> _push_timer{"TimerPush"};
};

} // namespace qv
