#include "src/ui_elements/level_up_notif_full.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/game_pause.hpp"

namespace qv {

void LevelUpNotifFull::bind_members(eng::ClassBinder<LevelUpNotifFull>& b) {
    b.property("paused_game", &LevelUpNotifFull::paused_game);
    b.method("play_snd", &LevelUpNotifFull::play_snd);
    b.method("_on_AnimationPlayer_animation_finished", &LevelUpNotifFull::_on_AnimationPlayer_animation_finished);
}

void LevelUpNotifFull::_ready() {
    set_pause_mode(eng::PauseMode::PROCESS);
    add_to_group(GROUP);
    // Exactly plain speed: any slow motion means a boss is falling and the game must run on.
    if (eng::Engine::get().get_time_scale() == 1.0) {
        paused_game = get_tree()->is_paused();
        if (GamePause* pause = GamePause::singleton()) pause->hold(this);
    }
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    if (!anim || !anim->has_animation("show")) {
        queue_free();
        return;
    }
    anim->connect("animation_finished", this, "_on_AnimationPlayer_animation_finished");
    anim->play("show");
}

void LevelUpNotifFull::play_snd() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx("ui_levelup2");
}

void LevelUpNotifFull::_on_AnimationPlayer_animation_finished(const std::string&) {
    // Only this card's hold goes: a dialogue or menu under it keeps the game paused.
    if (GamePause* pause = GamePause::singleton()) pause->release(this);
    queue_free();
}

ENG_REGISTER_SCRIPT(LevelUpNotifFull, "src/ui_elements/level_up_notif_full");

} // namespace qv
