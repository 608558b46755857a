#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.hpp"

namespace eng {

class DialogueNode;

// What a custom event's handler tells the player once it returns.
enum class DialogueEventResult {
    GO_ON, // the timeline goes on now (unless the handler already did so itself)
    WAIT,  // the handler calls node.load_next_event() later
};

// One key of a custom event's data record. `type` is BOOL, INT, REAL or STRING. A nil
// `default_value` makes the key required; otherwise a missing key gets the default before the
// handler sees the record.
struct DialogueEventField {
    std::string name;
    ValueType type = ValueType::STRING;
    Value default_value;
    int64_t min = std::numeric_limits<int64_t>::min(); // INT only
    int64_t max = std::numeric_limits<int64_t>::max();
};

// The handler gets the event's data record (defaults filled in, a copy of its own) and the
// running dialogue node. It may call node.load_next_event() before it returns: the timeline
// then runs on to its next waiting event inside that call, so whatever the handler does
// afterwards lands on top of it (a new speaker name over the one the next line set).
using DialogueEventHandler = std::function<DialogueEventResult(const Dictionary& data, DialogueNode& node)>;

// The kinds of custom event the game adds to timelines, each with the keys its record holds.
// A timeline writes one as {"type": "custom", "kind": "flash", "data": {"time_flash": 0.5}}.
// Main thread only.
class DialogueEvents {
public:
    static DialogueEvents& get();

    // Registering a kind again replaces it. Refused (false, logged) for an empty kind, a kind
    // that is one of the built-in event types, a null handler, a field of another type, a
    // field named twice, or a default that does not fit its field.
    bool register_kind(const std::string& kind, std::vector<DialogueEventField> fields, DialogueEventHandler handler);
    void unregister_kind(const std::string& kind);
    void clear();

    bool has_kind(std::string_view kind) const;
    std::vector<std::string> get_kinds() const;
    const std::vector<DialogueEventField>* get_fields(std::string_view kind) const;
    // A copy: the handler may register or unregister kinds while it runs.
    DialogueEventHandler get_handler(std::string_view kind) const;

    // Checks a record against the kind's fields: unknown keys, missing required keys, wrong
    // types and out-of-range numbers are errors ("data.time_flash: ..."). On success `filled`
    // (if given) gets the record with its defaults.
    bool check_data(std::string_view kind, const Dictionary& data, Dictionary* filled, std::string& error) const;

    // The event types the player itself knows ("text", "question", ...).
    static bool is_builtin_type(std::string_view type);

private:
    DialogueEvents() = default;
    struct Kind {
        std::vector<DialogueEventField> fields;
        DialogueEventHandler handler;
    };
    std::map<std::string, Kind, std::less<>> _kinds;
};

} // namespace eng
