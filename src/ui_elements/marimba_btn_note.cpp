/*
 * Drops a note down its lane and lets its direction's action catch it. _ready dresses the note
 * from dir, so dir and the colours have to be set before it enters the tree. After that
 * _physics_process moves it while _process polls the input. can_press is only read here: whoever
 * tracks the zone has to switch it. was_pressed latches in press_note, so a note is caught once.
 */
#include "src/ui_elements/marimba_btn_note.hpp"

#include "engine/input/input.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"

namespace qv {

void MarimbaBtnNote::bind_members(eng::ClassBinder<MarimbaBtnNote>& b) {
    b.property("dir", &MarimbaBtnNote::dir);
    b.property("speed", &MarimbaBtnNote::speed);
    b.property("can_press", &MarimbaBtnNote::can_press);
    b.property("was_pressed", &MarimbaBtnNote::was_pressed);
    b.property("colour_left", &MarimbaBtnNote::colour_left);
    b.property("colour_down", &MarimbaBtnNote::colour_down);
    b.property("colour_up", &MarimbaBtnNote::colour_up);
    b.property("colour_right", &MarimbaBtnNote::colour_right);
    b.property("colour_missed", &MarimbaBtnNote::colour_missed);
    b.method("press_note", &MarimbaBtnNote::press_note);
    b.signal("pressed");
}

void MarimbaBtnNote::_ready() {
    // Any dir other than "up", "down" or "right" takes the left colour.
    _set_colour(dir == "up" ? colour_up : dir == "down" ? colour_down : dir == "right" ? colour_right : colour_left);
    auto* icon = get_node_as<HelperIconBtn>("HelperIconBtn");
    auto* touch_marker = get_node_as<eng::CanvasItem>("BtnCloseFocus2");
    if (icon) {
        icon->action = "ui_" + dir;
        icon->update_icon();
    }
    // Shows one hint or the other: a visible icon blanks the text, while a hidden or absent icon
    // brings up the touch marker.
    if (icon && icon->is_visible()) {
        if (auto* label = get_node_as<eng::Label>("Label")) label->set_text("");
    } else if (touch_marker) {
        touch_marker->show();
    }
}

void MarimbaBtnNote::_set_colour(const eng::Color& c) {
    auto* marker = get_node_as<eng::CanvasItem>("BtnCloseFocus");
    if (!marker) return;
    // Its own copy: the scene's material is shared by every note.
    eng::Ref<eng::Material> own = marker->get_material() ? marker->get_material()->duplicate().cast<eng::Material>()
                                                        : eng::Ref<eng::Material>();
    // A marker with no material, or one that isn't a shader material, keeps its look.
    if (auto* shader = dynamic_cast<eng::ShaderMaterial*>(own.get())) {
        shader->set_shader_param("colour", c);
        marker->set_material(own);
    }
}

eng::Color MarimbaBtnNote::get_colour() const {
    auto* marker = get_node_as<eng::CanvasItem>("BtnCloseFocus");
    auto* shader = marker ? dynamic_cast<eng::ShaderMaterial*>(marker->get_material().get()) : nullptr;
    return shader ? shader->get_shader_param("colour").to_color() : eng::Color();
}

void MarimbaBtnNote::_physics_process(double delta) {
    eng::Vector2 p = get_position();
    // Scaled by the step, so the speed doesn't depend on the tick rate: 80 px/s over a 0.05 s step
    // moves it 4 px.
    p.y += speed * delta;
    set_position(p);
}

void MarimbaBtnNote::_process(double) {
    // Needs a fresh press: an action already held when the note enters the zone doesn't catch it.
    // Each note polls for itself, so one press catches every note of that direction that can be
    // pressed.
    if (can_press && !was_pressed && eng::Input::get().is_action_just_pressed("ui_" + dir)) press_note();
}

void MarimbaBtnNote::press_note() {
    if (was_pressed) return;
    // Set before the signal goes out, so a handler that calls press_note again returns at once.
    was_pressed = true;
    if (Audio* audio = Audio::singleton()) audio->play_sfx("marimba_hit");
    if (auto* shine = get_node_as<eng::CPUParticles2D>("ShineParticle")) shine->restart();
    // Hides the parts and not the note itself, since the shine is its child and has to stay
    // visible. The note keeps falling and isn't freed here.
    for (const char* name : {"BtnCloseFocus", "BtnCloseFocus2", "Label", "HelperIconBtn"})
        if (auto* item = get_node_as<eng::CanvasItem>(name)) item->hide();
    emit_signal("pressed");
}

// Changes only colour and sound. It emits nothing and leaves was_pressed alone, so the caller does
// the counting.
void MarimbaBtnNote::miss() {
    _set_colour(colour_missed);
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_close_quickmenu");
}

ENG_REGISTER_SCRIPT(MarimbaBtnNote, "src/ui_elements/marimba_btn_note");

} // namespace qv
