/*
 * Changes an enemy's state as it enters or leaves the view, and passes sounds to the audio
 * singleton, doing nothing when there is none.
 */
#include "src/game_objects/enemies/kit/screen.hpp"

#include "src/autoload/audio.hpp"
#include "src/game_objects/enemies/enemy_base.hpp"
#include "src/game_objects/enemies/kit/part.hpp"

namespace qv::kit {

void ScreenWake::entered(EnemyBase* base) const {
    if (!base) return;
    base->change_direction("to_player");
    if (base->state == "idle") base->change_state(active);
}

void ScreenWake::exited(EnemyBase* base) const {
    // An empty set contains every state, so the `is_any` test keeps an unset `moving` from sending
    // any state to idle.
    if (base && !moving.is_any() && moving.contains(base->state)) base->change_state("idle");
}

void play_sound(const std::string& sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

void stop_sound(const std::string& sound) {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx(sound);
}

void play_on_screen(const eng::Node* notifier, const std::string& sound) {
    if (on_screen(notifier)) play_sound(sound);
}

} // namespace qv::kit
