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
    return i - int64_t(v < double(i));
}
} // namespace

HashGrid2D::HashGrid2D(double cell_size) : _inv_cell(1.0 / (cell_size > 0.0 ? cell_size : 64.0)) {}

HashGrid2D::Range HashGrid2D::_range_of(const Rect2& box) const {
    Vector2 e = box.end();
    if (!std::isfinite(box.position.x) || !std::isfinite(box.position.y) || !std::isfinite(e.x) || !std::isfinite(e.y))
        return {};
    return {cell_of(box.position.x * _inv_cell), cell_of(box.position.y * _inv_cell), cell_of(e.x * _inv_cell),
            cell_of(e.y * _inv_cell)};
}

void HashGrid2D::set(uint32_t handle, const Rect2& box) {
    if (handle >= _entries.size()) _entries.resize(handle + 1);
    Entry& e = _entries[handle];
    Range r = _range_of(box);
    e.box = box;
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

void HashGrid2D::_place(uint32_t handle) {
    Entry& e = _entries[handle];
    e.large = e.range.count() > MAX_CELLS_PER_ENTRY;
    if (e.large) {
        _large.push_back(handle);
        return;
    }
    for (int64_t x = e.range.x0; x <= e.range.x1; ++x)
        for (int64_t y = e.range.y0; y <= e.range.y1; ++y) _cells[_key(x, y)].push_back(handle);
}

void HashGrid2D::_unplace(uint32_t handle) {
    Entry& e = _entries[handle];
    if (!e.placed) return;
    e.placed = false;
    if (e.large) {
        std::erase(_large, handle);
        return;
    }
    for (int64_t x = e.range.x0; x <= e.range.x1; ++x) {
        for (int64_t y = e.range.y0; y <= e.range.y1; ++y) {
            auto it = _cells.find(_key(x, y));
            if (it == _cells.end()) continue;
            auto& v = it->second;
            auto pos = std::find(v.begin(), v.end(), handle);
            if (pos != v.end()) {
                *pos = v.back();
                v.pop_back();
            }
        }
    }
    // Empty cells stay for the next mover through them; a long trip across a huge world is
    // swept up now and then.
    if (_cells.size() > MAX_IDLE_CELLS) std::erase_if(_cells, [](const auto& kv) { return kv.second.empty(); });
}

} // namespace eng
