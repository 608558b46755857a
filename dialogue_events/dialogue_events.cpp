/*
 * Adds four kinds of timeline event to the dialogue player's shared registry: a speaker rename, an
 * audio cue, an input switch and a rumbling shake. Each kind is registered with a name, its typed
 * fields and their defaults if it has any, and a handler that receives the event's data and the
 * dialogue node. The handlers keep no state of their own and return GO_ON on every path.
 */
#include "dialogue_events/dialogue_events.hpp"

#include "engine/dialogue/dialogue_events.hpp"
#include "engine/dialogue/dialogue_node.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/gamepad.hpp"

namespace qv {

namespace {

constexpr double SHAKE_RUMBLE = 0.8;      // both motors
constexpr double SHAKE_RUMBLE_TIME = 0.3; // s
constexpr int64_t ACTION_PLAY = 0, ACTION_STOP = 1;
constexpr int64_t TYPE_SFX = 0, TYPE_MUSIC = 1;

using Field = eng::DialogueEventField;
using Result = eng::DialogueEventResult;

} // namespace

void register_dialogue_events() {
    eng::DialogueEvents& events = eng::DialogueEvents::get();
    // The new name lands on top of the one the next line sets.
    events.register_kind("RenameDisplayName", {Field{"my_text_key", eng::ValueType::STRING, eng::Value()}},
                         [](const eng::Dictionary& data, eng::DialogueNode& node) {
                             node.load_next_event();
                             // The text is passed on as it stands; nothing here looks it up as a
                             // key.
                             node.set_speaker_name(data.get("my_text_key").to_string());
                             return Result::GO_ON;
                         });
    events.register_kind("audio_event_custom",
                         {Field{"audio_name", eng::ValueType::STRING, eng::Value("")},
                          Field{"action", eng::ValueType::INT, eng::Value(int64_t(0)), ACTION_PLAY, ACTION_STOP},
                          Field{"type", eng::ValueType::INT, eng::Value(int64_t(0)), TYPE_SFX, TYPE_MUSIC}},
                         [](const eng::Dictionary& data, eng::DialogueNode&) {
                             const std::string name = data.get("audio_name").to_string();
                             Audio* audio = Audio::singleton();
                             // An event with no name, or one reached without an Audio singleton,
                             // does nothing and lets the timeline go on.
                             if (name.empty() || !audio) return Result::GO_ON;
                             // Any action but 0 means stop, and any type but 1 means a sound
                             // effect: action 1 with type 1 calls stop_music.
                             const bool play = data.get("action").to_int() == ACTION_PLAY;
                             const bool music = data.get("type").to_int() == TYPE_MUSIC;
                             if (play && music) audio->play_music(name);
                             else if (play) audio->play_sfx(name);
                             else if (music) audio->stop_music(name);
                             else audio->stop_sfx(name);
                             return Result::GO_ON;
                         });
    events.register_kind("disable_advance", {Field{"input_enabled", eng::ValueType::BOOL, eng::Value(false)}},
                         [](const eng::Dictionary& data, eng::DialogueNode& node) {
                             // The value is passed straight on, so the default false turns input
                             // off and true turns it on.
                             node.set_input_enable(data.get("input_enabled").to_bool());
                             return Result::GO_ON;
                         });
    events.register_kind("shake", {}, [](const eng::Dictionary&, eng::DialogueNode& node) {
        // The rumble is skipped when there is no Gamepad singleton, but play_shake still runs.
        if (Gamepad* pad = Gamepad::singleton()) pad->start_vibration(0, SHAKE_RUMBLE, SHAKE_RUMBLE, SHAKE_RUMBLE_TIME);
        node.play_shake();
        return Result::GO_ON;
    });
}

} // namespace qv
