#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/value.hpp"

namespace eng {

// Fills placeholders in a text that may come from content or a translation, so it is read as
// data and never handed to printf. Values are taken in order; only these placeholders fill:
//   %s    the value as text
//   %d    a whole number (reals truncate toward zero, texts give their leading number)
//   %0Nd  the same, padded with zeros to N digits (N is 1..16; "-" counts in the width)
//   %.Nf  a real with N decimals (N is 0..10)
//   %%    a percent sign (takes no value)
// Anything else passes through as written, and takes no value: "%n", "%x", "%5d", "%99999d",
// "%.999f", a lone "%". A placeholder with no value left stays as written, so a short argument
// list shows in the text instead of vanishing; values left over are ignored. The output is the
// text plus the values' own lengths plus a bounded width per placeholder.
std::string format_text(std::string_view fmt, std::span<const Value> args);

inline std::string format_text(std::string_view fmt, std::initializer_list<Value> args) {
    return format_text(fmt, std::span<const Value>(args.begin(), args.size()));
}

} // namespace eng
