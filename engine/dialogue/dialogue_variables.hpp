#pragma once

#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"

namespace eng {

// A dialogue variable holds a whole number or a text. Bools become 0 or 1 and whole reals
// become ints (code often hands over a real that is a count); anything else is refused.
// False (out untouched) when `in` is not such a value.
bool to_dialogue_value(const Value& in, Value& out);

// The dialogue variables: named values rooms write before a timeline and read after it, and
// that timelines test and set. One store for the whole game.
//
// The definitions (res://dialogue/definitions.json) declare every name with its default, and so
// its kind:
//   {"format": 1, "variables": {"quenvar_night": 0, "marimba_choice": "exit"}}
// A declared variable only ever holds its kind; an undeclared one may be set too (a debug line
// says so), since a missing declaration must not stall a room.
// Main thread only.
class DialogueVariables {
public:
    static constexpr const char* DEFINITIONS_PATH = "res://dialogue/definitions.json";

    static DialogueVariables& get();

    // Replaces the definitions and gives every declared variable that is not set yet its
    // default. On a bad file nothing changes; `error` says what and where.
    Error load_definitions(std::string_view path = DEFINITIONS_PATH, std::string* error = nullptr);
    Error set_definitions(const Dictionary& definitions, std::string* error = nullptr,
                          std::string_view source = "definitions");
    // Name -> default, in the order declared.
    const Dictionary& get_definitions() const { return _definitions; }
    bool is_defined(std::string_view name) const;

    // False (logged, nothing changed) for an empty name, a value that is neither a whole
    // number nor a text, or a value of the wrong kind for a declared variable.
    bool set_variable(std::string_view name, const Value& value);
    // The stored value, or `fallback` when the name was never set.
    Value get_variable(std::string_view name, const Value& fallback = Value(0)) const;
    bool has_variable(std::string_view name) const;

    // Every value back to its declared default; undeclared variables go.
    void reset();
    // Forgets definitions and values (tests).
    void clear();

    // A copy of every value, name -> value, for whoever keeps them.
    Dictionary to_dictionary() const;
    // Sets every entry; the whole dictionary is checked first and refused (ERR_INVALID_DATA,
    // nothing changed) if any entry is bad.
    Error from_dictionary(const Dictionary& values, std::string* error = nullptr);

private:
    DialogueVariables() = default;
    bool _check(std::string_view name, const Value& value, Value& out, std::string& error) const;

    Dictionary _definitions;
    Dictionary _values;
};

} // namespace eng
