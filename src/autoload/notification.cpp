/*
 * Builds a toast out of a shadow, a panel with a label, a timer and a tween, and moves it through
 * its stages. show_notif resets what is running and starts the drop-in; when that tween finishes,
 * the timer runs for the wanted time, and its timeout calls hide_notif for the way out. Both
 * tweens end in the same signal, and _dropping tells which one it was.
 */
#include "src/autoload/notification.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/texture_rect.hpp"

namespace qv {

namespace {
constexpr double VIEW_WIDTH = 341.0;
constexpr double PANEL_WIDTH = 220.0;
constexpr double PANEL_HEIGHT = 16.0;
// White in both cases, so fading between the two changes only the opacity.
const eng::Color CLEAR(1, 1, 1, 0);
const eng::Color OPAQUE(1, 1, 1, 1);
eng::ObjectID g_singleton;
} // namespace

Notification::Notification() {
    g_singleton = get_instance_id();
    set_name("Notification");
    set_layer(100);
    // Notices such as the quick save come while the tree is paused.
    set_pause_mode(eng::PauseMode::PROCESS);

    _shadow = new eng::TextureRect();
    _shadow->set_name("Shadow");
    _shadow->set_size(eng::Vector2(VIEW_WIDTH, 40));
    _shadow->set_modulate(CLEAR);
    // A toast only tells: clicks go through it to whatever lies under the top of the screen.
    _shadow->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
    add_child(_shadow);

    _panel = new eng::Panel();
    _panel->set_name("Panel");
    _panel->set_size(eng::Vector2(PANEL_WIDTH, PANEL_HEIGHT));
    // Centred across the view: (341 - 220) / 2 gives 60.5. At HIDDEN_Y, -25, the panel of height
    // 16 ends at -9, just above the screen.
    _panel->set_position(eng::Vector2((VIEW_WIDTH - PANEL_WIDTH) / 2.0, HIDDEN_Y));
    _panel->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
    add_child(_panel);

    _label = new eng::Label();
    _label->set_name("Label");
    _label->set_size(eng::Vector2(PANEL_WIDTH, PANEL_HEIGHT));
    _label->set_align(eng::Label::ALIGN_CENTER);
    _label->set_valign(eng::Label::VALIGN_CENTER);
    _label->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
    // The label is a child of the panel and so moves with it; only the panel needs a tween.
    _panel->add_child(_label);

    _timer = new eng::Timer();
    _timer->set_name("Timer");
    _timer->set_one_shot(true);
    add_child(_timer);

    _tween = new eng::Tween();
    _tween->set_name("Tween");
    add_child(_tween);

    _timer->connect("timeout", eng::callable_mp(this, &Notification::_on_Timer_timeout));
    _tween->connect("tween_all_completed", eng::callable_mp(this, &Notification::_on_tween_all_completed));
}

Notification::~Notification() {
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

Notification* Notification::singleton() { return dynamic_cast<Notification*>(eng::ObjectDB::get(g_singleton)); }

void Notification::bind_members(eng::ClassBinder<Notification>& b) {
    b.method("show_notif", &Notification::show_notif, {eng::Value("Hello;World"), eng::Value(2.0)});
    b.method("hide_notif", &Notification::hide_notif);
}

void Notification::show_notif(const std::string& msg, double duration) {
    // The old timer has to stop first, or its timeout would send the new toast away early. Stopped
    // tweens are removed as well, so that the start below runs only the two added here.
    _timer->stop();
    _tween->stop_all();
    _tween->remove_all();
    _shadow->set_modulate(CLEAR);
    eng::Vector2 pos = _panel->get_position();
    _panel->set_position(eng::Vector2(pos.x, HIDDEN_Y));
    _label->set_text(msg);
    // Toasts are gone in seconds; the log keeps them for bug reports.
    eng::log_info("Notification: " + msg);
    // The duration waits here until the drop-in is over. With 2.0 the panel lands after 1.0 s,
    // starts to leave at 3.0 s, and the shadow is gone at 4.3 s.
    _duration = duration;
    _dropping = true;
    _tween->interpolate_property(_shadow, "modulate", CLEAR, OPAQUE, SHADOW_IN_TIME, eng::Tween::TRANS_LINEAR);
    _tween->interpolate_property(_panel, "rect_position:y", HIDDEN_Y, SHOWN_Y, DROP_TIME, eng::Tween::TRANS_BOUNCE,
                                 eng::Tween::EASE_OUT);
    _tween->start();
}

void Notification::hide_notif() {
    // Leaving takes over from a drop-in still under way instead of fighting it.
    _dropping = false;
    _timer->stop();
    _tween->stop_all();
    _tween->remove_all();
    // Both ways out start from the present values, so a toast sent away halfway down turns back
    // without a jump.
    _tween->interpolate_property(_shadow, "modulate", _shadow->get_modulate(), CLEAR, SHADOW_OUT_TIME,
                                 eng::Tween::TRANS_LINEAR);
    _tween->interpolate_property(_panel, "rect_position:y", _panel->get_position().y, HIDDEN_Y, RISE_TIME,
                                 eng::Tween::TRANS_CUBIC, eng::Tween::EASE_IN);
    _tween->start();
}

void Notification::_on_tween_all_completed() {
    // The leaving tween ends up here too; without this test it would start the timer and the
    // hiding would go round again.
    if (!_dropping) return;
    _dropping = false;
    // A timer cannot run for no time; a toast asked to stay for none leaves at once.
    if (_duration > 0.0) _timer->start(_duration);
    else hide_notif();
}

ENG_REGISTER_CLASS(Notification);

} // namespace qv
