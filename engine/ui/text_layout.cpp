/*
 * Steps through UTF-8 text by character and breaks or clips it to a width. sequence_length decides
 * how many bytes form a character, and the stepping, counting and clipping functions build on it
 * through utf8_next, so they agree on where characters begin. Widths come from the caller's
 * measure function, which keeps this code independent of fonts. wrap_ranges does the line breaking
 * in byte offsets, and wrap_text turns its ranges into strings.
 */
#include "engine/ui/text_layout.hpp"

namespace eng {

namespace {

// Length of the sequence starting at `offset`, 1 for anything malformed.
size_t sequence_length(std::string_view text, size_t offset) {
    auto b = static_cast<unsigned char>(text[offset]);
    // The high bits of the first byte give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte gives 0 and is then treated as a single character. `offset` must lie
    // inside the text.
    size_t len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || offset + len > text.size()) return 1;
    for (size_t i = 1; i < len; ++i)
        if ((static_cast<unsigned char>(text[offset + i]) & 0xC0) != 0x80) return 1;
    return len;
}

// Testing one byte is enough even in UTF-8 text, as these four are ASCII and bytes of longer
// characters are all 0x80 or above.
bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

} // namespace

size_t utf8_next(std::string_view text, size_t offset) {
    // Below the end the result is at least offset + 1, so loops that step with it finish.
    if (offset >= text.size()) return text.size();
    return offset + sequence_length(text, offset);
}

size_t utf8_prev(std::string_view text, size_t offset) {
    if (offset == 0) return 0;
    if (offset > text.size()) offset = text.size();
    // Step back over continuation bytes, then make sure they really belong to that start.
    size_t start = offset - 1;
    for (size_t back = 0; back < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++back)
        --start;
    // For the bytes C3 A9 and offset 2 the scan reaches 0, whose sequence ends at 2, so 0 is
    // returned. For "a" followed by a stray 0x80 the sequence at 0 ends at 1, so only the stray
    // byte is stepped over.
    if (start + sequence_length(text, start) == offset) return start;
    return offset - 1;
}

size_t utf8_length(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = utf8_next(text, i)) ++n;
    return n;
}

size_t utf8_offset(std::string_view text, size_t index) {
    size_t i = 0;
    for (size_t n = 0; n < index && i < text.size(); ++n) i = utf8_next(text, i);
    return i;
}

std::string utf8_encode(uint32_t cp) {
    std::string out;
    // Surrogates and values beyond the Unicode range cannot be encoded, so the replacement
    // character U+FFFD takes their place.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        // The lead byte holds the top bits and each following byte six more: U+00E9 becomes C3 A9.
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
    return out;
}

bool utf8_is_space_at(std::string_view text, size_t offset) {
    return offset < text.size() && is_space_byte(text[offset]);
}

size_t utf8_visible_count(std::string_view text) {
    size_t n = 0;
    for (size_t i = 0; i < text.size(); i = utf8_next(text, i))
        if (!is_space_byte(text[i])) ++n;
    return n;
}

std::string utf8_first_visible(std::string_view text, size_t count) {
    size_t seen = 0, end = 0;
    for (size_t i = 0; i < text.size() && seen < count; i = utf8_next(text, i)) {
        if (is_space_byte(text[i])) continue;
        ++seen;
        // `end` moves only past visible characters, so trailing spaces stay out: 2 from "a b c"
        // gives "a b".
        end = utf8_next(text, i);
    }
    if (seen < count) return std::string(text); // fewer than asked for: all of it
    return std::string(text.substr(0, end));
}

std::string clip_text(std::string_view text, double width, const MeasureFn& measure) {
    if (measure(text) <= width) return std::string(text);
    size_t end = 0;
    for (size_t next = utf8_next(text, 0); next > end; next = utf8_next(text, next)) {
        // Measures the whole prefix each time instead of adding up character widths, and stops at
        // the first one that is too wide. The result is empty if not even one character fits.
        if (measure(text.substr(0, next)) > width) break;
        end = next;
    }
    return std::string(text.substr(0, end));
}

std::vector<std::pair<size_t, size_t>> wrap_ranges(std::string_view text, double width, const MeasureFn& measure) {
    std::vector<std::pair<size_t, size_t>> lines;
    // Widths include the spaces between words. With one unit per character and width 6, "aaa bb
    // cc" gives [0, 6) and [7, 9); the space at 6 belongs to neither.
    auto fits = [&](size_t from, size_t to) { return measure(text.substr(from, to - from)) <= width; };
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string_view::npos ? text.size() : nl;
        if (width <= 0) {
            lines.emplace_back(start, end);
        } else {
            size_t before = lines.size();
            size_t line = start, last = start; // where the line starts, and the end of its last word
            bool empty = true;
            size_t pos = start;
            while (pos < end) {
                size_t ws = pos;
                while (ws < end && is_space_byte(text[ws])) ++ws;
                // Only spaces remain, so they are left out of the line.
                if (ws >= end) break;
                size_t we = ws;
                while (we < end && !is_space_byte(text[we])) ++we;
                if (!empty) {
                    if (fits(line, we)) {
                        last = pos = we;
                        continue;
                    }
                    // The word does not fit: the line closes at the end of its last word and a new
                    // one starts at this word, which the code below then places.
                    lines.emplace_back(line, last);
                    line = last = ws;
                    empty = true;
                }
                // The first word of a line: with the paragraph's leading spaces if they fit, else alone.
                if (!fits(line, we)) line = ws;
                if (fits(line, we)) {
                    last = pos = we;
                    empty = false;
                    continue;
                }
                // Wider than a line by itself: as many characters as fit (at least one).
                size_t cut = utf8_next(text, ws);
                for (size_t next = utf8_next(text, cut); cut < we && next <= we && fits(ws, next); next = utf8_next(text, next))
                    cut = next;
                lines.emplace_back(ws, cut);
                // The rest of the word starts the next line, where later words may join it: width
                // 3 splits "abcdefgh" into "abc", "def" and "gh". Taking at least one character
                // per round keeps the loop moving.
                line = last = pos = cut;
            }
            // A paragraph that is blank or only spaces still gives one empty range, so "a\n\nb"
            // makes three lines. Comparing with `before` avoids an extra one when lines were
            // already added.
            if (!empty) lines.emplace_back(line, last);
            else if (lines.size() == before) lines.emplace_back(start, start);
        }
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

std::vector<std::string> wrap_text(std::string_view text, double width, const MeasureFn& measure) {
    std::vector<std::string> out;
    for (auto [from, to] : wrap_ranges(text, width, measure)) out.emplace_back(text.substr(from, to - from));
    return out;
}

} // namespace eng
