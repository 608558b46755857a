#pragma once

#include <cstdint>
#include <functional>

namespace eng {

// A generation-checked handle: slot index in the low 32 bits, the slot's generation in the high
// 32 bits. A freed object's id never resolves again, even after its slot is reused.
struct ObjectID {
    uint64_t id = 0;

    constexpr ObjectID() = default;
    constexpr explicit ObjectID(uint64_t raw) : id(raw) {}

    constexpr bool is_null() const { return id == 0; }
    constexpr explicit operator bool() const { return id != 0; }
    constexpr bool operator==(const ObjectID&) const = default;
    constexpr bool operator<(const ObjectID& o) const { return id < o.id; }
    constexpr uint32_t slot() const { return uint32_t(id & 0xffffffffu); }
    constexpr uint32_t generation() const { return uint32_t(id >> 32); }
};

} // namespace eng

template <>
struct std::hash<eng::ObjectID> {
    size_t operator()(const eng::ObjectID& o) const { return std::hash<uint64_t>()(o.id); }
};
