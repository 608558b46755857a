#include "engine/core/string_name.hpp"

#include <unordered_set>

namespace eng {
namespace {

// Looked up by view: most names already exist, and building a string for each look-up costs an
// allocation.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};

struct Interner {
    std::unordered_set<std::string, ViewHash, std::equal_to<>> names;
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
    auto it = set.find(text);
    _entry = it != set.end() ? &*it : &*set.emplace(text).first;
}

} // namespace eng
