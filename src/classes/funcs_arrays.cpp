/*
 * Builds new lists and numbers from the caller's lists and text, which stay unchanged. The seeded
 * shuffle is a chain: next_code_point reads one character, string_to_seed folds the characters
 * into a number, and shuffle_array_with_seed starts its own generator from it. A change in any
 * link deals another order for the same text.
 */
#include "src/classes/funcs_arrays.hpp"

#include <cstdint>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"

namespace qv {

namespace {

constexpr int64_t SEED_MODULUS = 2147483647;

} // namespace

// `i` must be below the text's size. Every path moves it by at least one byte, which is what ends
// the loop in string_to_seed.
uint32_t FuncsArrays::next_code_point(std::string_view s, size_t& i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    size_t len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return b0;
    }
    uint32_t cp = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b >> 6) != 0x2) {
            ++i;
            return b0;
        }
        // Each continuation byte adds six bits: C3 B1 gives 3, then 3 * 64 + 49 = 241.
        cp = (cp << 6) | (b & 0x3F);
    }
    i += len;
    return cp;
}

eng::Array FuncsArrays::get_array_unique(const eng::Array& list) {
    eng::Array out;
    for (const eng::Value& v : list)
        if (!out.has(v)) out.push_back(v);
    return out;
}

int64_t FuncsArrays::get_new_position_on_array(const eng::Array& list, int64_t current_pos,
                                               std::string_view direction) {
    const auto last = static_cast<int64_t>(list.size()) - 1;
    int64_t pos = 0;
    // A position from data may be anything: step only where the step cannot overflow.
    if (direction == "next") pos = current_pos == last ? 0 : current_pos == INT64_MAX ? -1 : current_pos + 1;
    else if (direction == "prev") pos = current_pos == 0 ? last : current_pos == INT64_MIN ? -1 : current_pos - 1;
    // With an empty list `last` is -1, so 0 comes back although no element has that index.
    if (pos < 0 || pos > last) {
        eng::log_debug("la nueva posicion sobrepasa index del array, regresamos 0");
        pos = 0;
    }
    return pos;
}

eng::Array FuncsArrays::shuffle_array_with_seed(const eng::Array& list, std::string_view seed_string) {
    eng::Array out = list.duplicate();
    eng::Random rng(static_cast<uint64_t>(string_to_seed(seed_string)));
    // One draw per element, from 0 to i; the number and ranges of the draws are part of the dealt
    // order.
    for (size_t i = 0; i < out.size(); ++i) {
        const auto j = static_cast<size_t>(rng.randi_range(0, static_cast<int64_t>(i)));
        std::swap(out[i], out[j]);
    }
    return out;
}

int64_t FuncsArrays::string_to_seed(std::string_view text) {
    int64_t h = 0;
    // "ab" gives 97, then 97 * 31 + 98 = 3105. The remainder at each step keeps h below 2^31, so
    // the product cannot overflow.
    for (size_t i = 0; i < text.size();) h = (h * 31 + next_code_point(text, i)) % SEED_MODULUS;
    return h;
}

eng::Array FuncsArrays::get_flags(std::string_view string_bin) {
    eng::Array out;
    for (auto it = string_bin.rbegin(); it != string_bin.rend(); ++it) {
        if (*it == '*') continue;
        out.push_back(*it >= '1' && *it <= '9');
    }
    return out;
}

} // namespace qv
