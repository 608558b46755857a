#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/value.hpp"

namespace qv {

// List helpers: menus wrap their cursors with them, puzzles shuffle with a seed.
class FuncsArrays {
public:
    // The elements without repeats, in the order they first appear.
    static eng::Array get_array_unique(const eng::Array& list);
    // The index after ("next") or before ("prev") current_pos, wrapping at both ends; any other
    // direction gives 0, and so does a result outside the list (logged).
    static int64_t get_new_position_on_array(const eng::Array& list, int64_t current_pos = 0,
                                             std::string_view direction = "prev");
    // A shuffled copy; the same seed text always deals the same order, on every build, and the
    // game's own random sequence is not disturbed.
    static eng::Array shuffle_array_with_seed(const eng::Array& list, std::string_view seed_string);
    // h = (h * 31 + code point) mod 2147483647 over the text's characters.
    static int64_t string_to_seed(std::string_view text);
    // The code point at `i` of UTF-8 text, moving `i` past it. A byte that does not start a
    // valid sequence counts as itself, so broken text still hashes the same way every time.
    static uint32_t next_code_point(std::string_view text, size_t& i);
    // "1*0*0" -> [false, false, true]: read from the last character, '*' dropped, '1' to '9'
    // true, anything else false.
    static eng::Array get_flags(std::string_view string_bin);
};

} // namespace qv
