// Tile maps and tile sets: cells with flips and sub-tiles, used cells, cell/world conversion on
// both sides of the origin, shared and copied tile sets, scene files (and the faults they must
// refuse), the shapes the physics collects, and drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/physics_space2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/tile_map.hpp"
#include "engine/scene/viewport.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// Extents are half sizes: {8, 8} makes a 16 x 16 box centred on the shape's own origin, which is
// why the tiles below move it by (8, 8) to cover a cell from its corner.
Ref<RectangleShape2D> rect_shape(Vector2 extents) {
    Ref<RectangleShape2D> s = Ref<RectangleShape2D>::make();
    s->set_extents(extents);
    return s;
}

// The lambda holds the counter by reference and nothing here disconnects it, so the counter must
// still exist whenever the signal is emitted.
void count_signal(Object* o, const char* signal, int& counter) {
    o->connect(signal, Callable::from_function(nullptr, [&counter](std::span<const Value>) -> Value {
                   ++counter;
                   return {};
               }));
}

// Unpacks the values into plain vectors, in order, so that one EXPECT_EQ compares the cells and
// their sequence together.
std::vector<Vector2> cells_of(const Array& a) {
    std::vector<Vector2> out;
    for (const Value& v : a) out.push_back(v.to_vector2());
    return out;
}

// Copies each shape out of the callback in the order the map reports it; the test on stable order
// relies on that.
std::vector<SourceShape> collect(const TileMap& map, const Rect2& world_rect) {
    std::vector<SourceShape> out;
    map.collect_shapes(world_rect, [&](const SourceShape& s) { out.push_back(s); });
    return out;
}

// A shape index carries both the cell and the number of the shape within its tile, and the two
// static decoders take it apart. The result points into the vector passed in, so that vector must
// outlive it; null means no shape matched.
const SourceShape* shape_at(const std::vector<SourceShape>& shapes, Vector2 cell, int tile_shape = 0) {
    for (const SourceShape& s : shapes)
        if (TileMap::cell_of_shape_index(s.shape_index) == cell &&
            TileMap::tile_shape_of_shape_index(s.shape_index) == tile_shape)
            return &s;
    return nullptr;
}

// Base of the collision, drawing and scene fixtures below: it adds the resource system and an
// empty cache to the scene tree.
class TileMapTest : public TreeFixture {
protected:
    // Texture paths resolve against the source tree, where no tile art exists: placeholders.
    void SetUp() override {
        // The base fixture comes up first and goes down last. If the ASSERT on the next step
        // fails, gtest skips the test body.
        TreeFixture::SetUp();
        ASSERT_EQ(ResourceFS::init(QV_SOURCE_DIR), Error::OK);
        // A texture cached by an earlier test would otherwise be answered without a load, and the
        // test that counts load messages would come up short.
        ResourceLoader::clear_cache();
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the cache is emptied while the resource system still runs, and
        // the tree goes last.
        ResourceLoader::clear_cache();
        ResourceFS::shutdown();
        TreeFixture::TearDown();
    }

    // The map hangs under the root with its default settings. Tests that set no cell size count on
    // 16 x 16 cells, collision layer 1 and collision mask 1.
    TileMap* map() { return make<TileMap>("Map", root()); }
};

// ---------------------------------------------------------------- cells

TEST_F(TileMapTest, CellsKeepTheirTileFlipsAndAutotileCoordinate) {
    TileMap* m = map();
    struct Case {
        int x, y, tile;
        bool fx, fy, tr;
        Vector2 coord;
    };
    // The cells lie on both sides of the origin, and each flag is set alone once before all three
    // are set together, so two flags swapped in storage would show.
    const Case cases[] = {
        {0, 0, 3, false, false, false, {0, 0}},  {-1, -1, 0, true, false, false, {0, 0}},
        {-7, 4, 5, false, true, false, {5, 0}},  {12, -300, 1, false, false, true, {0, 0}},
        {2, 2, 9, true, true, true, {3, 7}},
    };
    // All cells are written before one is read back, so a write that spilled into another cell's
    // data would be caught too.
    for (const Case& c : cases) m->set_cell(c.x, c.y, c.tile, c.fx, c.fy, c.tr, c.coord);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
        EXPECT_EQ(m->get_cell(c.x, c.y), c.tile);
        EXPECT_EQ(m->get_cellv(Vector2(c.x, c.y)), c.tile);
        EXPECT_EQ(m->is_cell_x_flipped(c.x, c.y), c.fx);
        EXPECT_EQ(m->is_cell_y_flipped(c.x, c.y), c.fy);
        EXPECT_EQ(m->is_cell_transposed(c.x, c.y), c.tr);
        EXPECT_EQ(m->get_cell_autotile_coord(c.x, c.y), c.coord);
    }
    // An unwritten cell next to a written one reads as empty rather than as tile 0, which is a
    // valid id.
    EXPECT_EQ(m->get_cell(1, 0), TileMap::INVALID_CELL);

    // Writing a cell again replaces all of it; -1 erases it.
    m->set_cell(2, 2, 4);
    EXPECT_EQ(m->get_cell(2, 2), 4);
    EXPECT_FALSE(m->is_cell_x_flipped(2, 2));
    EXPECT_EQ(m->get_cell_autotile_coord(2, 2), Vector2());
    m->set_cellv(Vector2(-7, 4), TileMap::INVALID_CELL);
    EXPECT_EQ(m->get_cell(-7, 4), TileMap::INVALID_CELL);
    // Five cells were written and one erased; writing (2, 2) a second time replaced it and added
    // nothing, so 5 - 1 = 4.
    EXPECT_EQ(m->get_used_cell_count(), 4u);

    // Through the names game code calls.
    m->call("set_cell", 6, -2, 5, false, false, false, Vector2(5, 0));
    EXPECT_EQ(m->call("get_cell", 6, -2).to_int(), 5);
    EXPECT_EQ(m->call("get_cell_autotile_coord", 6, -2).to_vector2(), Vector2(5, 0));
}

TEST_F(TileMapTest, BadCellWritesAreRefusedAndChangeNothing) {
    // The one good cell is written before the log capture starts, so both its contents and the
    // messages can be tied to the refused writes alone.
    TileMap* m = map();
    m->set_cell(1, 1, 2);
    LogCapture log;
    // Only INVALID_CELL erases. Another negative id is an error, and the cell must keep tile 2
    // instead of being emptied.
    m->set_cell(1, 1, -5);
    // The tile id is valid here and only the sub-tile column is negative; the whole write is
    // dropped, so tile 3 must not get in without its coordinate.
    m->set_cell(1, 1, 3, false, false, false, Vector2(-1, 0));
    // 1 << 30 fits an int but lies beyond the coordinates a map accepts, so the write is refused
    // and the used cell count stays at 1.
    m->set_cell(1 << 30, 0, 3);
    EXPECT_EQ(m->get_cell(1, 1), 2);
    EXPECT_EQ(m->get_used_cell_count(), 1u);
    EXPECT_TRUE(log.contains("tile -5 is negative"));
    EXPECT_TRUE(log.contains("autotile coordinate"));
    EXPECT_TRUE(log.contains("is outside"));
}

TEST_F(TileMapTest, UsedCellsComeInRowOrderAndById) {
    TileMap* m = map();
    // Written out of order, on both sides of the origin.
    m->set_cell(3, 1, 1);
    m->set_cell(-2, 1, 0);
    m->set_cell(0, -4, 1);
    m->set_cell(5, -4, 0);
    m->set_cell(-9, 0, 1);
    // Rows come first, then columns: y -4 gives x 0 and 5, y 0 gives x -9, y 1 gives x -2 and 3.
    // The order of writing plays no part.
    EXPECT_EQ(cells_of(m->get_used_cells()),
              (std::vector<Vector2>{{0, -4}, {5, -4}, {-9, 0}, {-2, 1}, {3, 1}}));
    EXPECT_EQ(cells_of(m->get_used_cells_by_id(1)), (std::vector<Vector2>{{0, -4}, {-9, 0}, {3, 1}}));
    // An id that no cell uses gives an empty list, not an error value.
    EXPECT_TRUE(m->get_used_cells_by_id(7).empty());
    // The rect counts cells and includes both ends: x -9..5 is 15 columns and y -4..1 is 6 rows.
    EXPECT_EQ(m->get_used_rect(), Rect2(-9, -4, 15, 6));

    m->clear();
    EXPECT_TRUE(m->get_used_cells().empty());
    // With no cells there are no bounds to take, and the rect falls back to the default one.
    EXPECT_EQ(m->get_used_rect(), Rect2());
}

TEST_F(TileMapTest, WorldToMapFloorsOnBothSidesOfTheOrigin) {
    TileMap* m = map();
    // Width and height differ so that mixing up the axes gives wrong cells.
    m->set_cell_size(Vector2(16, 8));
    struct Case {
        Vector2 local, cell;
    };
    // Rounding toward zero would put -0.01 in cell 0 instead of -1. A point on an edge belongs to
    // the cell that starts there: 16 / 16 gives column 1, and -16 / 16 gives exactly -1. In the
    // last case -33 / 16 = -2.06 floors to -3 and 100 / 8 = 12.5 floors to 12.
    const Case cases[] = {
        {{0, 0}, {0, 0}},         {{15.99, 7.99}, {0, 0}},   {{16, 8}, {1, 1}},
        {{-0.01, -0.01}, {-1, -1}}, {{-16, -8}, {-1, -1}},  {{-16.01, -8.01}, {-2, -2}},
        {{-33, 100}, {-3, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.local);
        EXPECT_EQ(m->world_to_map(c.local), c.cell);
        // The cell's corner lies at or before the point, and the point is inside that cell.
        Vector2 corner = m->map_to_world(c.cell);
        EXPECT_TRUE(Rect2(corner, m->get_cell_size()).has_point(c.local));
    }
    // Each axis is multiplied by its own cell size: -2 * 16 = -32 and 3 * 8 = 24.
    EXPECT_EQ(m->map_to_world(Vector2(-2, 3)), Vector2(-32, 24));
}

TEST_F(TileMapTest, ChangesBumpTheVersionAndSignalOnlyWhenSomethingChanged) {
    TileMap* m = map();
    Ref<TileSet> ts = Ref<TileSet>::make();
    // The tile is created and the set assigned before the counter is connected, so neither adds to
    // the count.
    ts->create_tile(0);
    m->set_tileset(ts);
    int changed = 0;
    // From here each expected number is the running total since this connection.
    count_signal(m, "settings_changed", changed);
    uint64_t v = m->get_version();

    m->set_cell(0, 0, 0);
    EXPECT_EQ(changed, 1);
    // Writes that leave a cell as it was must stay silent, or listeners would do their work again
    // for nothing.
    m->set_cell(0, 0, 0); // the same again
    m->set_cell(4, 4, TileMap::INVALID_CELL); // nothing to erase
    EXPECT_EQ(changed, 1);
    ts->tile_set_name(0, "stone"); // the tile set tells its maps
    EXPECT_EQ(changed, 2);
    m->set_collision_layer_bit(3, true);
    EXPECT_EQ(changed, 3);
    // Only growth is promised, not a step of one per change, so the test compares with the earlier
    // value.
    EXPECT_GT(m->get_version(), v);

    // A tile set no longer used stops reaching the map.
    m->set_tileset(Ref<TileSet>::make());
    // Swapping the tile set may itself signal, so the count is taken after the swap and only the
    // rename of the old set is measured.
    int after = changed;
    ts->tile_set_name(0, "other");
    EXPECT_EQ(changed, after);
}

TEST_F(TileMapTest, CollisionBitsSetAndClearOneLayer) {
    TileMap* m = map();
    // A new map sits on bit 0 alone, and the sums below start from that: adding bit 3 gives 1 + 8
    // = 0b1001.
    EXPECT_EQ(m->get_collision_layer(), 1u);
    m->set_collision_layer_bit(3, true);
    EXPECT_EQ(m->get_collision_layer(), 0b1001u);
    m->set_collision_layer_bit(0, false);
    // Clearing one bit leaves the others: 0b1001 without bit 0 is 0b1000.
    EXPECT_EQ(m->get_collision_layer(), 0b1000u);
    EXPECT_TRUE(m->get_collision_layer_bit(3));
    m->set_collision_mask_bit(31, true);
    // Bit 31 is the top bit of the 32-bit mask, the one a signed shift would get wrong; the
    // default bit 0 stays set beneath it.
    EXPECT_EQ(m->get_collision_mask(), 0x80000001u);
    EXPECT_TRUE(m->call("get_collision_mask_bit", 31).to_bool());

    LogCapture log;
    // 32 is the first bit past the end. It is logged and dropped, and must not wrap round to bit
    // 0.
    m->set_collision_layer_bit(32, true);
    EXPECT_EQ(m->get_collision_layer(), 0b1000u);
    EXPECT_TRUE(log.contains("outside 0..31"));
}

// ---------------------------------------------------------------- tile sets

TEST_F(TileMapTest, TileSetLooksTilesUpByNameAndId) {
    Ref<TileSet> ts = Ref<TileSet>::make();
    // Created out of order on purpose: the id lists below must come back ascending.
    for (int id : {7, 2, 4}) ts->create_tile(id);
    ts->tile_set_name(7, "snow");
    ts->tile_set_name(4, "water");
    EXPECT_EQ(ts->get_tile_ids(), (std::vector<int>{2, 4, 7}));
    EXPECT_EQ(ts->call("get_tiles_ids").to_array(), (Array{2, 4, 7}));
    EXPECT_EQ(ts->find_tile_by_name("water"), 4);
    EXPECT_EQ(ts->find_tile_by_name("lava"), -1);
    // The answer is one past the highest id, 7 + 1 = 8, and not the first gap, which would be 0.
    EXPECT_EQ(ts->get_last_unused_tile_id(), 8);
    ts->remove_tile(7);
    EXPECT_FALSE(ts->has_tile(7));
    // Removing a tile takes its name out of the lookup as well, so the search fails as it does for
    // a name never given.
    EXPECT_EQ(ts->find_tile_by_name("snow"), -1);

    LogCapture log;
    // Asking about an id that is not in the set logs the id and still returns, so callers need no
    // check beforehand to stay running.
    EXPECT_EQ(ts->tile_get_name(99), "");
    EXPECT_TRUE(log.contains("no tile 99"));
}

TEST_F(TileMapTest, AutotileSubTilesStepAcrossTheRegion) {
    Ref<TileSet> ts = Ref<TileSet>::make();
    ts->create_tile(5);
    ts->tile_set_texture(5, Texture::load_or_placeholder("assets/sprites/tiles/none.png"));
    // The region supplies the corner from which sub-tiles are counted. Its 100 x 40 size is no
    // whole number of 16 px steps, so the cases can also reach past its edge.
    ts->tile_set_region(5, Rect2(32, 64, 100, 40));
    ts->tile_set_tile_mode(5, TileSet::AUTO_TILE);
    ts->autotile_set_size(5, Vector2(16, 16));
    struct Case {
        int spacing;
        Vector2 coord;
        Rect2 region;
    };
    // Each step is the sub-tile size plus the spacing. Without spacing, column 5 starts at 32 + 5
    // * 16 = 112; with spacing 2 it starts at 32 + 5 * 18 = 122, and row 1 at 64 + 18 = 82. The
    // result is not clipped to the region: row 2 spans y 96..112 although the region ends at 104.
    const Case cases[] = {
        {0, {0, 0}, {32, 64, 16, 16}},
        {0, {5, 0}, {112, 64, 16, 16}},
        {0, {1, 2}, {48, 96, 16, 16}},
        {2, {5, 1}, {122, 82, 16, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.coord << " spacing " << c.spacing);
        ts->autotile_set_spacing(5, c.spacing);
        EXPECT_EQ(ts->tile_get_draw_region(5, c.coord), c.region);
    }
    // An autotile's size is that of one sub-tile, not of its whole region.
    EXPECT_EQ(ts->tile_get_size(5, Vector2(3, 1)), Vector2(16, 16));
}

TEST_F(TileMapTest, MapsShareATileSetUnlessOneTakesACopy) {
    Ref<TileSet> shared = Ref<TileSet>::make();
    // The reference is kept so that the copy can later be checked for holding this very shape and
    // not an equal one.
    Ref<RectangleShape2D> box = rect_shape({8, 8});
    shared->create_tile(0);
    shared->tile_set_name(0, "stone");
    shared->tile_set_region(0, Rect2(16, 0, 16, 16));
    shared->tile_set_texture(0, Texture::load_or_placeholder("assets/sprites/tiles/solid/stone.png"));
    shared->tile_add_shape(0, box, Transform2D().translated({8, 8}), true);
    TileMap* a = make<TileMap>("A", root());
    TileMap* b = make<TileMap>("B", root());
    a->set_tileset(shared);
    b->set_tileset(shared);

    // A variant: the second map changes its own copy, never the shared set.
    Ref<TileSet> own = shared->duplicate().cast<TileSet>();
    // The cast gives an empty reference if the duplicate is not a TileSet, and the lines below
    // would then use it.
    ASSERT_TRUE(own);
    b->set_tileset(own);
    Ref<Texture> snow = Texture::load_or_placeholder("assets/sprites/tiles/solid/stone_snow.png");
    for (int id : own->get_tile_ids()) own->tile_set_texture(id, snow);

    EXPECT_NE(a->get_tileset(), b->get_tileset());
    EXPECT_EQ(a->get_tileset()->tile_get_texture(0)->get_image_path(), "res://assets/sprites/tiles/solid/stone.png");
    EXPECT_EQ(b->get_tileset()->tile_get_texture(0), snow);
    // Everything else came across; shapes stay shared until replaced.
    EXPECT_EQ(own->tile_get_name(0), "stone");
    EXPECT_EQ(own->tile_get_region(0), Rect2(16, 0, 16, 16));
    EXPECT_EQ(own->tile_get_shape(0, 0), Ref<Shape2D>(box));
    EXPECT_TRUE(own->tile_get_shape_one_way(0, 0));
    EXPECT_EQ(own->tile_get_shape_offset(0, 0), Vector2(8, 8));
    // The one-way flag belongs to the tile set's entry and not to the shape, so clearing it in the
    // copy must leave the shared set's flag on even though both hold the same shape.
    own->tile_set_shape_one_way(0, 0, false);
    EXPECT_TRUE(shared->tile_get_shape_one_way(0, 0));

    // A copied node keeps sharing the tile set and copies the cells.
    a->set_cell(-3, 2, 0, true, false, true);
    // The flipped and transposed cell is written first, so the copied node has to carry flags as
    // well as the tile id.
    Node* copy = a->duplicate();
    auto* ac = dynamic_cast<TileMap*>(copy);
    ASSERT_NE(ac, nullptr);
    EXPECT_EQ(ac->get_tileset(), shared);
    EXPECT_EQ(ac->get_cell(-3, 2), 0);
    EXPECT_TRUE(ac->is_cell_x_flipped(-3, 2));
    EXPECT_TRUE(ac->is_cell_transposed(-3, 2));
    ac->set_cell(0, 0, 0);
    // The cells were copied and not shared: what is written to the copy must not appear in the map
    // it came from.
    EXPECT_EQ(a->get_cell(0, 0), TileMap::INVALID_CELL);
    // The copy was never added to the tree, so the test frees it itself.
    delete_object(copy);
}

// ---------------------------------------------------------------- collision shapes

class TileCollisionTest : public TileMapTest {
protected:
    // 0: a full block; 1: a slope rising to the right; 2: a one-way ledge 4 px thick; 5: an
    // autotile whose sub-tile (5, 0) alone is solid.
    Ref<TileSet> terrain() {
        Ref<TileSet> ts = Ref<TileSet>::make();
        ts->create_tile(0);
        // Half sizes of 8 moved by (8, 8) fill the cell exactly, from 0 to 16 on both axes.
        ts->tile_add_shape(0, rect_shape({8, 8}), Transform2D().translated({8, 8}));
        ts->create_tile(1);
        Ref<ConvexPolygonShape2D> slope = Ref<ConvexPolygonShape2D>::make();
        // With y growing downwards, the points are the bottom left, top right and bottom right
        // corners of the cell. No offset is needed because they are already measured from the
        // cell's corner.
        slope->set_points({{0, 16}, {16, 0}, {16, 16}});
        ts->tile_add_shape(1, slope);
        ts->create_tile(2);
        // The call returns the number of the new shape within the tile, which the margin setter
        // needs to name it. Half height 2 at offset 2 makes the ledge span y 0..4.
        int ledge = ts->tile_add_shape(2, rect_shape({8, 2}), Transform2D().translated({8, 2}), true);
        ts->tile_set_shape_one_way_margin(2, ledge, 4);
        ts->create_tile(5);
        ts->tile_set_tile_mode(5, TileSet::AUTO_TILE);
        ts->autotile_set_size(5, Vector2(16, 16));
        // The last argument ties the shape to one sub-tile, so cells showing another sub-tile of
        // tile 5 have no collision. Unlike tile 2's ledge, this one is solid from all sides.
        ts->tile_add_shape(5, rect_shape({8, 2}), Transform2D().translated({8, 2}), false, Vector2(5, 0));
        return ts;
    }
};

TEST_F(TileCollisionTest, SlopesAndLedgesReachTheWorldWithTheirCellsTransform) {
    TileMap* m = map();
    m->set_tileset(terrain());
    m->set_position(Vector2(100, 50));
    m->set_cell(0, 0, 1);                      // slope
    m->set_cell(1, 0, 1, true);                // mirrored: falls to the right
    m->set_cell(-2, -1, 1, false, true);       // upside down, left of and above the origin
    m->set_cell(2, 0, 1, false, false, true);  // transposed
    m->set_cell(3, 0, 2);                      // one-way ledge
    // The rect is in world space. The map stands at (100, 50), so even cell (-2, -1), over x
    // 68..84 and y 34..50, falls inside a rect that starts at (0, 0).
    std::vector<SourceShape> shapes = collect(*m, Rect2(0, 0, 400, 400));

    struct Case {
        Vector2 cell;
        Vector2 in, out; // a point of the shape's own space and where it lands in the world
    };
    // Flips work inside the cell, before its corner is added. Mirrored cell (1, 0) turns x 16 into
    // 0, so (16, 0) lands on its corner (116, 50). Transposed cell (2, 0) swaps the axes, so (16,
    // 0) becomes (0, 16) and lands at (132, 50) + (0, 16) = (132, 66). Two points for each cell
    // are enough to tell the flips apart.
    const Case cases[] = {
        {{0, 0}, {16, 0}, {116, 50}},   {{0, 0}, {0, 16}, {100, 66}},
        {{1, 0}, {16, 0}, {116, 50}},   {{1, 0}, {0, 16}, {132, 66}},
        {{-2, -1}, {16, 0}, {84, 50}},  {{-2, -1}, {0, 16}, {68, 34}},
        {{2, 0}, {16, 0}, {132, 66}},   {{2, 0}, {0, 16}, {148, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.cell << " point " << c.in);
        const SourceShape* s = shape_at(shapes, c.cell);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->transform.xform(c.in).is_equal_approx(c.out)) << s->transform.xform(c.in);
        EXPECT_FALSE(s->one_way);
    }
    const SourceShape* ledge = shape_at(shapes, {3, 0});
    ASSERT_NE(ledge, nullptr);
    EXPECT_TRUE(ledge->one_way);
    EXPECT_DOUBLE_EQ(ledge->one_way_margin, 4.0);
    // The ledge's centre is the map's position plus three cells plus the shape's offset: x 100 +
    // 48 + 8 = 156, y 50 + 2 = 52.
    EXPECT_TRUE(ledge->transform.xform(Vector2()).is_equal_approx(Vector2(156, 52)));
    // Five cells with one shape each; a larger number would mean a cell was reported twice.
    EXPECT_EQ(shapes.size(), 5u);
}

TEST_F(TileCollisionTest, OnlyCellsNearTheRectAndTheCellsSubTileAreCollected) {
    TileMap* m = map();
    m->set_tileset(terrain());
    m->set_cell(0, 0, 0);
    m->set_cell(40, 0, 0);
    m->set_cell(-40, -3, 0);
    m->set_cell(2, 5, 5, false, false, false, Vector2(5, 0)); // the solid sub-tile
    m->set_cell(3, 5, 5, false, false, false, Vector2(4, 0)); // an open one

    // A small rect well inside cell (0, 0): the blocks 40 cells away on either side must not be
    // reported.
    std::vector<SourceShape> near_origin = collect(*m, Rect2(4, 4, 2, 2));
    ASSERT_EQ(near_origin.size(), 1u);
    EXPECT_EQ(TileMap::cell_of_shape_index(near_origin[0].shape_index), Vector2(0, 0));
    EXPECT_TRUE(collect(*m, Rect2(300, 300, 10, 10)).empty());
    // Cell (-40, -3) has its corner at (-640, -48). The temporary vector lives until the end of
    // the statement, which is long enough for a null check but not for keeping the pointer.
    EXPECT_NE(shape_at(collect(*m, Rect2(-640, -48, 4, 4)), {-40, -3}), nullptr);

    // The rect covers cells (2, 5) and (3, 5) exactly. Both hold tile 5, but only the first shows
    // sub-tile (5, 0), the one with a shape.
    std::vector<SourceShape> snow = collect(*m, Rect2(32, 80, 32, 16));
    ASSERT_EQ(snow.size(), 1u);
    EXPECT_EQ(TileMap::cell_of_shape_index(snow[0].shape_index), Vector2(2, 5));

    // The same contents answer in the same order.
    std::vector<SourceShape> all = collect(*m, Rect2(-1000, -1000, 2000, 2000));
    std::vector<SourceShape> again = collect(*m, Rect2(-1000, -1000, 2000, 2000));
    ASSERT_EQ(all.size(), again.size());
    // Compared by position and not as a set, because it is the order that has to repeat.
    for (size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i].shape_index, again[i].shape_index);
}

TEST_F(TileCollisionTest, ScaledAndRotatedMapsCollectInTheirOwnSpace) {
    // The turn sits on the parent and the scale on the map, so the query must go through the whole
    // chain of transforms and not the map's own alone.
    Node2D* holder = make<Node2D>("Holder", root());
    holder->set_rotation_degrees(90);
    TileMap* m = make<TileMap>("Map", holder);
    m->set_tileset(terrain());
    m->set_scale(Vector2(2, 2));
    m->set_cell(1, 0, 0);
    // Cell (1, 0) spans local x 16..32, scaled to 32..64, then turned to y 32..64 at x -32..0.
    std::vector<SourceShape> shapes = collect(*m, Rect2(-20, 40, 4, 4));
    ASSERT_EQ(shapes.size(), 1u);
    // The block's centre is (24, 8) in the map's space, (48, 16) once scaled, and (-16, 48) after
    // the quarter turn, which takes (x, y) to (-y, x).
    EXPECT_TRUE(shapes[0].transform.xform(Vector2()).is_equal_approx(Vector2(-16, 48)));
    EXPECT_TRUE(collect(*m, Rect2(40, -64, 4, 4)).empty());
}

TEST_F(TileCollisionTest, TheSpaceSeesTheMapAsABodyOnItsLayer) {
    TileMap* m = map();
    m->set_tileset(terrain());
    m->set_position(Vector2(100, 50));
    m->set_cell(0, 0, 0);       // a block over world (100..116, 50..66)
    m->set_cell(1, 0, 1, true); // a slope falling to the right from (116, 50)
    PhysicsSpace2D* space = PhysicsSpace2D::of(m);
    ASSERT_NE(space, nullptr);

    std::vector<PhysicsShapeResult> hits = space->intersect_point(Vector2(108, 58));
    ASSERT_EQ(hits.size(), 1u);
    // The whole map is one collider. Which cell was hit has to be read from the shape index of the
    // result.
    EXPECT_EQ(hits[0].collider, m);
    EXPECT_EQ(TileMap::cell_of_shape_index(hits[0].shape), Vector2(0, 0));
    PhysicsRayResult ray;
    ASSERT_TRUE(space->intersect_ray(Vector2(120, 0), Vector2(120, 100), ray));
    // The mirrored slope runs from (116, 50) down to (132, 66), so at x 120 it has fallen 4 px: 50
    // + 4 = 54.
    EXPECT_NEAR(ray.position.y, 54, 1e-6);

    // Off layer 0, a query of layer 0 no longer sees it; the map leaves the space with the tree.
    m->set_collision_layer_bit(0, false);
    PhysicsQuery layer0;
    // A mask of 1 is bit 0 alone, the layer the map has just left.
    layer0.collision_mask = 1;
    EXPECT_TRUE(space->intersect_point(Vector2(108, 58), layer0).empty());
    // Put back on the layer first, so that leaving the tree is the only reason for the next query
    // to find nothing.
    m->set_collision_layer_bit(0, true);
    root()->remove_child(m);
    EXPECT_TRUE(space->intersect_point(Vector2(108, 58)).empty());
    // Once taken out of the tree, the map is no longer freed along with it.
    delete_object(m);
}

TEST_F(TileCollisionTest, CollisionVersionGrowsWithCellsShapesAndMoves) {
    TileMap* m = map();
    Ref<TileSet> ts = terrain();
    m->set_tileset(ts);
    uint64_t v = m->get_collision_version();
    // Reading the version must not raise it, or whoever compares versions would see a change every
    // time.
    EXPECT_EQ(m->get_collision_version(), v);
    m->set_cell(0, 0, 0);
    EXPECT_GT(m->get_collision_version(), v);
    // The version is read anew after each step, so every kind of change has to raise it by itself.
    v = m->get_collision_version();
    m->set_position(Vector2(3, 0));
    EXPECT_GT(m->get_collision_version(), v);
    v = m->get_collision_version();
    // The shape is edited directly, without a call on the map or the tile set, so the change has
    // to travel from the shape through the set to the map.
    ts->tile_get_shape(0, 0).cast<RectangleShape2D>()->set_extents(Vector2(4, 4));
    EXPECT_GT(m->get_collision_version(), v);
    v = m->get_collision_version();
    // No cell of this map uses tile 2. The version follows the whole tile set, so it may grow
    // without a visible change in the map's shapes.
    ts->tile_set_shape_one_way(2, 0, false);
    EXPECT_GT(m->get_collision_version(), v);
}

// ---------------------------------------------------------------- drawing

class TileDrawTest : public TileMapTest {
protected:
    // Calls the map's own drawing directly and records it, so the list holds what this one map
    // draws, in drawing order.
    std::vector<DrawItem> draw(TileMap& m) {
        std::vector<DrawItem> items;
        CanvasDrawer drawer(items);
        m._draw_self(drawer);
        return items;
    }
};

TEST_F(TileDrawTest, TilesDrawInRowOrderWithRegionsFlipsAndPlaceholders) {
    Ref<TileSet> ts = Ref<TileSet>::make();
    ts->create_tile(0);
    ts->tile_set_texture(0, Texture::load_or_placeholder("assets/sprites/tiles/missing.png"));
    ts->tile_set_region(0, Rect2(16, 0, 16, 16));
    ts->create_tile(1); // no art at all
    ts->tile_set_name(1, "water");
    TileMap* m = map();
    m->set_tileset(ts);
    // The cell of the lower row is written first, so drawing in the order of writing would put it
    // ahead of the other two.
    m->set_cell(2, 1, 0, true, false);
    m->set_cell(0, 0, 1);
    m->set_cell(1, 0, 0);
    m->set_cell(5, 5, 9); // not in the tile set: nothing drawn

    std::vector<DrawItem> items = draw(*m);
    // Four cells are set, but the one with the unknown tile 9 is passed over without stopping the
    // rest.
    ASSERT_EQ(items.size(), 3u);
    // A tile with no texture still shows as a plain rect the size of a cell, so missing art does
    // not leave an unseen hole.
    EXPECT_EQ(items[0].kind, DrawItem::Kind::RECT);
    EXPECT_EQ(items[0].rect, Rect2(0, 0, 16, 16));
    // Tile 0's file is missing too, but its loader supplied a placeholder texture, so it takes the
    // normal texture path with its region.
    EXPECT_EQ(items[1].kind, DrawItem::Kind::TEXTURE);
    // The destination is the cell, 1 * 16 = 16; that it equals the source region on the next line
    // is chance.
    EXPECT_EQ(items[1].rect, Rect2(16, 0, 16, 16));
    EXPECT_EQ(items[1].src_rect, Rect2(16, 0, 16, 16));
    EXPECT_FALSE(items[1].flip_h);
    EXPECT_EQ(items[2].rect, Rect2(32, 16, 16, 16));
    // The flip travels as a flag of the item; the destination rect keeps its place and a positive
    // size.
    EXPECT_TRUE(items[2].flip_h);
}

TEST_F(TileDrawTest, TransposedTilesDrawThroughTheirOwnTransform) {
    Ref<TileSet> ts = Ref<TileSet>::make();
    ts->create_tile(0);
    ts->tile_set_texture(0, Texture::load_or_placeholder("assets/sprites/tiles/missing.png"));
    // The picture is not square, so a transposed tile that kept its width and height would be
    // noticed.
    ts->tile_set_region(0, Rect2(0, 0, 16, 8));
    TileMap* m = map();
    m->set_tileset(ts);
    m->set_cell(1, 1, 0, false, false, true);
    m->set_cell(2, 1, 0);
    std::vector<DrawItem> items = draw(*m);
    ASSERT_EQ(items.size(), 2u);
    // The 16 x 8 picture stands 8 x 16 in the cell: its top-right corner lands at the bottom left.
    EXPECT_TRUE(items[0].xform.xform(items[0].rect.position).is_equal_approx(Vector2(16, 16)));
    // Swapping the axes turns (16, 0) into (0, 16), and the cell's corner (16, 16) brings it to
    // (16, 32).
    EXPECT_TRUE(items[0].xform.xform(Vector2(16, 0)).is_equal_approx(Vector2(16, 32)));
    EXPECT_TRUE(items[0].xform.xform(Vector2(0, 8)).is_equal_approx(Vector2(24, 16)));
    // The next tile draws with the map's own transform again.
    EXPECT_EQ(items[1].xform, Transform2D());
    // An untransposed tile keeps its region's size, 16 x 8, and starts at its cell's top left
    // corner.
    EXPECT_EQ(items[1].rect, Rect2(32, 16, 16, 8));
}

TEST_F(TileDrawTest, OnlyCellsInViewAreDrawn) {
    Ref<TileSet> ts = Ref<TileSet>::make();
    ts->create_tile(0);
    // The map hangs under a viewport of its own, since the view decides which cells are worth
    // drawing.
    auto* view = make<Viewport>("View", root());
    TileMap* m = make<TileMap>("Map", view);
    m->set_tileset(ts);
    for (int x = -100; x < 200; ++x) m->set_cell(x, 0, 0);
    // Column 60 is in view and row 500, at y 8000, is not: this cell can be left out only by its
    // row.
    m->set_cell(60, 500, 0);
    // The camera looks at x 800..1141: cells 50..71, plus one either side for tiles wider than a cell.
    view->set_canvas_transform(Transform2D().translated({-800, 0}));
    view->collect_draw_list();
    const std::vector<const DrawItem*>& items = view->get_draw_list();
    // Columns 50..71 are 22 cells, and one more on either side makes 24 of the 300 in the row.
    EXPECT_EQ(items.size(), 24u);
    for (const DrawItem* d : items) {
        Vector2 at = d->xform.xform(d->rect.position);
        // In view space column 49 starts at 49 * 16 - 800 = -16 and column 72 at 352, which stays
        // below the limit of 357.
        EXPECT_GE(at.x, -16);
        EXPECT_LT(at.x, 341 + 16);
        EXPECT_EQ(at.y, 0);
    }
}

// ---------------------------------------------------------------- scene files

class TileSceneTest : public TileMapTest {
protected:
    // Pastes the two pieces of JSON in as they are, so a test can place one fault at a known spot.
    // Both maps name the same "terrain" resource, and "Snow" has no cells.
    static std::string room(const std::string& tiles, const std::string& cells) {
        return R"({"format": 1,
  "resources": {
    "ledge": {"type": "RectangleShape2D", "props": {"extents": [8, 2]}},
    "terrain": {"type": "TileSet", "props": {"tiles": )" +
               tiles + R"(}}
  },
  "root": {"name": "Room", "type": "Node2D", "children": [
    {"name": "Terrain", "type": "TileMap", "props": {"tile_set": {"$res": "terrain"}, "cell_size": [16, 16],
      "collision_layer": 2, "cells": )" +
               cells + R"(}},
    {"name": "Snow", "type": "TileMap", "props": {"tile_set": {"$res": "terrain"}}}
  ]}})";
    }

    // Tiles 0 and 1 share one sheet and define their shapes inline, while tiles 2 and 5 refer to
    // the same "ledge" resource. The tests on loading a texture once and on sharing a shape depend
    // on this.
    static constexpr const char* TILES = R"([
      {"id": 0, "name": "stone", "texture": "assets/sprites/tiles/solid/test_stone.png", "region": [0, 0, 16, 16],
       "shapes": [{"shape": {"type": "RectangleShape2D", "props": {"extents": [8, 8]}}, "offset": [8, 8]}]},
      {"id": 1, "name": "slope", "texture": "assets/sprites/tiles/solid/test_stone.png", "region": [16, 0, 16, 16],
       "shapes": [{"shape": {"type": "ConvexPolygonShape2D", "props": {"points": [[0, 16], [16, 0], [16, 16]]}}}]},
      {"id": 2, "name": "ledge",
       "shapes": [{"shape": {"$res": "ledge"}, "offset": [8, 2], "one_way": true, "one_way_margin": 4}]},
      {"id": 5, "name": "snow", "texture": "assets/sprites/tiles/solid/test_snow.png", "region": [0, 16, 96, 16],
       "autotile": {"size": [16, 16]},
       "shapes": [{"shape": {"$res": "ledge"}, "offset": [8, 2], "autotile_coord": [5, 0]}]}
    ])";

    // The origin is the cell of the first character in the first row, so "/" in column 1 is cell
    // (-1, -1). Spaces and dots are empty cells. The double backslash is JSON's escape for one
    // character, so that row is nine characters long. Coordinates in "list" are absolute and the
    // origin does not shift them.
    static constexpr const char* CELLS = R"({
      "origin": [-2, -1],
      "legend": {"#": 0, "/": 1, "\\": {"id": 1, "flip_x": true}, "=": 2, "s": {"id": 5, "autotile_coord": [5, 0]}},
      "rows": [
        " /##\\  ==",
        "######.ss"
      ],
      "list": [[40, 3, 2], [-10, -10, {"id": 0, "transpose": true}]]
    })";

    // Without error_out the caller expects success, and a failure is reported here with its
    // message. With it the caller expects to judge the message itself. Either way a failed load
    // returns an empty reference.
    Ref<PackedScene> load(const std::string& json, std::string* error_out = nullptr) {
        Ref<PackedScene> scene;
        std::string error;
        // The text comes from memory; the path names the scene, and the error messages quote it.
        Error e = ResourceLoader::load_scene_from_text(json, "res://rooms/test_room.scene.json", scene, &error);
        if (error_out) *error_out = error;
        else EXPECT_EQ(e, Error::OK) << error;
        return ok(e) ? scene : Ref<PackedScene>();
    }
};

TEST_F(TileSceneTest, SceneWithAnInlineTileSetAndRowsOfCellsInstances) {
    Ref<PackedScene> scene = load(room(TILES, CELLS));
    ASSERT_TRUE(scene);
    // Two instances from one scene show what they share and what they own. Only the first joins
    // the tree; the second is deleted by the test.
    Node* a = scene->instance();
    Node* b = scene->instance();
    ASSERT_NE(a, nullptr);
    root()->add_child(a);
    auto* terrain = a->get_node_as<TileMap>("Terrain");
    ASSERT_NE(terrain, nullptr);

    struct Case {
        int x, y, tile;
        bool flip_x, transpose;
        Vector2 coord;
    };
    // The cases take each legend entry at least once, both "list" cells, and one empty cell
    // written as a dot, (4, 0), and one written as a space, (-2, -1).
    const Case cases[] = {
        {-1, -1, 1, false, false, {}}, {0, -1, 0, false, false, {}}, {2, -1, 1, true, false, {}},
        {5, -1, 2, false, false, {}},  {-2, 0, 0, false, false, {}}, {3, 0, 0, false, false, {}},
        {4, 0, -1, false, false, {}},  {5, 0, 5, false, false, {5, 0}}, {40, 3, 2, false, false, {}},
        {-10, -10, 0, false, true, {}}, {-2, -1, -1, false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.x << ", " << c.y);
        EXPECT_EQ(terrain->get_cell(c.x, c.y), c.tile);
        EXPECT_EQ(terrain->is_cell_x_flipped(c.x, c.y), c.flip_x);
        EXPECT_EQ(terrain->is_cell_transposed(c.x, c.y), c.transpose);
        EXPECT_EQ(terrain->get_cell_autotile_coord(c.x, c.y), c.coord);
    }
    // Six cells in the first row, eight in the second and two from the list.
    EXPECT_EQ(terrain->get_used_cell_count(), 16u);
    // Two "=" in the first row and the list entry at (40, 3).
    EXPECT_EQ(terrain->get_used_cells_by_id(2).size(), 3u);
    EXPECT_EQ(terrain->get_collision_layer(), 2u);

    // One tile set for the file: both maps of both instances hold it.
    const Ref<TileSet>& ts = terrain->get_tileset();
    ASSERT_TRUE(ts);
    EXPECT_EQ(a->get_node_as<TileMap>("Snow")->get_tileset(), ts);
    EXPECT_EQ(b->get_node_as<TileMap>("Terrain")->get_tileset(), ts);
    EXPECT_EQ(ts->find_tile_by_name("snow"), 5);
    // The region starts at (0, 16), so sub-tile column 5 starts at 5 * 16 = 80.
    EXPECT_EQ(ts->tile_get_draw_region(5, Vector2(5, 0)), Rect2(80, 16, 16, 16));
    EXPECT_EQ(ts->tile_get_texture(0)->get_image_path(), "res://assets/sprites/tiles/solid/test_stone.png");
    ASSERT_EQ(ts->tile_get_shape_count(2), 1);
    EXPECT_EQ(ts->tile_get_shape(2, 0), ts->tile_get_shape(5, 0)); // the one "ledge"
    EXPECT_TRUE(ts->tile_get_shape_one_way(2, 0));
    EXPECT_DOUBLE_EQ(ts->tile_get_shape_one_way_margin(2, 0), 4.0);
    EXPECT_EQ(ts->tile_get_shape_autotile_coord(5, 0), Vector2(5, 0));

    // The shapes of the snow row: only the solid sub-tile; the ledges one-way.
    std::vector<SourceShape> row = collect(*terrain, Rect2(64, 0, 32, 16));
    ASSERT_NE(shape_at(row, {5, 0}), nullptr);
    // Tile 5 uses the same ledge shape as tile 2 but gives no "one_way", so the flag stays off: it
    // belongs to the tile and not to the shape.
    EXPECT_FALSE(shape_at(row, {5, 0})->one_way);
    std::vector<SourceShape> far = collect(*terrain, Rect2(640, 48, 16, 16));
    const SourceShape* ledge = shape_at(far, {40, 3});
    ASSERT_NE(ledge, nullptr);
    EXPECT_TRUE(ledge->one_way);

    // Another instance has cells of its own.
    b->get_node_as<TileMap>("Terrain")->clear();
    EXPECT_EQ(terrain->get_used_cell_count(), 16u);
    delete_object(b);
}

TEST_F(TileSceneTest, ASceneTileSetLoadsEachTextureOnce) {
    // Checking the tiles while the scene compiles keeps nothing: the set built afterwards is the
    // one load of each sheet (a missing one says so once).
    LogCapture log;
    Ref<PackedScene> scene = load(room(TILES, CELLS));
    ASSERT_TRUE(scene);
    // Two tiles name this sheet, and it is still reported only once.
    EXPECT_EQ(log.count("Texture not found: res://assets/sprites/tiles/solid/test_stone.png"), 1u);
    EXPECT_EQ(log.count("Texture not found: res://assets/sprites/tiles/solid/test_snow.png"), 1u);
    Node* a = scene->instance();
    ASSERT_NE(a, nullptr);
    // A missing sheet leaves a placeholder in the tile, not a null texture.
    EXPECT_NE(a->get_node_as<TileMap>("Terrain")->get_tileset()->tile_get_texture(0), nullptr);
    delete_object(a);
}

TEST_F(TileSceneTest, ListFormAndCopiesReadBackTheSameCells) {
    // The cells may also be a bare list of [x, y, tile], where tile is an id or an object with
    // flips and a sub-tile.
    Ref<PackedScene> scene = load(room(TILES, R"([[0, 0, 1], [-3, 2, {"id": 5, "autotile_coord": [2, 1], "flip_y": true}]])"));
    ASSERT_TRUE(scene);
    Node* a = scene->instance();
    auto* m = a->get_node_as<TileMap>("Terrain");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->get_cell(0, 0), 1);
    EXPECT_TRUE(m->is_cell_y_flipped(-3, 2));
    EXPECT_EQ(m->get_cell_autotile_coord(-3, 2), Vector2(2, 1));
    // What the map reads back is data the scene format accepts, and means the same cells.
    std::string error;
    // The data goes through the same check as a scene file before it is handed to another map, so
    // a failure here tells a bad export from a bad import.
    EXPECT_TRUE(TileMap::check_cells_data(m->get_cells_data(), error)) << error;
    TileMap* other = map();
    other->set_cells_data(m->get_cells_data());
    EXPECT_EQ(other->get_used_cells(), m->get_used_cells());
    EXPECT_EQ(other->get_cell_autotile_coord(-3, 2), Vector2(2, 1));
    // And the tile set's own data rebuilds an equal set.
    Ref<TileSet> copy = Ref<TileSet>::make();
    copy->set_tiles_data(m->get_tileset()->get_tiles_data());
    EXPECT_EQ(copy->get_tile_ids(), m->get_tileset()->get_tile_ids());
    EXPECT_EQ(copy->tile_get_shape_count(5), 1);
    delete_object(a);
}

TEST_F(TileSceneTest, BadTileDataIsRefusedNamingTheNodeAndTheField) {
    struct Bad {
        const char* name;
        std::string json;
        // A piece the message must contain; the rest of the wording is free to change.
        const char* fragment;
    };
    // Valid cells for the cases with a faulty tile set, so the fault in the tiles is the only one
    // to report.
    const std::string ok_cells = R"({"legend": {"#": 0}, "rows": ["##"]})";
    // Each case carries one kind of fault, except those that mix two to fix which is told first.
    // Positions count from 0: "[1][2]" is the third element of the second entry. Where no origin
    // is given, the first character of "rows" is cell (0, 0), which is why the entry [0, 0, 0]
    // collides with it.
    const Bad cases[] = {
        {"character missing from the legend", room(TILES, R"({"legend": {"#": 0}, "rows": ["#", "#x"]})"),
         R"(node "Room/Terrain", props.cells: rows[1], column 1: character 'x' is not in the legend)"},
        {"legend key of two characters", room(TILES, R"({"legend": {"##": 0}, "rows": []})"),
         "must be one printable ASCII character"},
        {"rows without a legend", room(TILES, R"({"rows": ["#"]})"), "\"rows\" need a \"legend\""},
        {"cell written twice", room(TILES, R"({"legend": {"#": 0}, "rows": ["#"], "list": [[0, 0, 0]]})"),
         "list[0]: cell (0, 0) is already written at rows[0], column 0"},
        {"cell written twice in one list", room(TILES, R"([[0, 0, 0], [1, 0, 0], [0, 0, 1]])"),
         "props.cells: [2]: cell (0, 0) is already written at [0]"},
        {"cell written twice in the named list", room(TILES, R"({"list": [[3, 4, 0], [3, 4, 0]]})"),
         "props.cells: list[1]: cell (3, 4) is already written at list[0]"},
        // The first fault in the order written is the one told, whichever kind it is.
        {"cell written twice before a bad entry", room(TILES, R"([[5, 1, 0], [2, 2, 0], [5, 1, 0], [0, 0, -1]])"),
         "props.cells: [2]: cell (5, 1) is already written at [0]"},
        {"bad entry before a cell written twice", room(TILES, R"([[5, 1, 0], [0, 0, -1], [5, 1, 0]])"),
         "[1][2]: expected a tile id"},
        {"the earlier of two cells written twice", room(TILES, R"([[9, 9, 0], [1, 1, 0], [1, 1, 0], [9, 9, 0], [1, 1, 0]])"),
         "props.cells: [2]: cell (1, 1) is already written at [1]"},
        {"bad flag in a legend entry", room(TILES, R"({"legend": {"#": {"id": 0, "flip_x": 1}}, "rows": ["#"]})"),
         "props.cells: legend.#.flip_x: expected true or false, got 1"},
        {"bad flag in a list entry", room(TILES, R"([[1, 2, {"id": 0, "transpose": "yes"}]])"),
         "props.cells: [0][2].transpose: expected true or false"},
        {"short list entry", room(TILES, R"([[1, 2]])"), "[0]: expected [x, y, tile]"},
        {"fractional coordinate", room(TILES, R"([[1.5, 2, 0]])"), "[0]: expected [x, y, tile]"},
        {"negative tile id", room(TILES, R"([[1, 2, -1]])"), "[0][2]: expected a tile id"},
        {"unknown cell field", room(TILES, R"([[1, 2, {"id": 0, "flip": true}]])"), "unknown field \"flip\""},
        {"bad sub-tile", room(TILES, R"([[1, 2, {"id": 5, "autotile_coord": [-1, 0]}]])"),
         "autotile_coord: expected [column, row]"},
        {"coordinate far out", room(TILES, R"([[99999999, 0, 0]])"), "is outside"},
        {"cells not a list or object", room(TILES, R"("##")"), "props.cells: expected {\"legend\", \"rows\"}"},
        {"tile id used twice", room(R"([{"id": 1}, {"id": 1}])", ok_cells),
         R"(resources.terrain, props.tiles: tiles[1] (id 1): tile id 1 is used twice)"},
        {"unknown tile field", room(R"([{"id": 1, "colour": "#fff"}])", ok_cells), "tiles[0]: unknown field \"colour\""},
        {"not a shape class", room(R"([{"id": 1, "shapes": [{"shape": {"type": "TileSet"}}]}])", ok_cells),
         "tiles[0] (id 1).shapes[0].shape: \"TileSet\" is not a shape class"},
        {"bad shape property", room(R"([{"id": 1, "shapes": [{"shape": {"type": "CircleShape2D", "props": {"radius": "big"}}}]}])", ok_cells),
         "shapes[0].shape.props.radius"},
        {"sub-tile on a single tile", room(R"([{"id": 1, "shapes": [{"shape": {"$res": "ledge"}, "autotile_coord": [1, 0]}]}])", ok_cells),
         "only an autotile has sub-tiles"},
        {"offset and transform", room(R"([{"id": 1, "shapes": [{"shape": {"$res": "ledge"}, "offset": [0, 0], "transform": [1, 0, 0, 1, 0, 0]}]}])", ok_cells),
         "give \"offset\" or \"transform\", not both"},
        {"negative margin", room(R"([{"id": 1, "shapes": [{"shape": {"$res": "ledge"}, "one_way_margin": -2}]}])", ok_cells),
         "one_way_margin: expected a number of pixels >= 0"},
        {"autotile without a size", room(R"([{"id": 1, "autotile": {"spacing": 1}}])", ok_cells),
         "missing \"size\""},
        {"a tile set that is not one",
         R"({"format": 1, "resources": {"ledge": {"type": "RectangleShape2D"}},
             "root": {"name": "M", "type": "TileMap", "props": {"tile_set": {"$res": "ledge"}}}})",
         R"(node "M", props.tile_set: expected a TileSet)"},
        {"zero cell size",
         R"({"format": 1, "root": {"name": "M", "type": "TileMap", "props": {"cell_size": [0, 16]}}})",
         "props.cell_size: the cell size must be positive"},
    };
    for (const Bad& bad : cases) {
        SCOPED_TRACE(bad.name);
        // Counted before the load. The cache is empty at this point, cleared by SetUp or by the
        // previous pass.
        size_t objects = ObjectDB::live_count();
        std::string error;
        Ref<PackedScene> scene = load(bad.json, &error);
        EXPECT_FALSE(scene.is_valid());
        EXPECT_NE(error.find(bad.fragment), std::string::npos) << "message: " << error;
        EXPECT_NE(error.find("res://rooms/test_room.scene.json"), std::string::npos) << error;
        // Cached resources count as live objects, so they have to go before the comparison; what
        // then remains was left behind by the refused load.
        ResourceLoader::clear_cache();
        EXPECT_EQ(ObjectDB::live_count(), objects) << "something built for the refused file lived on";
    }
}

TEST_F(TileSceneTest, BadDataSetFromCodeIsLoggedAndLosesNothing) {
    TileMap* m = map();
    m->set_cell(1, 1, 3);
    Ref<TileSet> ts = Ref<TileSet>::make();
    ts->create_tile(4);
    LogCapture log;
    // One entry with x and y but no tile, the same fault as the short list entry in a scene file.
    m->set_cells_data(Value(Array{Array{0, 0}}));
    ts->set_tiles_data(Array{Dictionary{{"id", -3}}});
    // Bad data must be found before the old contents are dropped, or the map and the tile set
    // would end up empty or half filled.
    EXPECT_EQ(m->get_cell(1, 1), 3);
    EXPECT_EQ(m->get_used_cell_count(), 1u);
    EXPECT_TRUE(ts->has_tile(4));
    EXPECT_TRUE(log.contains("the cells stay as they were"));
    EXPECT_TRUE(log.contains("the tiles stay as they were"));
}

} // namespace
} // namespace eng
