/*
 * Keeps a whole number that the player steps up or down, and draws it in a child label. Keys
 * polled in _process and the two button handlers both end in step_down or step_up, which wrap the
 * value and hand over to _changed for the sound, the signal and the redraw. Code that assigns a
 * value uses set_value instead, which signals without a sound, or the current_value property,
 * which only stores it.
 */
#include "src/ui_elements/custom_spin_box.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"

namespace qv {

void CustomSpinBox::bind_members(eng::ClassBinder<CustomSpinBox>& b) {
    b.property("active", &CustomSpinBox::active);
    b.property("text", &CustomSpinBox::text);
    b.property("min_value", &CustomSpinBox::min_value);
    b.property("max_value", &CustomSpinBox::max_value);
    // Writing this property neither redraws nor signals. A value given before _ready is drawn
    // there; a later one appears at the next redraw.
    b.property("current_value", &CustomSpinBox::get_current_value, &CustomSpinBox::set_current_value);
    b.property("focus_required", &CustomSpinBox::is_focus_required, &CustomSpinBox::set_focus_required);
    b.method("set_value", &CustomSpinBox::set_value);
    b.method("set_disabled", &CustomSpinBox::set_disabled);
    b.method("_on_BtnDown_pressed", &CustomSpinBox::_on_BtnDown_pressed);
    b.method("_on_BtnUp_pressed", &CustomSpinBox::_on_BtnUp_pressed);
    b.method("_on_focus_entered", &CustomSpinBox::_on_focus_entered);
    b.method("_on_focus_exited", &CustomSpinBox::_on_focus_exited);
    b.signal("value_changed", {"value_now"});
}

// Until a value is stored the answer follows min_value, even if that is changed later.
int64_t CustomSpinBox::get_current_value() const { return _current.value_or(min_value); }

void CustomSpinBox::set_focus_required(bool required) {
    _focus_required = required;
    set_focus_mode(required ? FOCUS_ALL : FOCUS_NONE);
}

void CustomSpinBox::_ready() {
    // The setter may never have run when the default is kept, so the focus mode is applied here as
    // well.
    set_focus_mode(_focus_required ? FOCUS_ALL : FOCUS_NONE);
    // Left and right belong to the value while it has the focus.
    set_focus_neighbour(MARGIN_LEFT, eng::NodePath("."));
    // The path "." names the control itself, so the focus has nowhere else to go on these two
    // sides.
    set_focus_neighbour(MARGIN_RIGHT, eng::NodePath("."));
    connect("focus_entered", this, "_on_focus_entered");
    connect("focus_exited", this, "_on_focus_exited");
    if (auto* mark = get_node_as<eng::CanvasItem>("LblFocusInd")) mark->hide();
    if (auto* caption = get_node_as<eng::Label>("Label")) caption->set_text(text);
    _redraw();
}

void CustomSpinBox::_process(double) {
    if (!active || (_focus_required && !has_focus())) return;
    eng::Input& input = eng::Input::get();
    if (input.is_action_just_pressed("ui_left")) step_down();
    else if (input.is_action_just_pressed("ui_right")) step_up();
}

// Wraps at the lower end only: with the range 0 to 10, a step down from 0 gives -1, which becomes
// 10. A stored value above the maximum is not pulled in but simply goes down by one.
void CustomSpinBox::step_down() {
    const int64_t v = get_current_value() - 1;
    _current = v < min_value ? max_value : v;
    _changed();
}

void CustomSpinBox::step_up() {
    const int64_t v = get_current_value() + 1;
    _current = v > max_value ? min_value : v;
    _changed();
}

// Listeners run before the redraw, so a value they store through current_value is the one that
// gets drawn.
void CustomSpinBox::_changed() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_changed_value");
    emit_signal("value_changed", get_current_value());
    _redraw();
}

// Takes the value as given, without holding it to the range, and signals even when it is
// unchanged.
void CustomSpinBox::set_value(int64_t v) {
    _current = v;
    _redraw();
    emit_signal("value_changed", v);
}

// Reaches the two buttons only; left and right are governed by active and the focus.
void CustomSpinBox::set_disabled(bool disabled) {
    for (const char* name : {"BtnDown", "BtnUp"})
        if (auto* button = get_node_as<eng::BaseButton>(name)) button->set_disabled(disabled);
}

void CustomSpinBox::_on_focus_entered() {
    if (!_focus_required) return;
    if (auto* mark = get_node_as<eng::CanvasItem>("LblFocusInd")) mark->show();
}

void CustomSpinBox::_on_focus_exited() {
    if (!_focus_required) return;
    if (auto* mark = get_node_as<eng::CanvasItem>("LblFocusInd")) mark->hide();
}

void CustomSpinBox::_redraw() {
    if (auto* value = get_node_as<eng::Label>("Label2")) {
        value->set_translate(false);
        value->set_text(std::to_string(get_current_value()));
    }
}

ENG_REGISTER_SCRIPT(CustomSpinBox, "src/ui_elements/custom_spin_box");

} // namespace qv
