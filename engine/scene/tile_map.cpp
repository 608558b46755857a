/*
 * Keeps a sparse grid of tiles, draws the part in view, hands the tiles' shapes to physics and
 * reads or writes the cells as data. Cells sit in a map ordered by row and then column, which the
 * range walk, the used rectangle and the bulk load all rely on. Drawing and shape collection
 * follow one path: a rectangle is taken into local space, widened, turned into a cell range by
 * _cell_range and walked by _each_cell_in. Setters that alter something end in _changed(), which
 * raises the version that get_collision_version() compares. Cell data is parsed and checked as a
 * whole before it replaces the cells.
 */
#include "engine/scene/tile_map.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/scene/viewport.hpp"

namespace eng {

ENG_REGISTER_CLASS(TileMap);

namespace {

// Coordinates come from content and game code; keeping them well inside int keeps every
// neighbour and range computation free of overflow.
constexpr int MAX_CELL_COORD = 1 << 24;
// A cell stores its autotile coordinate as two int16_t, so larger values are refused before the
// narrowing casts.
constexpr int MAX_AUTOTILE_COORD = std::numeric_limits<int16_t>::max();
// Fits an int, so the casts from int64_t in read_spec lose nothing.
constexpr int64_t MAX_TILE_ID = (int64_t(1) << 30) - 1;

// Shortens long values for messages: 45 characters plus "..." make 48 at most.
std::string quote(const Value& v) {
    std::string text = to_json(v);
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

// Returns false so that a parser can set its message and leave in one statement. An empty `where`
// gives the message without a place in front.
bool fail(std::string& error, const std::string& where, const std::string& what) {
    error = where.empty() ? what : cat(where, ": ", what);
    return false;
}

// Takes a number only when it is finite and has no fraction: 3.0 passes, 3.5 does not. The limit
// lies just under 2^53, up to which a double holds every whole number exactly, so the cast to
// int64_t is exact. `out` is untouched on failure.
bool read_whole(const Value& v, int64_t& out) {
    if (!v.is_num()) return false;
    double d = v.to_real();
    if (!std::isfinite(d) || d != std::trunc(d) || std::abs(d) > 9.0e15) return false;
    out = int64_t(d);
    return true;
}

// Accepts a Vector2 or a two-element array. When the second number is bad, x has already been
// written, so callers must not use the outputs after a false return.
bool read_pair(const Value& v, int64_t& x, int64_t& y) {
    if (v.type() == ValueType::VECTOR2) {
        Vector2 p = v.to_vector2();
        return read_whole(Value(p.x), x) && read_whole(Value(p.y), y);
    }
    const Array* a = v.as_array();
    return a && a->size() == 2 && read_whole((*a)[0], x) && read_whole((*a)[1], y);
}

bool in_cell_range(int64_t v) { return v >= -MAX_CELL_COORD && v <= MAX_CELL_COORD; }

// Logs the refusal itself, with `what` naming the calling method, so the caller only has to
// return.
bool valid_cell(int x, int y, const char* what) {
    if (in_cell_range(x) && in_cell_range(y)) return true;
    log_error(cat("TileMap ", what, ": cell (", x, ", ", y, ") is outside +-", MAX_CELL_COORD));
    return false;
}

// Floors to a cell coordinate without ever casting a value that an int cannot hold. The
// comparisons are negated so that NaN, which fails every comparison, takes the first return. That
// result lies one cell outside the range, so valid_cell refuses it and _cell_range clamps it.
int floor_to_int(double v) {
    if (!(v > -double(MAX_CELL_COORD))) return -MAX_CELL_COORD - 1;
    if (!(v < double(MAX_CELL_COORD))) return MAX_CELL_COORD + 1;
    return int(std::floor(v));
}

// The box around a rectangle's four corners after a transform.
Rect2 transformed_bounds(const Transform2D& t, const Rect2& r) {
    // All four corners are needed because a rotation can make any of them the outermost one.
    Vector2 c[4] = {t.xform(r.position), t.xform(Vector2(r.end().x, r.position.y)), t.xform(r.end()),
                    t.xform(Vector2(r.position.x, r.end().y))};
    // Starts as an empty box on a corner, not at the origin, which would otherwise be pulled into
    // the bounds.
    Rect2 out(c[0], Vector2());
    for (const Vector2& p : c) out = out.expand(p);
    return out;
}

// The largest distance of any edge from the origin along one axis. A rectangle at (-4, 2) with
// size (10, 3) ends at (6, 5), so the answer is 6.
double farthest(const Rect2& r) {
    return std::max({std::abs(r.position.x), std::abs(r.position.y), std::abs(r.end().x), std::abs(r.end().y)});
}

// Hashes the tile's name, or its id as text when it has no name, into one of 360 hues. The same
// tile thus keeps its colour from frame to frame with nothing stored.
Color placeholder_color(int tile, const std::string& name) {
    uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : name.empty() ? std::to_string(tile) : name) h = (h ^ c) * 1099511628211ULL;
    return Color::from_hsv(double(h % 360) / 360.0, 0.45, 0.75, 1.0);
}

} // namespace

TileMap::TileMap() = default;
TileMap::~TileMap() = default;

void TileMap::bind_members(ClassBinder<TileMap>& b) {
    b.property("tile_set", &TileMap::get_tileset, &TileMap::set_tileset);
    // Null passes, since a map may be without a tile set; any other value must be an object that
    // really is a TileSet.
    b.property_check("tile_set", [](const Value& v, std::string& error) {
        if (v.is_nil() || dynamic_cast<TileSet*>(v.to_object())) return true;
        error = cat("expected a TileSet ({\"$res\": id}, {\"$load\": path} or null), got ", quote(v));
        return false;
    });
    b.property("cell_size", &TileMap::get_cell_size, &TileMap::set_cell_size);
    b.property_check("cell_size", [](const Value& v, std::string& error) {
        Vector2 s = v.to_vector2();
        if (s.x > 0 && s.y > 0) return true;
        error = cat("the cell size must be positive, got ", s);
        return false;
    });
    b.property("collision_layer", &TileMap::get_collision_layer, &TileMap::set_collision_layer);
    b.property("collision_mask", &TileMap::get_collision_mask, &TileMap::set_collision_mask);
    b.property("collision_friction", &TileMap::get_collision_friction, &TileMap::set_collision_friction);
    b.property("collision_bounce", &TileMap::get_collision_bounce, &TileMap::set_collision_bounce);
    // Last, so a copy made through the properties has its tile set before its cells.
    b.property("cells", &TileMap::get_cells_data, &TileMap::set_cells_data);
    // Runs the same parser as set_cells_data, so a value this check accepts is also accepted by
    // the setter.
    b.property_check("cells", &TileMap::check_cells_data);

    b.method("set_cell", &TileMap::set_cell, {false, false, false, Vector2()});
    b.method("set_cellv", &TileMap::set_cellv, {false, false, false, Vector2()});
    b.method("get_cell", &TileMap::get_cell);
    b.method("get_cellv", &TileMap::get_cellv);
    b.method("get_cell_autotile_coord", &TileMap::get_cell_autotile_coord);
    b.method("is_cell_x_flipped", &TileMap::is_cell_x_flipped);
    b.method("is_cell_y_flipped", &TileMap::is_cell_y_flipped);
    b.method("is_cell_transposed", &TileMap::is_cell_transposed);
    b.method("clear", &TileMap::clear);
    b.method("get_used_cells", &TileMap::get_used_cells);
    b.method("get_used_cells_by_id", &TileMap::get_used_cells_by_id);
    b.method("get_used_rect", &TileMap::get_used_rect);
    b.method("world_to_map", &TileMap::world_to_map);
    b.method("map_to_world", &TileMap::map_to_world);
    b.method("get_collision_layer_bit", &TileMap::get_collision_layer_bit);
    b.method("set_collision_layer_bit", &TileMap::set_collision_layer_bit);
    b.method("get_collision_mask_bit", &TileMap::get_collision_mask_bit);
    b.method("set_collision_mask_bit", &TileMap::set_collision_mask_bit);
    b.signal("settings_changed");
}

// The version goes up before the signal, so a listener that asks for the collision version during
// the signal already sees the change.
void TileMap::_changed() {
    ++_version;
    emit_signal("settings_changed");
}

// Edits inside the tile set count as changes of the map, because its drawing and its shapes come
// from there.
void TileMap::_on_tile_set_changed() { _changed(); }

// ---------------------------------------------------------------- settings

void TileMap::set_tileset(const Ref<TileSet>& tile_set) {
    // Setting the same tile set again must not reconnect the signal or report a change.
    if (tile_set == _tile_set) return;
    Callable on_changed = callable_mp(this, &TileMap::_on_tile_set_changed);
    // The old set may live on in other maps. Without the disconnect its later edits would still be
    // reported as changes of this one.
    if (_tile_set && _tile_set->is_connected("changed", on_changed)) _tile_set->disconnect("changed", on_changed);
    _tile_set = tile_set;
    if (_tile_set) _tile_set->connect("changed", on_changed);
    _changed();
}

void TileMap::set_cell_size(Vector2 size) {
    // Written as a negated test so that NaN is refused too. world_to_map and _cell_range divide by
    // this size, so it has to stay positive and finite.
    if (!(size.x > 0 && size.y > 0) || !std::isfinite(size.x) || !std::isfinite(size.y))
        return log_error(cat("TileMap '", get_name(), "': the cell size must be positive, got ", size));
    if (size == _cell_size) return;
    _cell_size = size;
    _changed();
}

void TileMap::set_collision_layer(uint32_t layer) {
    // An unchanged value returns early here and in the setters below, so the version does not rise
    // and listeners are not called for nothing.
    if (layer == _collision_layer) return;
    _collision_layer = layer;
    _changed();
}

void TileMap::set_collision_mask(uint32_t mask) {
    if (mask == _collision_mask) return;
    _collision_mask = mask;
    _changed();
}

bool TileMap::get_collision_layer_bit(int bit) const {
    if (bit < 0 || bit > 31) {
        log_error(cat("TileMap '", get_name(), "': collision layer bit ", bit, " is outside 0..31"));
        return false;
    }
    // The range check above has to come first: shifting a 32-bit value by 32 or more, or by a
    // negative count, is undefined.
    return (_collision_layer >> bit) & 1u;
}

void TileMap::set_collision_layer_bit(int bit, bool value) {
    if (bit < 0 || bit > 31) return log_error(cat("TileMap '", get_name(), "': collision layer bit ", bit, " is outside 0..31"));
    // Goes through the whole-mask setter, so setting a bit that already has this value reports no
    // change. The 1u keeps the shift unsigned, which bit 31 needs. With layer 5 (binary 101),
    // clearing bit 2 gives 1.
    set_collision_layer(value ? (_collision_layer | (1u << bit)) : (_collision_layer & ~(1u << bit)));
}

bool TileMap::get_collision_mask_bit(int bit) const {
    if (bit < 0 || bit > 31) {
        log_error(cat("TileMap '", get_name(), "': collision mask bit ", bit, " is outside 0..31"));
        return false;
    }
    return (_collision_mask >> bit) & 1u;
}

void TileMap::set_collision_mask_bit(int bit, bool value) {
    if (bit < 0 || bit > 31) return log_error(cat("TileMap '", get_name(), "': collision mask bit ", bit, " is outside 0..31"));
    set_collision_mask(value ? (_collision_mask | (1u << bit)) : (_collision_mask & ~(1u << bit)));
}

void TileMap::set_collision_friction(double friction) {
    // The negated comparison refuses NaN as well as negative numbers.
    if (!(friction >= 0)) return log_error(cat("TileMap '", get_name(), "': friction ", friction, " is negative"));
    if (friction == _friction) return;
    _friction = friction;
    _changed();
}

void TileMap::set_collision_bounce(double bounce) {
    if (!(bounce >= 0)) return log_error(cat("TileMap '", get_name(), "': bounce ", bounce, " is negative"));
    if (bounce == _bounce) return;
    _bounce = bounce;
    _changed();
}

// ---------------------------------------------------------------- cells

const TileMap::Cell* TileMap::_find(int x, int y) const {
    // The key is built row first, {y, x}; swapping the two would look up another cell. Coordinates
    // outside the allowed range need no check, as they are simply not found. The pointer is good
    // only until that cell is erased or the map is cleared or replaced.
    auto it = _cells.find(CellKey{y, x});
    return it == _cells.end() ? nullptr : &it->second;
}

void TileMap::set_cell(int x, int y, int tile, bool flip_x, bool flip_y, bool transpose, Vector2 autotile_coord) {
    if (!valid_cell(x, y, "set_cell")) return;
    if (tile == INVALID_CELL) {
        // Erasing a cell that is already empty changes nothing, so it is not reported.
        if (_cells.erase(CellKey{y, x})) _changed();
        return;
    }
    if (tile < 0) return log_error(cat("TileMap '", get_name(), "' set_cell: tile ", tile, " is negative (-1 erases)"));
    // Fractions are floored before the range test, so 2.7 becomes 2 and -0.5 becomes -1, which is
    // refused. The test is negated so that NaN fails it too.
    double ax = std::floor(autotile_coord.x), ay = std::floor(autotile_coord.y);
    if (!(ax >= 0 && ay >= 0 && ax <= MAX_AUTOTILE_COORD && ay <= MAX_AUTOTILE_COORD))
        return log_error(cat("TileMap '", get_name(), "' set_cell: autotile coordinate ", autotile_coord,
                             " is outside 0..", MAX_AUTOTILE_COORD));
    Cell c;
    c.tile = tile;
    c.flip_x = flip_x;
    c.flip_y = flip_y;
    c.transpose = transpose;
    c.autotile_x = int16_t(ax);
    c.autotile_y = int16_t(ay);
    // Finds or creates the entry in one lookup. The comparison has to come before the assignment,
    // because the slot then still holds the old contents.
    Cell& slot = _cells[CellKey{y, x}];
    bool same = slot.tile == c.tile && slot.flip_x == c.flip_x && slot.flip_y == c.flip_y &&
                slot.transpose == c.transpose && slot.autotile_x == c.autotile_x && slot.autotile_y == c.autotile_y;
    slot = c;
    if (!same) _changed();
}

void TileMap::set_cellv(Vector2 cell, int tile, bool flip_x, bool flip_y, bool transpose, Vector2 autotile_coord) {
    // Flooring puts -0.5 in cell -1, as world_to_map does. A NaN or far-off coordinate becomes one
    // outside the range, which set_cell logs and refuses.
    set_cell(floor_to_int(cell.x), floor_to_int(cell.y), tile, flip_x, flip_y, transpose, autotile_coord);
}

int TileMap::get_cell(int x, int y) const {
    const Cell* c = _find(x, y);
    return c ? c->tile : INVALID_CELL;
}

// A coordinate that floor_to_int pushes outside the range reads as an empty cell, without a
// message.
int TileMap::get_cellv(Vector2 cell) const { return get_cell(floor_to_int(cell.x), floor_to_int(cell.y)); }

Vector2 TileMap::get_cell_autotile_coord(int x, int y) const {
    const Cell* c = _find(x, y);
    // (0, 0) is the answer for an empty cell as well as for a cell using the first autotile;
    // get_cell tells the two apart.
    return c ? Vector2(c->autotile_x, c->autotile_y) : Vector2();
}

bool TileMap::is_cell_x_flipped(int x, int y) const {
    const Cell* c = _find(x, y);
    return c && c->flip_x;
}

bool TileMap::is_cell_y_flipped(int x, int y) const {
    const Cell* c = _find(x, y);
    return c && c->flip_y;
}

bool TileMap::is_cell_transposed(int x, int y) const {
    const Cell* c = _find(x, y);
    return c && c->transpose;
}

void TileMap::clear() {
    if (_cells.empty()) return;
    _cells.clear();
    _changed();
}

Array TileMap::get_used_cells() const {
    Array out;
    out.raw().reserve(_cells.size());
    // The order is that of the map: row by row from the top, and left to right within a row.
    for (const auto& [k, c] : _cells) out.push_back(Vector2(k.x, k.y));
    return out;
}

Array TileMap::get_used_cells_by_id(int tile) const {
    Array out;
    for (const auto& [k, c] : _cells)
        if (c.tile == tile) out.push_back(Vector2(k.x, k.y));
    return out;
}

Rect2 TileMap::get_used_rect() const {
    if (_cells.empty()) return {};
    int x0 = std::numeric_limits<int>::max(), x1 = std::numeric_limits<int>::min();
    for (const auto& [k, c] : _cells) {
        x0 = std::min(x0, k.x);
        x1 = std::max(x1, k.x);
    }
    // Rows are sorted, so the first and last keys give the y range; x had to be scanned because
    // the outermost column can be in any row.
    int y0 = _cells.begin()->first.y, y1 = _cells.rbegin()->first.y;
    // In cells, not pixels. The + 1 counts both end cells: cells (2, 1) and (5, 3) give position
    // (2, 1) and size (4, 3).
    return Rect2(x0, y0, double(x1) - x0 + 1, double(y1) - y0 + 1);
}

Vector2 TileMap::world_to_map(Vector2 local) const {
    // Takes a position in the map's own space. Floor, unlike a cast to int, keeps cells left of
    // and above the origin apart: with 16-pixel cells, x = -1 lies in cell -1, not 0.
    return Vector2(std::floor(local.x / _cell_size.x), std::floor(local.y / _cell_size.y));
}

// Gives the cell's top-left corner, not its centre, in the map's own space.
Vector2 TileMap::map_to_world(Vector2 cell) const { return Vector2(cell.x * _cell_size.x, cell.y * _cell_size.y); }

// Calls `fn` for each stored cell in the range, both ends included, in row order. `fn` must not
// add or remove cells, because the walk holds an iterator into the map across the call.
void TileMap::_each_cell_in(int x0, int y0, int x1, int y1, FunctionRef<void(const CellKey&, const Cell&)> fn) const {
    // Jumps over the parts of each row outside [x0, x1], so a wide map costs only what is in range.
    auto it = _cells.lower_bound(CellKey{y0, x0});
    while (it != _cells.end() && it->first.y <= y1) {
        const CellKey& k = it->first;
        // The walk has entered a row left of the range, so it jumps to the first column wanted in
        // that same row.
        if (k.x < x0) {
            it = _cells.lower_bound(CellKey{k.y, x0});
            continue;
        }
        // Past the right edge, the rest of this row is skipped. With columns 10 to 20 wanted,
        // meeting (25, 3) jumps to the first cell at or after column 10 of row 4.
        if (k.x > x1) {
            it = _cells.lower_bound(CellKey{k.y + 1, x0});
            continue;
        }
        fn(k, it->second);
        ++it;
    }
}

// Turns a local rectangle into an inclusive cell range, widened by the margins. False means that
// there is nothing to walk: the rectangle is not finite or lies wholly outside the allowed
// coordinates. Both callers widen the rectangle itself and pass zero margins.
bool TileMap::_cell_range(const Rect2& local, int margin_x, int margin_y, int& x0, int& y0, int& x1, int& y1) const {
    if (!std::isfinite(local.position.x) || !std::isfinite(local.position.y) || !std::isfinite(local.size.x) ||
        !std::isfinite(local.size.y))
        return false;
    x0 = floor_to_int(local.position.x / _cell_size.x) - margin_x;
    y0 = floor_to_int(local.position.y / _cell_size.y) - margin_y;
    x1 = floor_to_int(local.end().x / _cell_size.x) + margin_x;
    y1 = floor_to_int(local.end().y / _cell_size.y) + margin_y;
    // Clamping comes after the margins, which could push an edge out again. A rectangle wholly to
    // the right then gets x0 above x1 and fails the final test.
    x0 = std::max(x0, -MAX_CELL_COORD);
    y0 = std::max(y0, -MAX_CELL_COORD);
    x1 = std::min(x1, MAX_CELL_COORD);
    y1 = std::min(y1, MAX_CELL_COORD);
    return x0 <= x1 && y0 <= y1;
}

Vector2 TileMap::_tile_size(const Cell& cell) const {
    Vector2 size;
    if (_tile_set) size = _tile_set->tile_get_size(cell.tile, Vector2(cell.autotile_x, cell.autotile_y));
    // Without a tile set, or when the tile has no positive size, the cell size stands in, so the
    // flips always have a real box to mirror in.
    return size.x > 0 && size.y > 0 ? size : _cell_size;
}

// Maps a tile's own space to the map's. The order matters: the axes are swapped first, then the
// result is mirrored inside its box, and last it is moved to the cell's corner.
Transform2D TileMap::_cell_transform(const CellKey& key, const Cell& cell, Vector2 tile_size) const {
    Transform2D t;
    Vector2 box = tile_size;
    if (cell.transpose) {
        t = Transform2D(0, 1, 1, 0, 0, 0);
        // The flips work on the box as it is after the swap. A 16x32 tile covers 32x16 once
        // transposed, so flip_x has to send x to 32 - x.
        box = Vector2(tile_size.y, tile_size.x);
    }
    if (cell.flip_x) t = Transform2D(-1, 0, 0, 1, box.x, 0) * t;
    if (cell.flip_y) t = Transform2D(1, 0, 0, -1, 0, box.y) * t;
    return t.translated(map_to_world(Vector2(key.x, key.y)));
}

// ---------------------------------------------------------------- physics

namespace {

// A shape index packs the cell and the shape's number in its tile: 25 bits for each coordinate
// (offset to be non-negative) and 13 for the shape.
constexpr int SHAPE_BITS = 13;
constexpr int COORD_BITS = 25;
constexpr int64_t SHAPE_MASK = (int64_t(1) << SHAPE_BITS) - 1;
constexpr int64_t COORD_MASK = (int64_t(1) << COORD_BITS) - 1;

int64_t make_shape_index(int x, int y, size_t shape) {
    // Adding MAX_CELL_COORD makes negative coordinates positive before they are packed. Cell (3,
    // -2) is stored as 16777219 and 16777214, and cell_of_shape_index subtracts the same amount.
    return ((int64_t(y) + MAX_CELL_COORD) << (SHAPE_BITS + COORD_BITS)) | ((int64_t(x) + MAX_CELL_COORD) << SHAPE_BITS) |
           int64_t(shape);
}

} // namespace

// Undoes make_shape_index, so that a hit on a shape can be traced back to its cell; it needs no
// map, only the index.
Vector2 TileMap::cell_of_shape_index(int64_t shape_index) {
    int64_t x = ((shape_index >> SHAPE_BITS) & COORD_MASK) - MAX_CELL_COORD;
    int64_t y = ((shape_index >> (SHAPE_BITS + COORD_BITS)) & COORD_MASK) - MAX_CELL_COORD;
    return Vector2(double(x), double(y));
}

// The number is the shape's place in the tile's full list from tile_get_shapes, including shapes
// that other autotile coordinates use.
int TileMap::tile_shape_of_shape_index(int64_t shape_index) { return int(shape_index & SHAPE_MASK); }

void TileMap::collect_shapes(const Rect2& world_rect, SourceShapeVisitor visit) const {
    if (!_tile_set || _cells.empty()) return;
    Transform2D global = get_global_transform();
    // A transform with zero scale has no inverse, so the world rectangle could not be brought into
    // local space.
    if (global.determinant() == 0.0) return;
    // How far any shape reaches from its cell's corner, whatever the cell's flips.
    double reach = 0;
    bool any = false;
    for (int id : _tile_set->get_tile_ids()) {
        const std::vector<TileShape>& shapes = _tile_set->tile_get_shapes(id);
        if (shapes.empty()) continue;
        any = true;
        Vector2 size = _tile_set->tile_get_size(id);
        // Taken over all tiles in the set, not just those placed, which avoids a walk over every
        // cell before the range is known.
        reach = std::max({reach, size.x, size.y, _cell_size.x, _cell_size.y});
        for (const TileShape& s : shapes)
            if (s.shape) reach = std::max(reach, farthest(transformed_bounds(s.transform, s.shape->get_rect())));
    }
    if (!any) return;
    // Cells are picked by their corner, but a shape can stick out of its cell. Growing by the
    // reach brings in cells outside the rectangle whose shapes extend into it. abs() first turns a
    // negative size into a normal rectangle.
    Rect2 local = transformed_bounds(global.affine_inverse(), world_rect.abs()).grow(reach);
    int x0, y0, x1, y1;
    if (!_cell_range(local, 0, 0, x0, y0, x1, y1)) return;
    _each_cell_in(x0, y0, x1, y1, [&](const CellKey& k, const Cell& c) {
        const std::vector<TileShape>& shapes = _tile_set->tile_get_shapes(c.tile);
        if (shapes.empty()) return;
        bool autotile = _tile_set->tile_get_tile_mode(c.tile) == TileSet::AUTO_TILE;
        Vector2 coord(c.autotile_x, c.autotile_y);
        Transform2D cell_xform = global * _cell_transform(k, c, _tile_size(c));
        // The shape number has 13 bits in the index, so at most 8192 shapes of a tile (0 to 8191)
        // are handed out; a higher number would spill into the bits for x.
        for (size_t i = 0; i < shapes.size() && int64_t(i) <= SHAPE_MASK; ++i) {
            const TileShape& s = shapes[i];
            // In an autotile each shape belongs to one sub-tile, so only those for this cell's
            // coordinate count. In the other modes the coordinate is ignored and all shapes are
            // used.
            if (!s.shape || (autotile && s.autotile_coord != coord)) continue;
            SourceShape out;
            // A plain pointer: the tile set's list keeps the reference that holds the shape alive.
            out.shape = s.shape.get();
            out.transform = cell_xform * s.transform;
            out.one_way = s.one_way;
            out.one_way_margin = s.one_way_margin;
            out.shape_index = make_shape_index(k.x, k.y, i);
            visit(out);
        }
    });
}

// Finds changes by comparing with what the last call saw, then answers with a counter of its own.
// Several changes between two calls raise it by one only, so callers should test for a different
// number, not count changes.
uint64_t TileMap::get_collision_version() const {
    uint64_t shapes = 0;
    if (_tile_set) {
        for (int id : _tile_set->get_tile_ids())
            for (const TileShape& s : _tile_set->tile_get_shapes(id))
                if (s.shape) shapes += s.shape->get_version();
    }
    Transform2D global = get_global_transform();
    // Moving the node does not go through _changed(), so the transform is compared here. The sum
    // of shape versions catches edits to a shape that leave the tile set itself untouched.
    if (global != _seen_transform || _version != _seen_version || shapes != _seen_shapes) {
        _seen_transform = global;
        _seen_version = _version;
        _seen_shapes = shapes;
        ++_collision_version;
    }
    return _collision_version;
}

// ---------------------------------------------------------------- drawing

void TileMap::_draw_self(CanvasDrawer& drawer) {
    if (_cells.empty()) return;
    // Without a viewport there is no view to cut to, so the range stays at its limits and every
    // cell is walked.
    int x0 = -MAX_CELL_COORD, y0 = -MAX_CELL_COORD, x1 = MAX_CELL_COORD, y1 = MAX_CELL_COORD;
    const Transform2D item_xform = drawer.get_transform();
    if (Viewport* vp = get_viewport()) {
        if (item_xform.determinant() == 0.0) return;
        // Only the cells in view, widened by the largest tile so big or offset tiles are not cut.
        double reach = std::max(_cell_size.x, _cell_size.y);
        if (_tile_set) {
            for (int id : _tile_set->get_tile_ids()) {
                Vector2 size = _tile_set->tile_get_size(id);
                Vector2 offset = _tile_set->tile_get_texture_offset(id).abs();
                // Size and offset are also added crosswise, because a transposed cell swaps the
                // tile's axes. A 16x48 tile with offset (8, 0) gives 24, 48, 16 and 56, so the
                // reach is at least 56.
                reach = std::max({reach, size.x + offset.x, size.y + offset.y, size.x + offset.y, size.y + offset.x});
            }
        }
        Rect2 view(Vector2(), vp->get_render_size());
        // The view is taken back into the map's space, so the cut holds for a scrolled, scaled or
        // rotated map; rotation only makes the box larger than needed.
        Rect2 local = transformed_bounds(item_xform.affine_inverse(), view).grow(reach);
        if (!_cell_range(local, 0, 0, x0, y0, x1, y1)) return;
    }
    _each_cell_in(x0, y0, x1, y1, [&](const CellKey& k, const Cell& c) {
        // Tiles the set does not know are left undrawn; _warn_unknown_tiles reports them once the
        // node is ready.
        if (!_tile_set || !_tile_set->has_tile(c.tile)) return;
        Vector2 coord(c.autotile_x, c.autotile_y);
        Ref<Texture> texture = _tile_set->tile_get_texture(c.tile);
        Vector2 corner = map_to_world(Vector2(k.x, k.y));
        // A known tile without a texture still shows as a coloured box, so a map can be looked at
        // before its art exists.
        if (!texture) {
            Vector2 box = c.transpose ? Vector2(_cell_size.y, _cell_size.x) : _cell_size;
            drawer.draw_rect(Rect2(corner, box), placeholder_color(c.tile, _tile_set->tile_get_name(c.tile)));
            return;
        }
        Rect2 region = _tile_set->tile_get_draw_region(c.tile, coord);
        Vector2 offset = _tile_set->tile_get_texture_offset(c.tile);
        Color modulate = _tile_set->tile_get_modulate(c.tile);
        if (!c.transpose) {
            // The common case: the draw call does the flips itself, so the drawer's transform need
            // not change for each cell.
            drawer.draw_texture_rect(texture, Rect2(corner + offset, region.size), region, modulate, c.flip_x, c.flip_y);
            return;
        }
        // The draw call has flags for flips but none for swapping axes, so a transposed cell is
        // drawn through its full cell transform, which already contains the flips. That is why no
        // flip flags are passed below.
        drawer.set_transform(item_xform * _cell_transform(k, c, region.size).translated(offset));
        drawer.draw_texture_rect(texture, Rect2(Vector2(), region.size), region, modulate);
        // Must be put back, because the cells after this one are placed relative to the item's own
        // transform.
        drawer.set_transform(item_xform);
    });
}

void TileMap::_warn_unknown_tiles() const {
    if (!_tile_set) {
        if (!_cells.empty()) log_warning(cat("TileMap '", get_name(), "' has cells but no tile set"));
        return;
    }
    for (const auto& [k, c] : _cells) {
        if (_tile_set->has_tile(c.tile)) continue;
        log_warning(cat("TileMap '", get_name(), "': cell (", k.x, ", ", k.y, ") uses tile ", c.tile,
                        ", which its tile set does not have"));
        // Stops at the first unknown tile, so a map made for another tile set logs one line and
        // not thousands.
        return;
    }
}

void TileMap::_notification(int what) {
    Node2D::_notification(what);
    switch (what) {
    case NOTIFICATION_ENTER_TREE:
        // Registered on entering the tree and removed on leaving it; the two calls must stay
        // paired with the same arguments.
        add_collision_source(this, this);
        break;
    case NOTIFICATION_EXIT_TREE:
        remove_collision_source(this, this);
        break;
    case NOTIFICATION_READY:
        _warn_unknown_tiles();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- as data

namespace {

// A cell's tile: an id, or {"id", "flip_x", "flip_y", "transpose", "autotile_coord"}.
struct CellSpec {
    // -1 means that no id has been read yet; read_spec uses it to find an object without "id".
    int tile = -1;
    int autotile_x = 0, autotile_y = 0;
    bool flip_x = false, flip_y = false, transpose = false;
};

// `where` makes the text naming the cell entry's place; it is called only for a message.
template <class Where>
bool read_spec(const Value& v, const Where& where, CellSpec& out, std::string& error) {
    int64_t id = -1;
    if (v.is_num()) {
        if (!read_whole(v, id) || id < 0 || id > MAX_TILE_ID)
            return fail(error, where(), cat("expected a tile id (a whole number >= 0), got ", quote(v)));
        out.tile = int(id);
        return true;
    }
    const Dictionary* d = v.as_dictionary();
    if (!d)
        return fail(error, where(),
                    cat("expected a tile id or {\"id\", \"flip_x\", \"flip_y\", \"transpose\", \"autotile_coord\"}, got ",
                        quote(v)));
    for (const auto& [k, item] : *d) {
        const std::string* key = k.as_string();
        const Value& name = k; // a lambda cannot capture a structured binding under clang 14
        auto field = [&] { return cat(where(), ".", name.to_string()); };
        if (key && *key == "id") {
            if (!read_whole(item, id) || id < 0 || id > MAX_TILE_ID)
                return fail(error, field(), cat("expected a tile id (a whole number >= 0), got ", quote(item)));
            out.tile = int(id);
        } else if (key && (*key == "flip_x" || *key == "flip_y" || *key == "transpose")) {
            // Only a real boolean counts; 0 and 1 are refused rather than converted.
            if (item.type() != ValueType::BOOL) return fail(error, field(), cat("expected true or false, got ", quote(item)));
            bool& flag = *key == "flip_x" ? out.flip_x : *key == "flip_y" ? out.flip_y : out.transpose;
            flag = item.to_bool();
        } else if (key && *key == "autotile_coord") {
            int64_t ax = 0, ay = 0;
            if (!read_pair(item, ax, ay) || ax < 0 || ay < 0 || ax > MAX_AUTOTILE_COORD || ay > MAX_AUTOTILE_COORD)
                return fail(error, field(), cat("expected [column, row] of whole numbers in 0..", MAX_AUTOTILE_COORD,
                                                ", got ", quote(item)));
            out.autotile_x = int(ax);
            out.autotile_y = int(ay);
        } else {
            return fail(error, where(),
                        cat("unknown field \"", k.to_string(), "\" (known: id, flip_x, flip_y, transpose, autotile_coord)"));
        }
    }
    // Checked after the loop because the fields may come in any order.
    if (out.tile < 0) return fail(error, where(), "missing \"id\"");
    return true;
}

// Where a cell was written: "rows[r], column c", or "[i]" / "list[i]" of a list. Kept as numbers
// and spelled out only for a message: a room has thousands of cells.
struct CellSource {
    enum class Kind : uint8_t { ROWS, LIST, NAMED_LIST } kind = Kind::LIST;
    size_t index = 0;  // the row or the list entry
    size_t column = 0; // ROWS only
};

std::string source_text(const CellSource& s) {
    switch (s.kind) {
    case CellSource::Kind::ROWS: return cat("rows[", s.index, "], column ", s.column);
    case CellSource::Kind::LIST: return cat("[", s.index, "]");
    case CellSource::Kind::NAMED_LIST: return cat("list[", s.index, "]");
    }
    return {};
}

// Writes the shortest form that read_spec reads back. Tile 5 with no extras becomes 5; flipped in
// x it becomes {"id": 5, "flip_x": true}.
Value spec_value(int tile, bool flip_x, bool flip_y, bool transpose, int ax, int ay) {
    if (!flip_x && !flip_y && !transpose && ax == 0 && ay == 0) return Value(tile);
    Dictionary d;
    d.set("id", tile);
    if (flip_x) d.set("flip_x", true);
    if (flip_y) d.set("flip_y", true);
    if (transpose) d.set("transpose", true);
    if (ax != 0 || ay != 0) d.set("autotile_coord", Array{ax, ay});
    return Value(d);
}

// Space and "." mean an empty cell in the rows, so neither can stand for a tile.
bool legend_char(char c) { return c > ' ' && c < 0x7f && c != '.'; }

// The cells read, sorted by cell; false, with the message, when one was written twice: the first
// cell written again in the order they were read, and where it was written first.
template <class Entry>
bool sort_once_each(std::vector<Entry>& out, const std::vector<CellSource>& sources, std::string& error) {
    // Sorts indices and not the entries, so that the order of reading stays known for the message.
    // The sort is stable, so entries for the same cell stay in the order they were read.
    std::vector<uint32_t> order(out.size());
    for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return out[a].key < out[b].key; });
    size_t again = out.size(), first = 0;
    // `group` is where the current run of equal cells starts, which is the first time that cell
    // was written. For cells read as A, B, B, A the order is 0, 3, 1, 2: the repeats are 3 and 2,
    // so `again` ends as 2 and `first` as 1.
    for (size_t i = 1, group = 0; i < order.size(); ++i) {
        if (out[order[i]].key != out[order[i - 1]].key) {
            group = i;
            continue;
        }
        if (order[i] < again) {
            again = order[i];
            first = order[group];
        }
    }
    if (again < out.size()) {
        const auto k = out[again].key;
        return fail(error, source_text(sources[again]),
                    cat("cell (", k.x, ", ", k.y, ") is already written at ", source_text(sources[first])));
    }
    // Reached only when no cell repeats; on a failure `out` keeps the order in which it was read.
    std::vector<Entry> sorted;
    sorted.reserve(out.size());
    for (uint32_t i : order) sorted.push_back(out[i]);
    out = std::move(sorted);
    return true;
}

// Reads the cells in the order written, stopping at the first fault.
template <class CellEntry>
bool read_cells(const Value& cells, std::vector<CellEntry>& out, std::vector<CellSource>& sources, std::string& error) {
    using CellKey = decltype(CellEntry::key);
    // Coordinates arrive as int64_t, so an origin plus a row or column offset is checked before it
    // is narrowed to int. Both vectors grow together, so sources[i] always tells where out[i] was
    // written.
    auto add = [&](int64_t x, int64_t y, const CellSpec& s, const CellSource& source) {
        if (!in_cell_range(x) || !in_cell_range(y))
            return fail(error, source_text(source), cat("cell (", x, ", ", y, ") is outside +-", MAX_CELL_COORD));
        CellKey key{int(y), int(x)};
        CellEntry e;
        e.key = key;
        e.cell.tile = s.tile;
        e.cell.flip_x = s.flip_x;
        e.cell.flip_y = s.flip_y;
        e.cell.transpose = s.transpose;
        e.cell.autotile_x = int16_t(s.autotile_x);
        e.cell.autotile_y = int16_t(s.autotile_y);
        out.push_back(e);
        sources.push_back(source);
        return true;
    };
    auto read_list = [&](const Value& v, CellSource::Kind kind) {
        const std::string where = kind == CellSource::Kind::NAMED_LIST ? "list" : "";
        const Array* list = v.as_array();
        if (!list) return fail(error, where, cat("expected a list of [x, y, tile], got ", quote(v)));
        for (size_t i = 0; i < list->size(); ++i) {
            const CellSource source{kind, i, 0};
            const Array* entry = (*list)[i].as_array();
            int64_t x = 0, y = 0;
            if (!entry || entry->size() != 3 || !read_whole((*entry)[0], x) || !read_whole((*entry)[1], y))
                return fail(error, source_text(source),
                            cat("expected [x, y, tile] with whole-number x and y, got ", quote((*list)[i])));
            CellSpec s;
            if (!read_spec((*entry)[2], [&] { return source_text(source) + "[2]"; }, s, error)) return false;
            if (!add(x, y, s, source)) return false;
        }
        return true;
    };

    // A bare array is the plain list form, the one get_cells_data writes; an object can hold rows,
    // a list or both.
    if (cells.as_array()) return read_list(cells, CellSource::Kind::LIST);
    const Dictionary* d = cells.as_dictionary();
    if (!d) return fail(error, "", cat("expected {\"legend\", \"rows\"} or a list of [x, y, tile], got ", quote(cells)));
    // Unknown fields are refused before anything is read, so a misspelled name gives a message
    // instead of silently missing cells.
    for (const auto& [k, v] : *d) {
        const std::string* key = k.as_string();
        if (!key || (*key != "origin" && *key != "legend" && *key != "rows" && *key != "list"))
            return fail(error, "", cat("unknown field \"", k.to_string(), "\" (known: origin, legend, rows, list)"));
    }
    int64_t ox = 0, oy = 0;
    if (const Value* o = d->find(Value("origin"))) {
        if (!read_pair(*o, ox, oy) || !in_cell_range(ox) || !in_cell_range(oy))
            return fail(error, "origin", cat("expected the cell [x, y] of the first row's first character, got ", quote(*o)));
    }
    // Indexed directly by character code, which saves a lookup for each character of the rows. 128
    // entries cover ASCII, and `defined` marks those the legend really sets.
    CellSpec legend[128];
    bool defined[128] = {};
    const Value* legend_v = d->find(Value("legend"));
    const Value* rows_v = d->find(Value("rows"));
    if (rows_v && !legend_v) return fail(error, "", "\"rows\" need a \"legend\" of character: tile");
    if (legend_v) {
        const Dictionary* ld = legend_v->as_dictionary();
        if (!ld) return fail(error, "legend", cat("expected an object of character: tile, got ", quote(*legend_v)));
        for (const auto& [k, v] : *ld) {
            const std::string* ch = k.as_string();
            if (!ch || ch->size() != 1 || !legend_char((*ch)[0]))
                return fail(error, "legend",
                            cat("key ", quote(k), " must be one printable ASCII character other than space and \".\""));
            unsigned char c = static_cast<unsigned char>((*ch)[0]);
            // The legend is checked in full, including characters that no row uses.
            if (!read_spec(v, [&] { return cat("legend.", *ch); }, legend[c], error)) return false;
            defined[c] = true;
        }
    }
    if (rows_v) {
        const Array* rows = rows_v->as_array();
        if (!rows) return fail(error, "rows", cat("expected a list of texts, got ", quote(*rows_v)));
        // Counts all characters, blanks too, as an upper bound, so neither vector has to grow
        // while the rows are read.
        size_t characters = 0;
        for (const Value& row : *rows)
            if (const std::string* text = row.as_string()) characters += text->size();
        out.reserve(characters);
        sources.reserve(characters);
        for (size_t r = 0; r < rows->size(); ++r) {
            const std::string* row = (*rows)[r].as_string();
            if (!row) return fail(error, cat("rows[", r, "]"), cat("expected a text, got ", quote((*rows)[r])));
            for (size_t col = 0; col < row->size(); ++col) {
                unsigned char c = static_cast<unsigned char>((*row)[col]);
                if (c == ' ' || c == '.') continue;
                const CellSource source{CellSource::Kind::ROWS, r, col};
                // The test for 128 must come first, because such a byte would index past the end
                // of `defined`.
                if (c >= 128 || !defined[c])
                    return fail(error, source_text(source),
                                c >= 128 ? std::string("only ASCII characters map to tiles")
                                         : cat("character '", char(c), "' is not in the legend"));
                // With origin [10, 4], the character at rows[2], column 3 lands in cell (13, 6).
                if (!add(ox + int64_t(col), oy + int64_t(r), legend[c], source)) return false;
            }
        }
    }
    // Read after the rows, so a cell present in both is reported at its list entry. The origin
    // moves the rows only; list entries give their cells directly.
    if (const Value* list = d->find(Value("list"))) return read_list(*list, CellSource::Kind::NAMED_LIST);
    return true;
}

} // namespace

// Null means no cells and is valid. After a false return `out` may hold the cells read so far, so
// callers must drop it.
bool TileMap::_parse_cells(const Value& cells, std::vector<CellEntry>& out, std::string& error) {
    out.clear();
    if (cells.is_nil()) return true;
    std::vector<CellSource> sources; // where each cell of `out` was written
    // A cell written twice is looked for once the cells are read, by sorting them, not in a table
    // of every cell as it comes: reading stops at the first fault, so a cell written twice among
    // those read came before that fault, and its message is the one given.
    const bool read = read_cells(cells, out, sources, error);
    // Runs even when reading failed, and then replaces the earlier message if it finds a repeated
    // cell. If it finds none, the message from read_cells stays in `error`.
    if (!sort_once_each(out, sources, error)) return false;
    return read;
}

bool TileMap::check_cells_data(const Value& cells, std::string& error) {
    std::vector<CellEntry> parsed;
    return _parse_cells(cells, parsed, error);
}

// Writes the list form whatever form the cells were set from: one [x, y, tile] per cell, in row
// order, so equal maps give equal data.
Value TileMap::get_cells_data() const {
    Array out;
    out.raw().reserve(_cells.size());
    for (const auto& [k, c] : _cells)
        out.push_back(Array{k.x, k.y, spec_value(c.tile, c.flip_x, c.flip_y, c.transpose, c.autotile_x, c.autotile_y)});
    return Value(out);
}

void TileMap::set_cells_data(const Value& cells) {
    std::vector<CellEntry> parsed;
    std::string error;
    // All or nothing: one fault anywhere leaves the present cells untouched and reports no change.
    if (!_parse_cells(cells, parsed, error)) {
        log_error(cat("TileMap '", get_name(), "' cells: ", error, "; the cells stay as they were"));
        return;
    }
    CellMap fresh;
    // Since the entries come sorted, each one belongs at the end, and the hint saves a search of
    // the map for every insert.
    for (const CellEntry& e : parsed) fresh.emplace_hint(fresh.end(), e.key, e.cell); // sorted, once each
    if (fresh.empty() && _cells.empty()) return;
    _cells = std::move(fresh);
    // One notification for the whole load, where set_cell would send one per cell. Contents are
    // not compared, so loading the same cells again is still reported.
    _changed();
}

} // namespace eng
