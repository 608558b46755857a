#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

// UTF-8 stepping for the text widgets. A byte that does not start a valid sequence counts as
// one character of its own, so broken text from a file still moves the caret sensibly.
size_t utf8_next(std::string_view text, size_t offset);
size_t utf8_prev(std::string_view text, size_t offset);
size_t utf8_length(std::string_view text);
// The byte offset of character `index`, or the text's size past its end.
size_t utf8_offset(std::string_view text, size_t index);
std::string utf8_encode(uint32_t code_point);
// Whether the character at `offset` is a space, tab or line break.
bool utf8_is_space_at(std::string_view text, size_t offset);
// Characters that show ink: everything but spaces, tabs and line breaks.
size_t utf8_visible_count(std::string_view text);
// The first `count` visible characters (and whatever spaces stand between them).
std::string utf8_first_visible(std::string_view text, size_t count);

using MeasureFn = std::function<double(std::string_view)>;

// Breaks `text` into lines: at every "\n", and with `width` > 0 also between words so that no
// line is wider than `width` (a word wider than that is split between characters). The spaces
// where a line breaks are dropped. As byte ranges [first, second) of `text`, or as texts.
std::vector<std::pair<size_t, size_t>> wrap_ranges(std::string_view text, double width, const MeasureFn& measure);
std::vector<std::string> wrap_text(std::string_view text, double width, const MeasureFn& measure);

// The longest prefix of `text` no wider than `width`.
std::string clip_text(std::string_view text, double width, const MeasureFn& measure);

} // namespace eng
