/*
 * Two coroutines carry the bubble's life: one types the text and waits out the reading time, the
 * other fades the bubble and frees it. They meet in hide_text, which runs either when the hold
 * ends or when a caller cuts the bubble short. The _hidding flag is shared by both: it stops the
 * typing loop and lets the fade start only once.
 */
#include "src/ui_elements/quick_text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"

namespace qv {

namespace {

constexpr double FADE_IN_TIME = 0.3;     // s
constexpr double FADE_OUT_TIME = 0.5;    // s
constexpr double LETTER_TIME = 0.04;     // s between letters
constexpr double WRAP_FROM_WIDTH = 110;  // px of panel
constexpr double WRAPPED_WIDTH = 115;    // px of label once it wraps
constexpr double CHARS_PER_SECOND = 8;
constexpr double MIN_HOLD = 3.0;         // s
const eng::Vector2 START_SIZE{32, 18};   // px

// Counts code points, not bytes, by skipping continuation bytes (binary 10xxxxxx): "é" is C3 A9,
// so it counts as 1.
size_t utf8_length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// The byte length of the code point that starts at `at`.
size_t utf8_step(const std::string& s, size_t at) {
    size_t step = 1;
    while (at + step < s.size() && (static_cast<unsigned char>(s[at + step]) & 0xC0) == 0x80) ++step;
    return step;
}

} // namespace

void QuickText::bind_members(eng::ClassBinder<QuickText>& b) {
    b.property("text", &QuickText::text);
    b.method("hide_text", &QuickText::hide_text);
    b.signal("text_ended");
}

// 40 characters give 5 s; 30 give floor(3.75) = 3 s; an empty text still gets the 3 s minimum.
double QuickText::hold_time(const std::string& txt) {
    return std::max(MIN_HOLD, std::floor(double(utf8_length(txt)) / CHARS_PER_SECOND));
}

void QuickText::_ready() {
    set_pause_mode(eng::PauseMode::PROCESS);
    add_to_group(GROUP);
    set_modulate(eng::Color(1, 1, 1, 0));
    set_size(START_SIZE);
    if (auto* tween = get_node_as<eng::Tween>("Tween")) {
        tween->interpolate_property(this, "modulate", eng::Color(1, 1, 1, 0), eng::Color(1, 1, 1, 1), FADE_IN_TIME);
        tween->start();
    }
    _type_out();
}

eng::Task QuickText::_type_out() {
    auto* label = get_node_as<eng::Label>("Label");
    if (label) {
        label->set_translate(false);
        label->set_text("");
    }
    auto* letter = get_node_as<eng::Timer>("TimerInBetweenLetter");
    // Moves by whole code points so the label is never handed half a character. _hidding is tested
    // again after each letter's wait, so hide_text stops the typing at the next letter.
    for (size_t at = 0; at < text.size() && !_hidding;) {
        const size_t step = utf8_step(text, at);
        if (label) label->set_text(label->get_text() + text.substr(at, step));
        at += step;
        if (letter) {
            letter->start(LETTER_TIME);
            co_await eng::wait_signal(letter, "timeout");
        } else {
            co_await eng::wait(LETTER_TIME);
        }
        // The bubble grows sideways with its text until the panel passes 110 px; from then on the
        // label keeps a 115 px minimum and wraps. The has_autowrap test makes this switch happen
        // once.
        if (label && get_size().x > WRAP_FROM_WIDTH && !label->has_autowrap()) {
            label->set_custom_minimum_size(eng::Vector2(WRAPPED_WIDTH, 0));
            label->set_autowrap(true);
        }
    }
    // hide_text has already started the fade, so there is nothing left to hold.
    if (_hidding) co_return;
    if (auto* to_hide = get_node_as<eng::Timer>("TimerToHide")) {
        to_hide->start(hold_time(text));
        co_await eng::wait_signal(to_hide, "timeout");
    } else {
        co_await eng::wait(hold_time(text));
    }
    hide_text();
}

void QuickText::hide_text() {
    if (_hidding) return;
    _hidding = true;
    _fade_out();
}

eng::Task QuickText::_fade_out() {
    if (auto* tween = get_node_as<eng::Tween>("Tween")) {
        // The fade-in may still be running if the bubble is hidden early; left in place, it would
        // drive modulate against the fade-out.
        tween->remove_all();
        tween->interpolate_property(this, "modulate", eng::Value(), eng::Color(1, 1, 1, 0), FADE_OUT_TIME);
        tween->start();
    }
    // Waits on the clock instead of the tween, so the signal and the free still come when there is
    // no Tween node.
    co_await eng::wait(FADE_OUT_TIME);
    emit_signal("text_ended");
    queue_free();
}

ENG_REGISTER_SCRIPT(QuickText, "src/ui_elements/quick_text");

} // namespace qv
