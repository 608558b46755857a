/*
 * Shows a short text on two labels with an animation and reports its start and end by signal.
 * `show_title` picks the animation by `_play_with_shader`, which `_on_Label_font_replaced` clears,
 * so a font change must come before the title it should affect. The end is passed on from the
 * AnimationPlayer connected in `_ready`.
 */
#include "src/ui_elements/levelup_message.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"

namespace qv {

void LevelupMessage::bind_members(eng::ClassBinder<LevelupMessage>& b) {
    b.property("_play_with_shader", &LevelupMessage::_play_with_shader);
    b.method("show_title", &LevelupMessage::show_title);
    b.method("_play_sfx", &LevelupMessage::_play_sfx);
    b.method("_on_Label_font_replaced", &LevelupMessage::_on_Label_font_replaced);
    b.method("_on_AnimationPlayer_animation_finished", &LevelupMessage::_on_AnimationPlayer_animation_finished);
    b.signal("animation_started");
    b.signal("animation_ended");
}

void LevelupMessage::_ready() {
    // Keeps the banner's animation running while the tree is paused.
    set_pause_mode(eng::PauseMode::PROCESS);
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"))
        anim->connect("animation_finished", this, "_on_AnimationPlayer_animation_finished");
}

void LevelupMessage::show_title(const std::string& txt) {
    const std::string shown = eng::format_text("- %s -", {txt});
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) {
        // Stopped first so that a title arriving during another one starts its animation from the
        // beginning.
        anim->stop();
        anim->play(_play_with_shader ? "show" : "show_noshader");
    }
    emit_signal("animation_started");
    for (const char* name : {"Label", "Label2"})
        if (auto* label = get_node_as<eng::Label>(name)) {
            label->set_translate(false);
            label->set_text(shown);
            // The pivot is the middle, (100, 10) for a label of 200 by 20, so scaling or turning
            // the label happens about its centre.
            label->set_pivot_offset(label->get_size() / 2);
        }
}

void LevelupMessage::_play_sfx() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_levelup");
}

void LevelupMessage::_on_Label_font_replaced() {
    for (const char* name : {"Label", "Label2"})
        if (auto* label = get_node_as<eng::Label>(name)) label->set_material(nullptr);
    // Later titles play `show_noshader`; an animation already running is not switched.
    _play_with_shader = false;
}

void LevelupMessage::_on_AnimationPlayer_animation_finished(const std::string&) { emit_signal("animation_ended"); }

ENG_REGISTER_SCRIPT(LevelupMessage, "src/ui_elements/levelup_message");

} // namespace qv
