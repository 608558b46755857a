#pragma once

#include <cstdint>

namespace qv {

// Small number helpers shared by the HUD, pickups and bosses.
class FuncsNumbers {
public:
    // val + add_val, at most val_max.
    static double add_value(double add_val, double val, double val_max);
    // val - minus_val, at least minimum.
    static double decrease_value(double minus_val, double val, double minimum = 0.0);
    // val as a percentage of val_max; 0 for a zero maximum rather than an infinity that a
    // threshold test would then misread.
    static double get_percentage(double val = 1.0, double val_max = 1.0);
    // The bits of the value written as decimal digits (5 -> 101). Only values from 0 to 2^19 - 1
    // have an answer that fits; any other value is logged and gives -1.
    static int64_t dec2bin(int64_t decimal_value);
};

} // namespace qv
