/*
 * Turns one key's input into sound and a signal. Two routes lead into press(): _process polls the
 * note's action, and _input follows a touch that lands on the key. press() tints the key, picks a
 * sample set, starts the sample and emits note_pressed; release() undoes the tint. The routes
 * share _pressed and _finger, so a touch that also arrives as an action counts once and ends with
 * the finger. A key starts inactive, and until set_active(true) a press changes only its look.
 */
#include "src/ui_elements/marimba_btn.hpp"

#include <array>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"

namespace qv {

namespace {

// Both tables are indexed by note and sized by this count. A list with fewer names still compiles
// and leaves null pointers at the end, which the lookups below would turn into a std::string.
constexpr int NOTE_COUNT = 7;
const std::array<const char*, NOTE_COUNT> SAMPLES = {"do_c", "re_d", "mi_e", "fa_f", "sol_g", "la_a", "si_b"};
const std::array<const char*, NOTE_COUNT> ACTIONS = {"ui_left", "ui_up", "ui_right", "ui_down", "attack", "jump", "quickmenu"};
constexpr const char* SAMPLE_PATH = "assets/sfx/note_%s%d.wav";
constexpr double SAMPLE_VOLUME_DB = -5.0;
const eng::Color PRESSED_TINT(0.35, 0.35, 0.35, 1.0); // dark grey while held

} // namespace

void MarimbaBtn::bind_members(eng::ClassBinder<MarimbaBtn>& b) {
    b.property("note", &MarimbaBtn::note);
    b.property("play_sound", &MarimbaBtn::play_sound);
    b.method("set_active", &MarimbaBtn::set_active);
    b.method("up_key", &MarimbaBtn::up_key);
    b.method("down_key", &MarimbaBtn::down_key);
    b.method("center_key", &MarimbaBtn::center_key);
    b.signal("note_pressed", {"what_note"});
}

std::string MarimbaBtn::action_for(int n) { return n >= 0 && n < NOTE_COUNT ? ACTIONS[size_t(n)] : ""; }
std::string MarimbaBtn::sample_name(int n) { return n >= 0 && n < NOTE_COUNT ? SAMPLES[size_t(n)] : ""; }

// Fills in the name, then the set: note 0 in set 5 gives "assets/sfx/note_do_c5.wav".
std::string MarimbaBtn::sample_path(int n, int set) {
    std::string path = SAMPLE_PATH;
    path.replace(path.find("%s"), 2, sample_name(n));
    path.replace(path.find("%d"), 2, std::to_string(set));
    return path;
}

eng::AudioStreamPlayer* MarimbaBtn::_audio() const { return get_node_as<eng::AudioStreamPlayer>("NoteAudio"); }
HelperIconBtn* MarimbaBtn::_icon() const { return get_node_as<HelperIconBtn>("HelperIconBtn"); }

void MarimbaBtn::_ready() {
    // Corrected before anything else, because the icon below and the later lookups go by note.
    if (note < 0 || note >= NOTE_COUNT) {
        eng::log_error(eng::cat("MarimbaBtn '", get_name(), "': note ", note, " is not 0-6; it plays note 0"));
        note = 0;
    }
    if (eng::AudioStreamPlayer* audio = _audio()) audio->set_volume_db(SAMPLE_VOLUME_DB);
    if (HelperIconBtn* icon = _icon()) {
        icon->action = action_for(note);
        icon->update_icon();
    }
    set_process_input(true);
    center_key();
}

bool MarimbaBtn::_prompt_visible() const {
    HelperIconBtn* icon = _icon();
    return icon && icon->is_visible();
}

int MarimbaBtn::_set_for(const std::string& touch_shift) const {
    const eng::Input& input = eng::Input::get();
    // While the icon shows, a held focus action decides even for a touch. With neither held, a
    // touch plays the normal set whichever third it hit, and only an action press falls back to
    // the held set.
    if (_prompt_visible()) {
        if (input.is_action_pressed("ui_focus_prev")) return SET_LOW;
        if (input.is_action_pressed("ui_focus_next")) return SET_HIGH;
        return touch_shift.empty() ? _held_set : SET_NORMAL;
    }
    if (touch_shift == "up") return SET_HIGH;
    if (touch_shift == "down") return SET_LOW;
    if (touch_shift == "center") return SET_NORMAL;
    return _held_set;
}

void MarimbaBtn::set_active(bool flag) {
    _active = flag;
    if (!flag)
        if (eng::AudioStreamPlayer* audio = _audio()) audio->stop();
}

void MarimbaBtn::press(const std::string& touch_shift) {
    _pressed = true;
    set_modulate(PRESSED_TINT);
    // An inactive key still records the press and its tint, so release() works the same either
    // way; _last_set keeps its value.
    if (!_active) return;
    _last_set = _set_for(touch_shift);
    if (play_sound)
        if (eng::AudioStreamPlayer* audio = _audio()) {
            audio->set_stream_path(sample_path(note, _last_set));
            audio->play();
        }
    emit_signal("note_pressed", note);
}

void MarimbaBtn::release() {
    _pressed = false;
    _finger = -1;
    set_modulate(eng::Color(1, 1, 1, 1));
}

void MarimbaBtn::_process(double) {
    if (!is_visible_in_tree()) return;
    const eng::Input& input = eng::Input::get();
    const std::string action = action_for(note);
    // A key held by a touch already pressed: the marimba's echo of it as an action is not another.
    if (input.is_action_just_pressed(action) && !_pressed) press();
    // A tap presses and lets go within one frame: both count.
    if (input.is_action_just_released(action) && _finger < 0) release();
}

void MarimbaBtn::_input(const eng::Ref<eng::InputEvent>& event) {
    auto* touch = dynamic_cast<const eng::InputEventScreenTouch*>(event.get());
    if (!touch || !is_visible_in_tree()) return;
    if (!touch->is_pressed()) {
        // Matched by finger, not by position, so a finger that slid off the key still lets it go.
        if (touch->get_index() == _finger) release();
        return;
    }
    const eng::Rect2 rect = get_global_rect();
    // The first finger owns the key until it lifts; a second one neither replays the note nor
    // releases it.
    if (!rect.has_point(touch->get_position()) || _finger >= 0) return;
    _finger = touch->get_index();
    // Thirds of the key from the top: higher, the normal set, lower.
    const double third = (touch->get_position().y - rect.position.y) / (rect.size.y > 0 ? rect.size.y : 1.0);
    // On a key 90 px high with its top at y 100, a touch at y 150 gives 50 / 90 = 0.56, so
    // "center".
    press(third < 1.0 / 3.0 ? "up" : third < 2.0 / 3.0 ? "center" : "down");
}

ENG_REGISTER_SCRIPT(MarimbaBtn, "src/ui_elements/marimba_btn");

} // namespace qv
