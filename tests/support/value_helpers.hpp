#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/value.hpp"

namespace eng {

constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();

// A dictionary's keys as text, in its stored order: order is what most tests check.
inline std::vector<std::string> key_texts(const Dictionary& d) {
    std::vector<std::string> out;
    for (const auto& [k, v] : d) out.push_back(k.to_string());
    return out;
}

} // namespace eng
