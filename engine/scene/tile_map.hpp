#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/physics/collision_source.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/tile_set.hpp"

namespace eng {

// A grid of cells, each showing a tile of its TileSet, optionally flipped, transposed, and (for
// autotiles) picking a sub-tile. Cell coordinates are whole numbers and may be negative; cell
// (0, 0) covers [0, cell_size) in the map's own space.
//
// Cells are kept in row order (top to bottom, each row left to right): get_used_cells answers
// in that order and tiles draw in it, so a tile taller than its cell covers the row above.
// Tiles are drawn where the map is, at the top-left corner of their cell; missing art draws as
// placeholders, and a tile with no texture as a box of the cell's size.
//
// The map counts as a static body for the physics while it is in a tree: its collision layer and
// mask, and the shapes of the tiles in its cells. Any change to cells, cell size, tile set (or the
// tile set's tiles), layers or masks bumps get_version() and emits "settings_changed".
class TileMap : public Node2D, public CollisionSource {
    ENG_CLASS(TileMap, Node2D)
public:
    static constexpr int INVALID_CELL = -1;

    TileMap();
    ~TileMap() override;
    static void bind_members(ClassBinder<TileMap>& b);

    const Ref<TileSet>& get_tileset() const { return _tile_set; }
    void set_tileset(const Ref<TileSet>& tile_set);
    Vector2 get_cell_size() const { return _cell_size; }
    void set_cell_size(Vector2 size);

    // -1 erases the cell. The autotile coordinate picks an autotile's sub-tile.
    void set_cell(int x, int y, int tile, bool flip_x = false, bool flip_y = false, bool transpose = false,
                  Vector2 autotile_coord = {});
    void set_cellv(Vector2 cell, int tile, bool flip_x = false, bool flip_y = false, bool transpose = false,
                   Vector2 autotile_coord = {});
    int get_cell(int x, int y) const;
    int get_cellv(Vector2 cell) const;
    Vector2 get_cell_autotile_coord(int x, int y) const;
    bool is_cell_x_flipped(int x, int y) const;
    bool is_cell_y_flipped(int x, int y) const;
    bool is_cell_transposed(int x, int y) const;
    void clear();

    // Cells as Vector2, in row order.
    Array get_used_cells() const;
    Array get_used_cells_by_id(int tile) const;
    size_t get_used_cell_count() const { return _cells.size(); }
    // The smallest rectangle of cells holding every used cell (position and size in cells).
    Rect2 get_used_rect() const;

    // The cell holding a point of the map's own space, and a cell's top-left corner there.
    Vector2 world_to_map(Vector2 local) const;
    Vector2 map_to_world(Vector2 cell) const;

    uint32_t get_collision_layer() const override { return _collision_layer; }
    void set_collision_layer(uint32_t layer);
    uint32_t get_collision_mask() const override { return _collision_mask; }
    void set_collision_mask(uint32_t mask);
    bool get_collision_layer_bit(int bit) const;
    void set_collision_layer_bit(int bit, bool value);
    bool get_collision_mask_bit(int bit) const;
    void set_collision_mask_bit(int bit, bool value);
    double get_collision_friction() const { return _friction; }
    void set_collision_friction(double friction);
    double get_collision_bounce() const { return _bounce; }
    void set_collision_bounce(double bounce);

    // Every tile shape of the cells that may touch `world_rect` (global coordinates), with its
    // world transform, in row order. Cells whose shapes could reach into the rect are included;
    // the caller does the exact test. Each shape's `shape_index` names its cell and its number
    // in the tile (see cell_of_shape_index).
    void collect_shapes(const Rect2& world_rect, SourceShapeVisitor visit) const override;
    // Grows with get_version(), with any change to the tile set's shapes, and when the map moves.
    uint64_t get_collision_version() const override;
    // The cell, and the shape's number within its tile, that a shape index names.
    static Vector2 cell_of_shape_index(int64_t shape_index);
    static int tile_shape_of_shape_index(int64_t shape_index);

    // Bumped by every change that moves, adds or removes collision or drawing.
    uint64_t get_version() const { return _version; }

    // The cells as scene files write them (see engine/README.md, "Tile maps"). Reading gives the
    // list form; a bad value is logged and changes nothing.
    Value get_cells_data() const;
    void set_cells_data(const Value& cells);
    // Checks "cells" data without touching any map; false with the first fault.
    static bool check_cells_data(const Value& cells, std::string& error);

    void _draw_self(CanvasDrawer& drawer) override;
    void _notification(int what) override;

private:
    struct CellKey {
        int y = 0;
        int x = 0;
        auto operator<=>(const CellKey&) const = default;
    };
    struct Cell {
        int tile = INVALID_CELL;
        int16_t autotile_x = 0;
        int16_t autotile_y = 0;
        bool flip_x = false;
        bool flip_y = false;
        bool transpose = false;
    };
    struct CellEntry {
        CellKey key;
        Cell cell;
    };
    using CellMap = std::map<CellKey, Cell>;

    static bool _parse_cells(const Value& cells, std::vector<CellEntry>& out, std::string& error);
    const Cell* _find(int x, int y) const;
    // Cells in [x0, x1] x [y0, y1], in row order.
    void _each_cell_in(int x0, int y0, int x1, int y1, FunctionRef<void(const CellKey&, const Cell&)> fn) const;
    // The cell range a local rectangle touches, widened by `margin` cells.
    bool _cell_range(const Rect2& local, int margin_x, int margin_y, int& x0, int& y0, int& x1, int& y1) const;
    // A tile's own space to the map's space for one cell: flips and transposition about the
    // tile's box, then the cell's corner.
    Transform2D _cell_transform(const CellKey& key, const Cell& cell, Vector2 tile_size) const;
    Vector2 _tile_size(const Cell& cell) const;
    void _changed();
    void _on_tile_set_changed();
    void _warn_unknown_tiles() const;

    Ref<TileSet> _tile_set;
    CellMap _cells;
    Vector2 _cell_size{16, 16};
    uint32_t _collision_layer = 1;
    uint32_t _collision_mask = 1;
    double _friction = 1.0;
    double _bounce = 0.0;
    uint64_t _version = 0;
    // What get_collision_version saw last.
    mutable Transform2D _seen_transform;
    mutable uint64_t _seen_version = 0;
    mutable uint64_t _seen_shapes = 0;
    mutable uint64_t _collision_version = 0;
};

} // namespace eng
