#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"

namespace eng {

// Where a text stopped being JSON. `position` is the 0-based byte offset of the offending byte
// (the text's length when it ended too early); `line` and `column` count from 1, the column in bytes.
struct JsonError {
    size_t position = 0;
    size_t line = 0;
    size_t column = 0;
    std::string message;
};

struct JsonOptions {
    // Off by default: every number is a real, as our data files expect. On, integers that fit
    // 64 bits become ints and larger ones stay reals.
    bool integers_as_int = false;
    // Arrays and objects nested deeper than this are refused, so hostile files cannot exhaust memory
    // or the stack of whoever walks the result.
    size_t max_depth = 512;
};

// Objects become Dictionaries in the order written (a repeated key keeps its first place and its
// last value), arrays become Arrays, keys are texts. Invalid UTF-8, a lone surrogate escape, a
// number out of range or trailing text is an error. A UTF-8 byte order mark is skipped.
// Never throws; `out` is untouched on error, which returns ERR_PARSE_ERROR.
Error parse_json(std::string_view text, Value& out, JsonError* error = nullptr, const JsonOptions& options = {});

// Compact output for an empty `indent`; otherwise one entry per line, each level indented by it.
// Whole reals print without a fraction ("1"), other reals in the shortest form that reads back
// exactly, non-finite numbers as null. Texts are escaped (quote, backslash, control characters);
// non-ASCII stays UTF-8, and bytes that are not valid UTF-8 become U+FFFD so the output is
// always JSON. Dictionary keys that are not texts, and values of other types (Vector2, Color,
// objects...), print as their text form. A container nested deeper than 512 levels, as one that
// contains itself is, prints as null there. `sort_keys` orders each object's keys by their text.
std::string to_json(const Value& v, std::string_view indent = "", bool sort_keys = false);

} // namespace eng
