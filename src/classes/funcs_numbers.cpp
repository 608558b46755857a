/*
 * Clamps, scales and rewrites numbers in functions that keep no state between calls.
 */
#include "src/classes/funcs_numbers.hpp"

#include <algorithm>

#include "engine/core/log.hpp"

namespace qv {

namespace {
// 19 binary digits read as decimal are at most 1111111111111111111, which still fits 64 bits.
constexpr int64_t DEC2BIN_LIMIT = int64_t(1) << 19;
} // namespace

double FuncsNumbers::add_value(double add_val, double val, double val_max) {
    // Only the top is bounded: a negative add_val can take the result below zero.
    return std::min(val + add_val, val_max);
}

double FuncsNumbers::decrease_value(double minus_val, double val, double minimum) {
    return std::max(val - minus_val, minimum);
}

double FuncsNumbers::get_percentage(double val, double val_max) {
    if (val_max == 0.0) return 0.0;
    return val * (100.0 / val_max);
}

int64_t FuncsNumbers::dec2bin(int64_t decimal_value) {
    if (decimal_value < 0 || decimal_value >= DEC2BIN_LIMIT) {
        eng::log_error(eng::cat("FuncsNumbers.dec2bin: ", decimal_value, " has no decimal-digit form that fits"));
        return -1;
    }
    int64_t out = 0;
    // Runs from the highest bit down; leading zeros leave `out` at 0, so 5 ends with 1, 10, 101.
    for (int bit = 18; bit >= 0; --bit) out = out * 10 + ((decimal_value >> bit) & 1);
    return out;
}

} // namespace qv
