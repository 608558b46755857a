/*
 * Turns an identifier-like key into spaced, capitalized words in one pass, looking a byte back and
 * a byte ahead to see where a word starts.
 */
#include "engine/text/text_case.hpp"

namespace eng {

namespace {

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_upper(char c) { return is_lower(c) ? char(c - 'a' + 'A') : c; }
char to_lower(char c) { return is_upper(c) ? char(c - 'A' + 'a') : c; }

} // namespace

std::string capitalize(std::string_view key) {
    std::string out;
    out.reserve(key.size() + 4);
    bool word_start = true;
    for (size_t i = 0; i < key.size(); ++i) {
        const char c = key[i];
        if (c == '_' || c == ' ') {
            word_start = true;
            continue;
        }
        if (!word_start && is_upper(c) && i > 0) {
            const char before = key[i - 1];
            const bool after_lower = is_lower(before) || is_digit(before);
            // In "HTTPServer" the S opens a word, since P is before it and e after it; the P does
            // not, since S is next.
            const bool ends_capitals = is_upper(before) && i + 1 < key.size() && is_lower(key[i + 1]);
            if (after_lower || ends_capitals) word_start = true;
        }
        // Testing the output keeps leading separators from adding a space.
        if (word_start && !out.empty()) out += ' ';
        out += word_start ? to_upper(c) : to_lower(c);
        word_start = false;
    }
    return out;
}

} // namespace eng
