/*
 * A button that shows a number from 0 to MAX_NUM as its text; each press steps it up by one, wraps
 * to 0 past the top and emits num_changed.
 */
#include "src/ui_elements/spectrum_num_btn.hpp"

#include <algorithm>
#include <string>

#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"

namespace qv {

void SpectrumNumBtn::bind_members(eng::ClassBinder<SpectrumNumBtn>& b) {
    b.property("num", &SpectrumNumBtn::num);
    b.method("update_info", &SpectrumNumBtn::update_info);
    b.method("_on_pressed", &SpectrumNumBtn::_on_pressed);
    b.signal("num_changed", {"numbercurrent"});
}

void SpectrumNumBtn::_ready() {
    connect("pressed", eng::callable_mp(this, &SpectrumNumBtn::_on_pressed));
    update_info();
}

void SpectrumNumBtn::update_info() { set_text(std::to_string(num)); }

// Emits no num_changed, so an owner filling its buttons gets no callback; values outside 0 to
// MAX_NUM are clamped.
void SpectrumNumBtn::set_num(int value) {
    num = std::clamp(value, 0, MAX_NUM);
    update_info();
}

void SpectrumNumBtn::_on_pressed() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_put_object");
    num = num >= MAX_NUM ? 0 : num + 1;
    update_info();
    emit_signal("num_changed", num);
}

ENG_REGISTER_SCRIPT(SpectrumNumBtn, "src/ui_elements/spectrum_num_btn");

} // namespace qv
