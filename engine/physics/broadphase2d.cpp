/*
 * Files boxes into the cells of a hashed grid, so that a query looks only at handles near its box.
 * A box becomes a range of cell coordinates, and each cell in that range lists the handle, unless
 * the range is too big and the handle goes on one shared list. Moving an entry takes it out by its
 * stored range before the new one is written, so range and cell contents must agree. Table slots
 * are found by linear probing, and cells left empty stay until a sweep rebuilds the table.
 */
#include "engine/physics/broadphase2d.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {
// Cells beyond this are folded onto the border, which keeps keys in 32 bits a side and counts
// far from overflow; anything that far out shares a few crowded cells, which is fine.
constexpr double CELL_LIMIT = double(1 << 30);

// Truncation corrected towards minus infinity; the clamp keeps the cast defined.
int64_t cell_of(double v) {
    v = std::clamp(v, -CELL_LIMIT, CELL_LIMIT);
    auto i = int64_t(v);
    // The cast rounds towards zero, so -0.5 gives 0 and the comparison takes off 1 to reach cell
    // -1; -2.0 is already whole and stays -2.
    return i - int64_t(v < double(i));
}
} // namespace

HashGrid2D::HashGrid2D(double cell_size) : _inv_cell(1.0 / (cell_size > 0.0 ? cell_size : 64.0)) {}

HashGrid2D::Range HashGrid2D::_range_of(const Rect2& box) const {
    Vector2 e = box.end();
    if (!std::isfinite(box.position.x) || !std::isfinite(box.position.y) || !std::isfinite(e.x) || !std::isfinite(e.y))
        return {};
    // The end cell is included: with 64 px cells, a 64 px box at the origin covers cells 0 to 1 on
    // each axis, four in all.
    return {cell_of(box.position.x * _inv_cell), cell_of(box.position.y * _inv_cell), cell_of(e.x * _inv_cell),
            cell_of(e.y * _inv_cell)};
}

void HashGrid2D::set(uint32_t handle, const Rect2& box) {
    if (handle >= _entries.size()) _entries.resize(handle + 1);
    Entry& e = _entries[handle];
    Range r = _range_of(box);
    e.box = box;
    // The box is stored before this return, because queries test the exact box even when its cells
    // stay the same.
    if (e.live && e.placed && r == e.range) return;
    if (e.live) _unplace(handle);
    e.live = true;
    e.range = r;
    e.placed = r.count() > 0;
    if (e.placed) _place(handle);
}

void HashGrid2D::remove(uint32_t handle) {
    if (!contains(handle)) return;
    _unplace(handle);
    _entries[handle] = Entry();
}

void HashGrid2D::Cell::add(uint32_t handle) {
    if (near_count < NEAR) near[near_count++] = handle;
    else more.push_back(handle);
}

void HashGrid2D::Cell::remove(uint32_t handle) {
    for (uint8_t i = 0; i < near_count; ++i) {
        if (near[i] != handle) continue;
        // Refilling from the spill keeps `near` full for as long as `more` holds anything.
        if (!more.empty()) {
            near[i] = more.back();
            more.pop_back();
        } else {
            near[i] = near[--near_count];
        }
        return;
    }
    auto pos = std::find(more.begin(), more.end(), handle);
    if (pos == more.end()) return;
    *pos = more.back();
    more.pop_back();
}

HashGrid2D::Cell* HashGrid2D::_find(uint64_t key) {
    if (_table.empty()) return nullptr;
    size_t mask = _table.size() - 1;
    for (size_t i = _hash(key) & mask;; i = (i + 1) & mask) {
        Cell& c = _table[i];
        if (!c.used) return nullptr;
        if (c.key == key) return &c;
    }
}

HashGrid2D::Cell& HashGrid2D::_cell(uint64_t key) {
    // Growing before the table passes half full guarantees a free slot, which is what ends the
    // probe loops. With 64 slots, the 33rd cell doubles it. Growth moves the cells, so a returned
    // reference lasts only until the next call.
    if ((_cells_used + 1) * 2 > _table.size()) _rehash(std::max<size_t>(64, _table.size() * 2), false);
    size_t mask = _table.size() - 1;
    for (size_t i = _hash(key) & mask;; i = (i + 1) & mask) {
        Cell& c = _table[i];
        if (c.used && c.key == key) return c;
        if (c.used) continue;
        c.used = true;
        c.key = key;
        ++_cells_used;
        return c;
    }
}

void HashGrid2D::_rehash(size_t capacity, bool drop_empty) {
    std::vector<Cell> old;
    std::swap(old, _table);
    _table.resize(capacity);
    _cells_used = 0;
    size_t mask = capacity - 1;
    for (Cell& c : old) {
        if (!c.used || (drop_empty && c.size() == 0)) continue;
        size_t i = _hash(c.key) & mask;
        while (_table[i].used) i = (i + 1) & mask;
        _table[i] = std::move(c);
        ++_cells_used;
    }
}

void HashGrid2D::_place(uint32_t handle) {
    Entry& e = _entries[handle];
    e.large = e.range.count() > MAX_CELLS_PER_ENTRY;
    if (e.large) {
        _large.push_back(handle);
        return;
    }
    for (int64_t x = e.range.x0; x <= e.range.x1; ++x)
        for (int64_t y = e.range.y0; y <= e.range.y1; ++y) _cell(_key(x, y)).add(handle);
}

void HashGrid2D::_unplace(uint32_t handle) {
    Entry& e = _entries[handle];
    if (!e.placed) return;
    e.placed = false;
    if (e.large) {
        std::erase(_large, handle);
        return;
    }
    for (int64_t x = e.range.x0; x <= e.range.x1; ++x)
        for (int64_t y = e.range.y0; y <= e.range.y1; ++y)
            if (Cell* c = _find(_key(x, y))) c->remove(handle);
    // Empty cells stay for the next mover through them; a long trip across a huge world is swept
    // up now and then, once the table has grown well past what was left at the last sweep.
    if (_cells_used > MAX_IDLE_CELLS && _cells_used > 2 * _cells_after_sweep) {
        size_t live = 0;
        for (const Cell& c : _table) live += c.used && c.size() > 0;
        // The spare 2 leaves room for one more cell without growing: 31 live cells fit 64 slots,
        // 32 need 128.
        size_t capacity = 64;
        while (capacity < live * 2 + 2) capacity *= 2;
        _rehash(capacity, true);
        _cells_after_sweep = _cells_used;
    }
}

} // namespace eng
