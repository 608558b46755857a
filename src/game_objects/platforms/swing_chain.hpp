#pragma once

#include <string>

#include "engine/core/object.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {
class Area2D;
class Line2D;
class Tween;
} // namespace eng

namespace qv {

class Pendulum;
class Voduvez;

// A ring the whip grabs: the heroine hangs under the pendulum's bob, pumps it with left and
// right, winds the chain with up and down and lets go by releasing attack.
class SwingChain : public eng::Node2D {
    ENG_CLASS(SwingChain, eng::Node2D)
public:
    static constexpr double HANG_BELOW = 47.5;      // px from the bob to her origin
    static constexpr double RELEASE_COOLDOWN = 0.8; // s: a release sooner only hops
    static constexpr double RELEASE_JUMP = -275.0;  // px/s
    static constexpr double RELEASE_HOP = -10.0;    // px/s
    static constexpr double POSE_SPEED = 0.04;      // rad per frame before she leans

    static void bind_members(eng::ClassBinder<SwingChain>& b);
    void _ready() override;
    void _process(double delta) override;

    void start_swing() { _hook(); }
    void stop_swing(bool force = false);

    bool is_active() const { return _active; }
    bool reached_limit() const { return _reached_limit; }
    const std::string& group_name() const { return _group_name; }

private:
    eng::Task _hook();
    Voduvez* _heroine() const;
    Pendulum* _pendulum() const;
    eng::Node2D* _bob() const;
    eng::Vector2 _hang_point() const;
    void _on_AreaDetectChain_area_entered(eng::Node* area);
    void _on_AreaPendulumDisable_area_entered(eng::Node* area);
    void _on_AreaPendulumDisable_area_exited(eng::Node* area);
    void _on_Tween_completed();
    void _on_TimerConnectSignals_timeout();
    void _on_heroine_hit();

    eng::ObjectRef<eng::Line2D> _chain;
    eng::ObjectRef<eng::Tween> _tween;
    std::string _group_name;
    bool _active = false;
    bool _reached_limit = false;
    bool _update_player_pos_on_process = false;
};

} // namespace qv
