#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string_view>

namespace qv::kit {

// The states a rule of the kit applies in, written where the rule is: {"idle", "walk"}.
// ANY_STATE (the empty set) stands for every state.
class StateSet {
public:
    static constexpr size_t MAX = 8;

    constexpr StateSet() = default;
    constexpr StateSet(std::initializer_list<std::string_view> names) {
        for (std::string_view n : names)
            if (_count < MAX) _names[_count++] = n;
    }

    constexpr bool is_any() const { return _count == 0; }
    constexpr bool contains(std::string_view state) const {
        if (_count == 0) return true;
        for (size_t i = 0; i < _count; ++i)
            if (_names[i] == state) return true;
        return false;
    }

private:
    std::array<std::string_view, MAX> _names{};
    size_t _count = 0;
};

inline constexpr StateSet ANY_STATE{};

} // namespace qv::kit
