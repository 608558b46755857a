#include "engine/core/string_name.hpp"

#include <unordered_set>

namespace eng {
namespace {

struct Interner {
    std::unordered_set<std::string> names;
    const std::string* empty;
    Interner() { empty = &*names.emplace().first; }
};

Interner& interner() {
    static Interner i;
    return i;
}

} // namespace

StringName::StringName() : _entry(interner().empty) {}

StringName::StringName(std::string_view text) {
    auto& set = interner().names;
    // Node-based set: element addresses stay put when it rehashes.
    _entry = &*set.emplace(text).first;
}

} // namespace eng
