/*
 * Shows the health of two bosses fought together, borrowing the filling, sliding and show logic
 * from BossBar. Each boss has its own bar node, timer and tween, while the "show" animation
 * belongs to the widget and covers both. Values always come in pairs, first boss first, and each
 * timer's timeout slides only the trail of its own bar.
 */
#include "src/ui_elements/boss_bar_double.hpp"

#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "src/ui_elements/boss_bar.hpp"

namespace qv {

void BossBarDouble::bind_members(eng::ClassBinder<BossBarDouble>& b) {
    b.method("set_title", &BossBarDouble::set_title);
    b.method("start_bar", &BossBarDouble::start_bar, {eng::Value(100), eng::Value(100)});
    b.method("set_value", &BossBarDouble::set_value);
    b.method("hide_bar", &BossBarDouble::hide_bar);
    b.method("_on_TimerDelayTween_timeout", &BossBarDouble::_on_TimerDelayTween_timeout);
    b.method("_on_TimerDelayTween2_timeout", &BossBarDouble::_on_TimerDelayTween2_timeout);
}

void BossBarDouble::_ready() {
    // The timers are connected to separate handlers because a timeout passes nothing that would
    // tell which bar it belongs to.
    if (auto* t = get_node_as<eng::Timer>("TimerDelayTween")) t->connect("timeout", this, "_on_TimerDelayTween_timeout");
    if (auto* t = get_node_as<eng::Timer>("TimerDelayTween2")) t->connect("timeout", this, "_on_TimerDelayTween2_timeout");
}

void BossBarDouble::set_title(const std::string& titleboss, const std::string& titleboss2) {
    if (auto* l = get_node_as<eng::Label>("Bar1/Label")) l->set_text(titleboss);
    if (auto* l = get_node_as<eng::Label>("Bar2/Label")) l->set_text(titleboss2);
}

void BossBarDouble::start_bar(int64_t max_value, int64_t max_value2) {
    BossBar::play_show(this, false);
    // A missing bar node gives null, which fill ignores, so the other bar is still filled.
    BossBar::fill(get_node_or_null("Bar1"), max_value);
    BossBar::fill(get_node_or_null("Bar2"), max_value2);
}

// Both values are needed on each call, even if only one boss was hit: for a second boss still at
// 90, pass 90 again. Both delays restart, so a hit on one also holds back a trail still waiting on
// the other.
void BossBarDouble::set_value(int64_t val, int64_t val2) {
    if (auto* p = get_node_as<eng::Range>("Bar1/BarProgress")) p->set_value(double(val));
    if (auto* t = get_node_as<eng::Timer>("TimerDelayTween")) t->start();
    if (auto* p = get_node_as<eng::Range>("Bar2/BarProgress")) p->set_value(double(val2));
    if (auto* t = get_node_as<eng::Timer>("TimerDelayTween2")) t->start();
}

void BossBarDouble::hide_bar() { BossBar::play_show(this, true); }

void BossBarDouble::_on_TimerDelayTween_timeout() {
    // Each bar needs a tween of its own, since slide_trail clears the whole tween it is given;
    // with a shared one, the second slide would cut off the first.
    BossBar::slide_trail(get_node_as<eng::Tween>("Tween"), get_node_or_null("Bar1"));
}

void BossBarDouble::_on_TimerDelayTween2_timeout() {
    BossBar::slide_trail(get_node_as<eng::Tween>("Tween2"), get_node_or_null("Bar2"));
}

ENG_REGISTER_SCRIPT(BossBarDouble, "src/ui_elements/boss_bar_double");

} // namespace qv
