/*
 * Turns button presses into named commands. Each physics frame the fresh presses go to add_word(),
 * which joins them into _commands and compares the end of that text with the known sequences. The
 * Timer child decides whether a press continues the text or starts it anew, and a match is
 * announced through command_executed.
 */
#include "src/game_objects/room/command_input_detect.hpp"

#include <string_view>

#include "engine/core/object.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

namespace {
// The words the actions add, in the order they are read within one frame.
struct Word {
    const char* action;
    const char* word;
};
// Directions come before "whip", so left and attack pressed in the same frame read as "left_whip".
constexpr Word WORDS[] = {{"ui_up", "up"},     {"ui_down", "down"}, {"ui_left", "left"},
                          {"ui_right", "right"}, {"attack", "whip"}, {"jump", "jump"}};

// Searched in this order; the first whose sequence ends the text wins.
struct Command {
    const char* name;
    const char* sequence;
};
// Down, left, attack builds "down", "down_left", "down_left_whip" and gives hadouken. No sequence
// here is the tail of another; if one were, the longer would have to stand first to be found.
constexpr Command COMMANDS[] = {
    {"hadouken", "down_left_whip"},
    {"hadouken", "down_right_whip"},
    {"whip_h", "right_up_left_down_whip"},
    {"whip_h", "left_up_right_down_whip"},
    {"whip_spin", "left_left_whip"},
    {"whip_spin", "right_right_whip"},
    {"k_code", "up_up_down_down_left_right_left_right_whip"},
};

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}
} // namespace

void CommandInputDetect::bind_members(eng::ClassBinder<CommandInputDetect>& b) {
    b.property("command_executing", &CommandInputDetect::command_executing);
    b.method("add_word", &CommandInputDetect::add_word);
    b.signal("command_executed", {"command_name"});
}

eng::Timer* CommandInputDetect::_timer() const { return get_node_as<eng::Timer>("Timer"); }

void CommandInputDetect::_physics_process(double) {
    eng::Input& in = eng::Input::get();
    for (const Word& w : WORDS)
        if (in.is_action_just_pressed(w.action)) add_word(w.word);
}

void CommandInputDetect::add_word(const std::string& word) {
    // Without a Timer every press lands in the first branch, so no command is recognised.
    eng::Timer* timer = _timer();
    // A pause longer than the timer (or the first press) starts a new text.
    if (!timer || timer->is_stopped()) {
        // No search is needed here, as each sequence has at least three words.
        _commands = word;
    } else {
        _commands += "_";
        _commands += word;
        for (const Command& c : COMMANDS) {
            if (!ends_with(_commands, c.sequence)) continue;
            // Cleared before the signal, so words of a finished command cannot count towards the
            // next one.
            _commands.clear();
            command_executing = true;
            // A listener may free this node; the reference tells whether members, and the timer
            // below, may still be touched.
            eng::ObjectRef<CommandInputDetect> self(this);
            emit_signal("command_executed", std::string(c.name));
            if (!self.get()) return;
            command_executing = false;
            break;
        }
    }
    if (timer) timer->start();
}

ENG_REGISTER_SCRIPT(CommandInputDetect, "src/game_objects/room/command_input_detect");

} // namespace qv
