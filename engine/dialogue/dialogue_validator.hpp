#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/dialogue/dialogue_timeline.hpp"

namespace eng {

class DialogueEvents;

// What to check timelines against. A null member skips that check.
struct DialogueValidationOptions {
    // Custom events: the kind is registered and the record fits its fields.
    const DialogueEvents* events = nullptr;
    // Variables: every name a timeline tests or sets is declared (name -> default), and what
    // it compares or writes is of the declared kind.
    const Dictionary* definitions = nullptr;

    // The game's registry and the loaded definitions.
    static DialogueValidationOptions current();
};

struct DialogueValidationReport {
    size_t files = 0;
    std::vector<std::string> errors; // "<file>: <where>: <what>"
    bool ok() const { return errors.empty(); }
};

// Checks one compiled timeline; appends its faults to `errors`.
void validate_dialogue_timeline(const DialogueTimeline& timeline, const DialogueValidationOptions& options,
                                std::vector<std::string>& errors);

// Loads every "*.json" file under `folder` (sub-folders too) as a timeline and checks it. Other
// files are left alone. A missing folder is no fault: it holds no timelines.
DialogueValidationReport validate_dialogue_timelines(std::string_view folder = DIALOGUE_TIMELINE_ROOT,
                                                     const DialogueValidationOptions& options =
                                                         DialogueValidationOptions::current());

} // namespace eng
