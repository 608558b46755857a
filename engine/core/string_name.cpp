#include "engine/core/string_name.hpp"

#include <unordered_set>

namespace eng {
namespace {

// Names are looked up far more often than added: a look-up by view builds no string.
struct ViewHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
};

// About as many names as a start brings (3,200 with the demo room), so it grows the
// table without rehashing it over and over; small enough to stay in the cache.
constexpr size_t EXPECTED_NAMES = 4096;

struct Interner {
    std::unordered_set<std::string, ViewHash, std::equal_to<>> names;
    const std::string* empty;
    Interner() {
        names.reserve(EXPECTED_NAMES);
        empty = &*names.emplace().first;
    }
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
    auto found = set.find(text);
    _entry = found != set.end() ? &*found : &*set.emplace(text).first;
}

} // namespace eng
