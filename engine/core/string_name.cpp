#include "engine/core/string_name.hpp"

#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace eng {
namespace {

// About as many names as a start brings (3,200 with the demo room): the table starts at twice
// that, so a start never grows it.
constexpr size_t FIRST_SLOTS = 8192;

// Names are short: eight bytes a step, each mixed in with a multiply, beats a general hash.
size_t name_hash(std::string_view text) {
    constexpr uint64_t K = 0x9E3779B97F4A7C15ULL;
    uint64_t h = text.size() * K;
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, text.data() + i, 8);
        h = (h ^ w) * K;
        h ^= h >> 29;
    }
    uint64_t tail = 0;
    for (size_t k = 0; i + k < text.size(); ++k) tail |= uint64_t(static_cast<unsigned char>(text[i + k])) << (8 * k);
    h = (h ^ tail) * K;
    return size_t(h ^ (h >> 32));
}

// Names are looked up far more often than added. Open addressing over a power-of-two table,
// each slot keeping its name's hash, so a look-up is one hash, a mask and, nearly always, one
// comparison. The texts live in a deque, whose elements never move.
struct Interner {
    struct Slot {
        size_t hash = 0;
        const std::string* name = nullptr;
    };
    std::deque<std::string> texts;
    std::vector<Slot> slots;
    size_t used = 0;
    const std::string* empty;

    Interner() : slots(FIRST_SLOTS) { empty = &intern(std::string_view()); }

    const std::string& intern(std::string_view text) {
        const size_t h = name_hash(text);
        size_t mask = slots.size() - 1;
        for (size_t i = h & mask;; i = (i + 1) & mask) {
            Slot& slot = slots[i];
            if (!slot.name) break;
            if (slot.hash == h && *slot.name == text) return *slot.name;
        }
        // Kept at most half full, so probes stay short.
        if ((used + 1) * 2 > slots.size()) {
            std::vector<Slot> old(slots.size() * 2);
            old.swap(slots);
            mask = slots.size() - 1;
            for (const Slot& o : old)
                if (o.name) {
                    size_t j = o.hash & mask;
                    while (slots[j].name) j = (j + 1) & mask;
                    slots[j] = o;
                }
        }
        const std::string* added = &texts.emplace_back(text);
        size_t i = h & mask;
        while (slots[i].name) i = (i + 1) & mask;
        slots[i] = {h, added};
        ++used;
        return *added;
    }
};

Interner& interner() {
    static Interner i;
    return i;
}

} // namespace

StringName::StringName() : _entry(interner().empty) {}

StringName::StringName(std::string_view text) : _entry(&interner().intern(text)) {}

} // namespace eng
