#pragma once

#include <string>

#include "engine/scene/canvas_layer.hpp"

namespace eng {
class Label;
class Panel;
class TextureRect;
class Timer;
class Tween;
} // namespace eng

namespace qv {

// One line of text that drops in at the top of the screen and leaves after a while. A new
// toast replaces the one showing; there is no queue.
class Notification : public eng::CanvasLayer {
    ENG_CLASS(Notification, eng::CanvasLayer)
public:
    // Panel heights in pixels of the base view.
    static constexpr double HIDDEN_Y = -25.0;
    static constexpr double SHOWN_Y = 4.0;
    static constexpr double SHADOW_IN_TIME = 0.5;
    static constexpr double DROP_TIME = 1.0;
    static constexpr double SHADOW_OUT_TIME = 1.3;
    static constexpr double RISE_TIME = 1.2;

    Notification();
    ~Notification() override;
    static void bind_members(eng::ClassBinder<Notification>& b);
    // The toast of the running game; null when there is none (a test tree without it).
    static Notification* singleton();

    // `msg` is translated when the label draws, so a key works as well as a text.
    void show_notif(const std::string& msg = "Hello;World", double duration = 2.0);
    void hide_notif();

    eng::TextureRect* get_shadow() const { return _shadow; }
    eng::Panel* get_panel() const { return _panel; }
    eng::Label* get_label() const { return _label; }
    eng::Timer* get_timer() const { return _timer; }
    eng::Tween* get_tween() const { return _tween; }

private:
    void _on_tween_all_completed();
    void _on_Timer_timeout() { hide_notif(); }

    eng::TextureRect* _shadow = nullptr;
    eng::Panel* _panel = nullptr;
    eng::Label* _label = nullptr;
    eng::Timer* _timer = nullptr;
    eng::Tween* _tween = nullptr;
    double _duration = 2.0;
    // Only the drop-in starts the timer; the leaving tween finishes through the same signal.
    bool _dropping = false;
};

} // namespace qv
