#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"

namespace eng {

class DialogueVariables;

// Timelines live one per file: the timeline "/Eldralis/margaret-first" is
// res://dialogue/timelines/Eldralis/margaret-first.json. The file format is in engine/README.md
// ("Dialogue timelines").
inline constexpr const char* DIALOGUE_TIMELINE_ROOT = "res://dialogue/timelines";
inline constexpr const char* DIALOGUE_TIMELINE_SUFFIX = ".json";
inline constexpr int DIALOGUE_TIMELINE_FORMAT = 1;

// The file of a timeline name. A leading "/" is optional; "." and ".." are resolved, and a name
// that is empty, escapes the timeline folder, names another scheme or holds a control character
// is refused (false, `error` says why, `out` untouched).
bool dialogue_timeline_path(std::string_view name, std::string& out, std::string* error = nullptr);

enum class DialogueCompare { EQ, NE, LT, GT, LE, GE };

// Whole numbers compare as numbers, texts by their bytes; a number against a text is only ever
// different (!= holds, everything else fails).
bool dialogue_compare(const Value& lhs, DialogueCompare op, const Value& rhs);

// A test on dialogue variables: one comparison, or all / any of several tests.
struct DialogueCondition {
    enum class Kind { COMPARE, ALL, ANY };
    Kind kind = Kind::COMPARE;
    std::string variable;
    DialogueCompare op = DialogueCompare::EQ;
    Value value;
    std::vector<DialogueCondition> terms;

    // A variable that was never set reads as 0.
    bool eval(const DialogueVariables& vars) const;
};

struct DialogueAssign {
    enum class Op { SET, ADD, SUBTRACT };
    std::string variable;
    Op op = Op::SET;
    Value value;

    // False (logged with `where`) when it cannot apply: adding to a text, or past the int range.
    bool apply(DialogueVariables& vars, std::string_view where) const;
};

struct DialogueOption {
    std::string text;
    bool has_condition = false; // shown only while the condition holds
    DialogueCondition condition;
    std::vector<DialogueAssign> assigns; // applied when it is chosen
    size_t target = 0;                   // where the timeline goes on once it is chosen
};

// A timeline is compiled into a flat list of steps; branches become jumps, so a running
// dialogue only keeps the index of its next step.
struct DialogueOp {
    enum class Kind { TEXT, QUESTION, ASSIGN, SIGNAL, THEME, WAIT, CUSTOM, END, JUMP, BRANCH };
    Kind kind = Kind::END;
    std::string where; // "events[3].then[0]", for messages

    std::string character, portrait, text; // TEXT, QUESTION
    double seconds = 0;                    // WAIT; TEXT: goes on by itself after this (0: never)
    std::string name;                      // SIGNAL: the signal's name; THEME: the theme; CUSTOM: the kind
    Dictionary data;                       // CUSTOM: the record as written
    DialogueAssign assign;                 // ASSIGN
    DialogueCondition condition;           // BRANCH: jumps to `target` when it does not hold
    std::vector<DialogueOption> options;   // QUESTION
    size_t target = 0;                     // JUMP, BRANCH; QUESTION: past every option's branch
};

struct DialogueTimeline {
    // A variable named by a condition or an assignment, with what the timeline compares with it
    // or writes into it (a whole number or a text), for the validator.
    struct VariableUse {
        std::string name;
        Value value;
        bool arithmetic = false; // += or -=
        std::string where;
    };

    std::string name;
    std::string source; // the file, or "events" for a list given by code
    std::vector<DialogueOp> ops;
    std::vector<VariableUse> variables;
};

using DialogueTimelinePtr = std::shared_ptr<const DialogueTimeline>;

// Builds a timeline from its event list (an Array of event dictionaries). Every fault is
// reported, each as "<source>: <where>: <what>"; with any fault there is no timeline (null).
// Custom events are checked here for their shape only; their kinds and keys are the
// registry's matter (at run time and in the validator).
DialogueTimelinePtr compile_dialogue_timeline(const Value& events, std::string name, std::string source,
                                              std::vector<std::string>* errors = nullptr);
// A timeline file's text: {"format": 1, "events": [...]}.
DialogueTimelinePtr parse_dialogue_timeline(std::string_view json, std::string name, std::string source,
                                            std::vector<std::string>* errors = nullptr);
// Reads and compiles the timeline of a name. ERR_FILE_BAD_PATH for a refused name,
// ERR_FILE_NOT_FOUND (and the other read errors) for a missing file, ERR_PARSE_ERROR for a file
// that is not a valid timeline. `out` is set only on success.
Error load_dialogue_timeline(std::string_view name, DialogueTimelinePtr& out,
                             std::vector<std::string>* errors = nullptr);
// The same for a file given by its path.
Error load_dialogue_timeline_file(std::string_view path, std::string name, DialogueTimelinePtr& out,
                                  std::vector<std::string>* errors = nullptr);

} // namespace eng
