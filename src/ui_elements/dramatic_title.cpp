/*
 * Shows a title in two labels with a sound and an animation, between the signals started and
 * ended. show_title begins the sequence; the hit sound, the rumble and emit_ended are separate
 * methods bound by name, so they can be timed from outside it.
 */
#include "src/ui_elements/dramatic_title.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/gamepad.hpp"

namespace qv {

namespace {
constexpr double HIT_RUMBLE = 1.0;      // both motors, full
constexpr double HIT_RUMBLE_TIME = 0.5; // s
} // namespace

void DramaticTitle::bind_members(eng::ClassBinder<DramaticTitle>& b) {
    b.method("show_title", &DramaticTitle::show_title);
    b.method("play_hit_sfx", &DramaticTitle::play_hit_sfx);
    b.method("vibration_hit", &DramaticTitle::vibration_hit);
    b.method("emit_ended", &DramaticTitle::emit_ended);
    b.signal("started");
    b.signal("ended");
}

void DramaticTitle::_ready() {
    // Keeps the node and its inheriting children running while the tree is paused.
    set_pause_mode(eng::PauseMode::PROCESS);
    for (const char* name : {"Label", "Label2"})
        if (auto* label = get_node_as<eng::Label>(name)) {
            label->set_text("");
            // Alpha 0 keeps the labels invisible until something raises it; show_title itself sets
            // only their text.
            label->set_modulate(eng::Color(1, 1, 1, 0));
        }
}

void DramaticTitle::show_title(const std::string& title) {
    emit_signal("started");
    if (Audio* audio = Audio::singleton()) audio->play_sfx("cinematic_hit_reverse");
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // Decides who ends the sequence: with the animation running, ended waits for a later call of
    // emit_ended, otherwise it is sent at the end of this method.
    const bool playing = anim && anim->has_animation("show");
    if (playing) {
        // Stopped first so that a second title during the first starts the animation from its
        // beginning.
        anim->stop();
        anim->play("show");
    }
    for (const char* name : {"Label", "Label2"})
        if (auto* label = get_node_as<eng::Label>(name)) label->set_text(title);
    // Puts the pivot in the middle, so that scaling or turning works around the centre. It comes
    // after the text, which can change the label's size.
    if (auto* big = get_node_as<eng::Label>("Label2")) big->set_pivot_offset(big->get_size() / 2);
    // Nothing to play: the game must not stay paused.
    if (!playing) emit_ended();
}

void DramaticTitle::play_hit_sfx() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("axe_hit_blood");
}

void DramaticTitle::vibration_hit() {
    if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, HIT_RUMBLE, HIT_RUMBLE, HIT_RUMBLE_TIME);
}

void DramaticTitle::emit_ended() { emit_signal("ended"); }

ENG_REGISTER_SCRIPT(DramaticTitle, "src/ui_elements/dramatic_title");

} // namespace qv
