#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"

namespace eng {

// The settings file: one JSON object of sections, each an object of keys, both kept in the order
// they were stored (the remap screens walk keys in that order).
//
// Values are plain JSON values. Vector2 values, at any depth, are written as {"x": .., "y": ..}
// and an object with exactly those two keys, both numbers, reads back as a Vector2. Whole
// numbers read back as ints and the others as reals; a whole real written here therefore comes
// back as an int, which compares and converts the same. Other engine types (Color, Rect2, ...)
// are written as their text form.
class ConfigFile {
public:
    // Both replace the whole content on success and leave it untouched on any error: a missing
    // file, text that is not JSON, a top level or a section that is not an object (ERR_PARSE_ERROR).
    // With `dropped` a section that is not an object is left out instead, its name added there,
    // and the rest is read.
    Error load(std::string_view path, std::vector<std::string>* dropped = nullptr);
    Error parse(std::string_view text, std::vector<std::string>* dropped = nullptr);
    // Atomic: the old file stays whole if anything fails. A file that already holds exactly this
    // text is left as it is: every start checks the settings and usually changes nothing, and an
    // atomic write waits for the disk twice.
    Error save(std::string_view path) const;
    std::string to_text() const;

    Value get_value(std::string_view section, std::string_view key, const Value& fallback = {}) const;
    // A new key goes after the section's others, a new section after the others. Setting nil
    // erases the key, and the section with it when that was its last key.
    void set_value(std::string_view section, std::string_view key, const Value& value);

    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> get_sections() const;
    // Stored order; empty for a missing section.
    std::vector<std::string> get_section_keys(std::string_view section) const;
    void erase_section(std::string_view section);
    void erase_section_key(std::string_view section, std::string_view key);
    void clear() { _sections.clear(); }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Value>> keys;
    };
    const Section* _find(std::string_view section) const;
    Section* _find(std::string_view section);

    std::vector<Section> _sections;
};

// A small INI-style format for hand-edited project files:
//   ; comment (or #)
//   [webhook]
//   url = "https://example.org/hook"
//   tts = false
//   retries = 3
// Values are quoted texts (with \" \\ \n \t escapes), numbers (ints or reals), true or false.
// Keys before any section header belong to the section "". A repeated key keeps its last
// value. Anything else is ERR_PARSE_ERROR naming the line, with the content left as it was.
class IniFile {
public:
    Error load(std::string_view path);
    Error parse(std::string_view text);

    Value get_value(std::string_view section, std::string_view key, const Value& fallback = {}) const;
    bool has_section(std::string_view section) const;
    bool has_section_key(std::string_view section, std::string_view key) const;
    std::vector<std::string> get_sections() const;
    std::vector<std::string> get_section_keys(std::string_view section) const;

private:
    ConfigFile _values; // same shape: ordered sections of ordered keys
};

} // namespace eng
