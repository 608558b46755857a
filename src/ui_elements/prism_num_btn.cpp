/*
 * Keeps a small count and shows it as the button's own text, stepping it on a press and reporting
 * that step through num_changed.
 */
#include "src/ui_elements/prism_num_btn.hpp"

#include <algorithm>
#include <string>

#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"

namespace qv {

void PrismNumBtn::bind_members(eng::ClassBinder<PrismNumBtn>& b) {
    b.property("num", &PrismNumBtn::num);
    b.method("update_info", &PrismNumBtn::update_info);
    b.method("_on_pressed", &PrismNumBtn::_on_pressed);
    b.signal("num_changed", {"numbercurrent"});
}

void PrismNumBtn::_ready() {
    connect("pressed", eng::callable_mp(this, &PrismNumBtn::_on_pressed));
    update_info();
}

void PrismNumBtn::update_info() { set_text(std::to_string(num)); }

void PrismNumBtn::set_num(int value) {
    num = std::clamp(value, 0, MAX_NUM);
    update_info();
}

void PrismNumBtn::_on_pressed() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_put_object");
    // The test is >= because num is also a bound property that can be written without set_num's
    // clamp; 3 or more goes to 0.
    num = num >= MAX_NUM ? 0 : num + 1;
    update_info();
    emit_signal("num_changed", num);
}

ENG_REGISTER_SCRIPT(PrismNumBtn, "src/ui_elements/prism_num_btn");

} // namespace qv
