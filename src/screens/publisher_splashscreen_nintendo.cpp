/*
 * Runs the card as one coroutine started by _ready, which starts the sound and the animation
 * together and changes scene when the animation ends.
 */
#include "src/screens/publisher_splashscreen_nintendo.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/scene_changer.hpp"

namespace qv {

void PublisherSplashscreenNintendo::_ready() { _show(); }

eng::Task PublisherSplashscreenNintendo::_show() {
    if (auto* sound = get_node_as<eng::AudioStreamPlayer>("AudioStreamPlayer")) sound->play();
    auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    // Without the animation there would be no finished signal to wake the coroutine, so the wait
    // is skipped and the scene changes at once.
    if (anim && anim->has_animation("show")) {
        anim->play("show");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(SPLASH_SCENE);
}

ENG_REGISTER_SCRIPT(PublisherSplashscreenNintendo, "src/screens/publisher_splashscreen_nintendo");

} // namespace qv
