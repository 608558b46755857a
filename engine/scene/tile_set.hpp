#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/texture.hpp"

namespace eng {

// One collision shape of a tile, placed in the tile's own space (origin at its top-left corner,
// before the cell's flips and transposition).
struct TileShape {
    Ref<Shape2D> shape;
    Transform2D transform;
    bool one_way = false;
    double one_way_margin = 1.0; // px a body may sink into a one-way shape and still land on it
    // The sub-tile of an autotile the shape belongs to; (0, 0) for a single tile.
    Vector2 autotile_coord;
};

// Tiles by integer id for TileMaps: a name, a texture region, collision shapes. An autotile is a
// sheet of equal sub-tiles; a cell picks one by its autotile coordinate, and each shape names the
// sub-tile it belongs to.
//
// Maps share a tile set by default (a scene's resources are built once per file). A map that
// changes its tiles (new textures for a variant, say) works on `duplicate()`, which copies every
// tile and keeps sharing the shapes and textures until they are replaced.
//
// Every change bumps get_version() and emits "changed", so maps drawing it and the physics
// reading its shapes notice.
class TileSet : public Resource {
    ENG_CLASS(TileSet, Resource)
public:
    enum TileMode { SINGLE_TILE = 0, AUTO_TILE = 1 };

    TileSet();
    ~TileSet() override;
    static void bind_members(ClassBinder<TileSet>& b);

    void create_tile(int id);
    void remove_tile(int id);
    bool has_tile(int id) const { return _tiles.count(id) != 0; }
    void clear();
    // Ids in ascending order.
    Array get_tiles_ids() const;
    std::vector<int> get_tile_ids() const;
    int get_last_unused_tile_id() const;
    // The lowest id whose name matches, or -1.
    int find_tile_by_name(const std::string& name) const;

    std::string tile_get_name(int id) const;
    void tile_set_name(int id, const std::string& name);
    Ref<Texture> tile_get_texture(int id) const;
    void tile_set_texture(int id, const Ref<Texture>& texture);
    // The part of the texture the tile shows; empty: the whole texture.
    Rect2 tile_get_region(int id) const;
    void tile_set_region(int id, const Rect2& region);
    // Moves the drawing (not the shapes) within the cell.
    Vector2 tile_get_texture_offset(int id) const;
    void tile_set_texture_offset(int id, Vector2 offset);
    Color tile_get_modulate(int id) const;
    void tile_set_modulate(int id, Color modulate);

    int tile_get_tile_mode(int id) const;
    void tile_set_tile_mode(int id, int mode);
    Vector2 autotile_get_size(int id) const;
    void autotile_set_size(int id, Vector2 size);
    int autotile_get_spacing(int id) const;
    void autotile_set_spacing(int id, int spacing);
    // The texture region one cell shows: a single tile's region, or an autotile's sub-tile at
    // `coord` (sub-tiles counted from the region's top-left, `spacing` px apart).
    Rect2 tile_get_draw_region(int id, Vector2 coord = {}) const;
    // The size of the box a cell of this tile fills before flips: the drawn region's size, or
    // (0, 0) for a tile with nothing to draw (the map then uses its cell size).
    Vector2 tile_get_size(int id, Vector2 coord = {}) const;

    // Shapes; index -1 or out of range is logged and ignored.
    int tile_add_shape(int id, const Ref<Shape2D>& shape, const Transform2D& transform = {}, bool one_way = false,
                       Vector2 autotile_coord = {});
    int tile_get_shape_count(int id) const;
    Ref<Shape2D> tile_get_shape(int id, int shape) const;
    void tile_set_shape(int id, int shape, const Ref<Shape2D>& value);
    Transform2D tile_get_shape_transform(int id, int shape) const;
    void tile_set_shape_transform(int id, int shape, const Transform2D& transform);
    Vector2 tile_get_shape_offset(int id, int shape) const;
    void tile_set_shape_offset(int id, int shape, Vector2 offset);
    bool tile_get_shape_one_way(int id, int shape) const;
    void tile_set_shape_one_way(int id, int shape, bool one_way);
    double tile_get_shape_one_way_margin(int id, int shape) const;
    void tile_set_shape_one_way_margin(int id, int shape, double margin);
    Vector2 tile_get_shape_autotile_coord(int id, int shape) const;
    void tile_remove_shape(int id, int shape);
    void tile_clear_shapes(int id);
    // All of a tile's shapes (an empty list for an unknown id), for the physics.
    const std::vector<TileShape>& tile_get_shapes(int id) const;

    // Every tile as written in scene files (see engine/README.md, "Tile maps"). Setting replaces
    // all tiles; a bad list is logged and changes nothing.
    Array get_tiles_data() const;
    void set_tiles_data(const Array& tiles);
    // Checks a "tiles" list without building anything it would keep; false with the first fault.
    static bool check_tiles_data(const Value& tiles, std::string& error);

    uint64_t get_version() const { return _version; }

private:
    struct Tile {
        std::string name;
        Ref<Texture> texture;
        Rect2 region;
        Vector2 texture_offset;
        Color modulate{1, 1, 1, 1};
        TileMode mode = SINGLE_TILE;
        Vector2 subtile_size{16, 16};
        int spacing = 0;
        std::vector<TileShape> shapes;
    };
    // With `load_textures` false the tiles' texture paths are only checked: a check keeps
    // nothing, and a sheet loaded for it would be parsed again when the set is built.
    static bool _parse_tiles(const Value& tiles, std::map<int, Tile>& out, std::string& error, bool load_textures = true);

    Tile* _tile(int id, const char* what);
    const Tile* _tile(int id, const char* what) const;
    TileShape* _shape(int id, int shape, const char* what);
    const TileShape* _shape(int id, int shape, const char* what) const;
    void _changed();

    std::map<int, Tile> _tiles;
    uint64_t _version = 0;
};

} // namespace eng
