#pragma once

// What a recording fake was asked to do, in order: each call's name and its arguments.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.hpp"

namespace qv::test {

struct Call {
    std::string name;
    eng::Array args;
};

class CallLog {
public:
    void record(std::string name, eng::Array args = {}) { _calls.push_back({std::move(name), std::move(args)}); }
    const std::vector<Call>& all() const { return _calls; }
    size_t count(std::string_view name) const {
        size_t n = 0;
        for (const Call& c : _calls) n += c.name == name;
        return n;
    }
    bool called(std::string_view name) const { return count(name) > 0; }
    // Arguments of the latest call of that name; an empty list when there was none.
    eng::Array last_args(std::string_view name) const {
        for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
            if (it->name == name) return it->args;
        return {};
    }
    // "start_dialog", "update_hud_values", ...: the names in call order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : _calls) out.push_back(c.name);
        return out;
    }
    void clear() { _calls.clear(); }

private:
    std::vector<Call> _calls;
};

} // namespace qv::test
