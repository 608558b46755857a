#pragma once

#include <string>

#include "engine/scene/node.hpp"

namespace eng {
class Timer;
}

namespace qv {

// Fighting-game button sequences: fresh presses joined into one text, a command emitted when the
// text ends with a known sequence. The child `Timer` is the longest pause between two presses.
class CommandInputDetect : public eng::Node {
    ENG_CLASS(CommandInputDetect, eng::Node)
public:
    bool command_executing = false;

    static void bind_members(eng::ClassBinder<CommandInputDetect>& b);
    void _physics_process(double delta) override;

    // One press, as the word its action adds ("up", "whip", ...).
    void add_word(const std::string& word);
    const std::string& get_commands() const { return _commands; }

private:
    eng::Timer* _timer() const;

    std::string _commands;
};

} // namespace qv
