#pragma once

#include "engine/scene/timer.hpp"
#include "engine/scene/visibility_notifier.hpp"
#include "src/game_objects/enemies/great_demon.hpp"

namespace qv {

// A slow demon that throws flasks of acid while in view, now and then from its patrol and one
// time in three when it sees the heroine; otherwise it lunges.
class GreatDemon2 : public GreatDemon {
    ENG_CLASS(GreatDemon2, GreatDemon)
public:
    GreatDemon2();
    static void bind_members(eng::ClassBinder<GreatDemon2>& b);

    // Called by the "throw" animation.
    void spawn_obj();

protected:
    void _start_attack() override;
    void _sighted() override;
    void _stop_walking() override;
    void _entered(const std::string& state) override;

private:
    bool _may_throw() const;

    kit::Part<eng::VisibilityNotifier2D> _notifier{"VisibilityNotifier2D"};
    kit::Part<eng::Timer> _cool_down{"TimerSpawnCooldown"};
    kit::Part<eng::Node2D> _release{"Sprite/ParticlesFlares"};
};

} // namespace qv
