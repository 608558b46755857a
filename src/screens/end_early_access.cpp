/*
 * Plays a timed ending as one coroutine, started by _ready, that fades a text in and out, stops
 * the music and starts a video. _phase ties it to the callbacks: a skip or the video's end counts
 * only in VIDEO, and _leave moves on to LEAVING, so the scene change is asked for once. If the
 * nodes for the fade are missing the text part is passed over, and without a video the coroutine
 * leaves by itself.
 */
#include "src/screens/end_early_access.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/video_player.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/scene_changer.hpp"

namespace qv {

namespace {
constexpr double FADE_IN = 3.0;  // s
constexpr double HOLD = 1.0;     // s
constexpr double FADE_OUT = 2.0; // s
constexpr const char* FIRST_TEXT = "Label1";
constexpr const char* SECOND_TEXT = "Label2";
constexpr const char* SKIP_ROW = "HBxSkip";
constexpr const char* VIDEO = "VideoPlayer";
const eng::Color CLEAR_WHITE(1, 1, 1, 0);
const eng::Color WHITE(1, 1, 1, 1);
} // namespace

void EndEarlyAccess::bind_members(eng::ClassBinder<EndEarlyAccess>& b) {
    b.method("_on_VideoPlayer_finished", &EndEarlyAccess::_on_VideoPlayer_finished);
}

void EndEarlyAccess::_ready() {
    for (const char* path : {SECOND_TEXT, SKIP_ROW})
        if (auto* item = get_node_as<eng::CanvasItem>(path)) item->hide();
    if (auto* first = get_node_as<eng::CanvasItem>(FIRST_TEXT)) first->set_modulate(CLEAR_WHITE);
    _run();
}

// The text part lasts about 3 + 1 + 2 = 6 s. Each fade is started before its signal is awaited,
// and the next is set up only once that signal has come.
eng::Task EndEarlyAccess::_run() {
    auto* tween = get_node_as<eng::Tween>("Tween");
    auto* first = get_node_as<eng::CanvasItem>(FIRST_TEXT);
    if (tween && first) {
        tween->interpolate_property(first, "modulate", CLEAR_WHITE, WHITE, FADE_IN);
        tween->start();
        co_await eng::wait_signal(tween, "tween_all_completed");
        co_await eng::wait(HOLD);
        tween->interpolate_property(first, "modulate", WHITE, CLEAR_WHITE, FADE_OUT);
        tween->start();
        co_await eng::wait_signal(tween, "tween_all_completed");
    }
    if (Audio* audio = Audio::singleton()) audio->stop_music();
    for (const char* path : {SECOND_TEXT, SKIP_ROW})
        if (auto* item = get_node_as<eng::CanvasItem>(path)) item->show();
    // Set before play(), so that a finished signal is acted on from the moment the video starts.
    _phase = Phase::VIDEO;
    if (auto* video = get_node_as<eng::VideoPlayer>(VIDEO)) video->play();
    else _leave();
}

void EndEarlyAccess::_process(double) {
    if (_phase != Phase::VIDEO) return;
    auto* skip = get_node_as<eng::CanvasItem>(SKIP_ROW);
    if (skip && skip->is_visible() && eng::Input::get().is_action_just_pressed("ui_start")) _leave();
}

void EndEarlyAccess::_on_VideoPlayer_finished() {
    if (_phase == Phase::VIDEO) _leave();
}

void EndEarlyAccess::_leave() {
    // Set before the video is stopped: a finished signal raised by the stop would then find
    // LEAVING and not leave a second time.
    _phase = Phase::LEAVING;
    if (auto* video = get_node_as<eng::VideoPlayer>(VIDEO)) video->stop();
    if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(SPLASH);
}

ENG_REGISTER_SCRIPT(EndEarlyAccess, "src/screens/end_early_access");

} // namespace qv
