#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/rect2.hpp"

namespace eng {

// A hashed uniform grid over 64-bit cell keys, so a shape parked ten million pixels away costs
// the same as one in the room. Boxes that span too many cells go on a short list every query
// walks instead, and a query that would walk too many cells scans the entries directly; either
// way no box, however large or far, makes a step slow. Entries are small integer handles.
class HashGrid2D {
public:
    explicit HashGrid2D(double cell_size = 64.0);

    // Sets or moves an entry's box; a box that is not finite takes it out of every query.
    void set(uint32_t handle, const Rect2& box);
    void remove(uint32_t handle);
    bool contains(uint32_t handle) const { return handle < _entries.size() && _entries[handle].live; }

    // Calls fn(handle) once for every entry whose box touches `box` (borders included), in no
    // particular order; callers sort when order matters.
    template <class F>
    void query(const Rect2& box, F&& fn);

    size_t cell_count() const { return _cells_used; }
    size_t large_count() const { return _large.size(); }

    static constexpr int64_t MAX_CELLS_PER_ENTRY = 64;
    static constexpr int64_t MAX_CELLS_PER_QUERY = 256;
    static constexpr size_t MAX_IDLE_CELLS = 1 << 16;

private:
    struct Range {
        int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        int64_t count() const { return (x1 - x0 + 1) * (y1 - y0 + 1); }
        bool operator==(const Range&) const = default;
    };
    struct Entry {
        Rect2 box;
        Range range;
        uint32_t stamp = 0;
        bool live = false;
        bool large = false;
        bool placed = false; // false for boxes that are not finite
    };
    // One cell of the table: its first few handles are kept in place, so a query reads one line
    // of memory per cell; a crowded cell spills over into `more`.
    struct alignas(64) Cell {
        static constexpr size_t NEAR = 6;
        uint64_t key = 0;
        bool used = false;
        uint8_t near_count = 0;
        uint32_t near[NEAR] = {};
        std::vector<uint32_t> more;

        size_t size() const { return near_count + more.size(); }
        void add(uint32_t handle);
        void remove(uint32_t handle);
        template <class F>
        void each(F&& fn) const {
            for (uint8_t i = 0; i < near_count; ++i) fn(near[i]);
            for (uint32_t h : more) fn(h);
        }
    };

    Range _range_of(const Rect2& box) const;
    static uint64_t _key(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }
    static size_t _hash(uint64_t k) {
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return size_t(k);
    }
    // The cell with that key, or null.
    Cell* _find(uint64_t key);
    // The cell with that key, made if new.
    Cell& _cell(uint64_t key);
    // Builds the table again at `capacity` slots, leaving out empty cells when `drop_empty`.
    void _rehash(size_t capacity, bool drop_empty);
    void _unplace(uint32_t handle);
    void _place(uint32_t handle);

    double _inv_cell;
    std::vector<Entry> _entries;
    // Open addressing, a power of two in size, at most half full. Cells are never taken out one
    // by one (empty ones stay for the next mover), only swept all at once.
    std::vector<Cell> _table;
    size_t _cells_used = 0;
    size_t _cells_after_sweep = 0;
    std::vector<uint32_t> _large;
    uint32_t _stamp = 0;
};

template <class F>
void HashGrid2D::query(const Rect2& box, F&& fn) {
    if (++_stamp == 0) {
        for (Entry& e : _entries) e.stamp = 0;
        _stamp = 1;
    }
    auto visit = [&](uint32_t h) {
        Entry& e = _entries[h];
        if (e.stamp == _stamp) return;
        e.stamp = _stamp;
        if (e.box.intersects(box, true)) fn(h);
    };
    Range r = _range_of(box);
    if (r.count() <= 0) return;
    if (r.count() > MAX_CELLS_PER_QUERY) {
        for (uint32_t h = 0; h < _entries.size(); ++h)
            if (_entries[h].live && _entries[h].placed) visit(h);
        return;
    }
    for (uint32_t h : _large) visit(h);
    for (int64_t x = r.x0; x <= r.x1; ++x)
        for (int64_t y = r.y0; y <= r.y1; ++y)
            if (Cell* cell = _find(_key(x, y))) cell->each(visit);
}

} // namespace eng
