/*
 * Checks the stage map against a small stage that SetUp packs, mounts and selects. Most cases put
 * state into the game data (current room, visited and visible cells, markers), build a map with
 * view(), and read the outcome from that data or from the drawn layers. The state has to be there
 * before view(), because building the view is what records the room and draws saved cells and
 * markers. The minimap case lets the minimap load the stage by itself, and the last cases exercise
 * the screen grid and single layers with no map view around them.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/camera2d.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/control.hpp"
#include "src/game_objects/map/grid_window_size.hpp"
#include "src/game_objects/map/map_layer.hpp"
#include "src/game_objects/map/mini_map.hpp"
#include "src/game_objects/map/node_map.hpp"
#include "tests/src/game_objects/world_fixture.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/zip_writer.hpp"

namespace qv::test {
namespace {

// A stage of its own, mounted over the content as a pack would be: a map of 8 x 5 cells, every
// layer filled where the fill is, and the rooms the cases need.
constexpr const char* STAGE_DATA = R"({
  "info": {"title": "T", "start_scene": "r/one"},
  "map": {
    "one": [[1, 1]],
    "strip": [[2, 3], [4, 3]],
    "block": [[5, 0], [6, 1]],
    "negative": [[-1, 0]],
    "reversed": [[4, 3], [2, 3]],
    "empty": [],
    "three": [[0, 0], [1, 0], [2, 0]],
    "halves": [[0.5, 1], [2, 1]],
    "words": [["a", "b"]]
  }
})";

// Returns the JSON of one layer node. A filled layer starts at column -1 and has five rows of nine
// marks, so it covers x from -1 to 7 and y from 0 to 4. That includes (-1, 0), which the
// "negative" room needs. An unfilled layer simply leaves the "cells" property out.
std::string layer(const char* name, int type, bool filled) {
    std::string cells = filled ? R"(, "cells": {"origin": [-1, 0], "legend": {"#": 0}, "rows": ["#########", "#########", "#########", "#########", "#########"]})" : "";
    return std::string(R"({"name": ")") + name + R"(", "script": "src/game_objects/map/map_layer", "props": {"type": )" +
           std::to_string(type) + cells + "}}";
}

// Gives the scene one layer for each type from 0 to 8. The filled types 0, 1, 2 and 6 are the ones
// the visited and visible cases look into; the others start empty, so what turns up in them was
// drawn by the map. The node names are placeholders, as a layer takes its name from its type.
std::string stage_map() {
    return std::string(R"({"format": 1, "root": {"name": "Map", "type": "Node2D", "children": [)") + layer("A", 0, true) + "," +
           layer("B", 1, true) + "," + layer("C", 2, true) + "," + layer("D", 3, false) + "," + layer("E", 4, false) + "," +
           layer("F", 5, false) + "," + layer("G", 6, true) + "," + layer("H", 7, false) + "," + layer("I", 8, false) +
           "]}}";
}

class NodeMapTest : public WorldTest {
protected:
    // The base set-up runs first because the lines below already use vars and data(). The pack
    // must be written completely before it is mounted, and mounted before a test loads anything
    // from stages/maptest.
    void SetUp() override {
        WorldTest::SetUp();
        ASSERT_TRUE(pack_dir.ok());
        const std::vector<uint8_t> zip =
            eng::make_zip({{"stages/maptest/data.json", STAGE_DATA}, {"stages/maptest/map.scene.json", stage_map()}});
        pack = (pack_dir.path() / "maptest.pck").string();
        ASSERT_EQ(eng::write_file_atomic(pack, std::span<const uint8_t>(zip)), eng::Error::OK);
        ASSERT_EQ(eng::ResourceFS::mount_pack(pack), eng::Error::OK);
        vars->selected_stage = "maptest";
        // The three saved collections start out empty, so a case finds only the cells and markers
        // that it stored or caused itself.
        data().set("visited_tiles", eng::Array());
        data().set("visible_tiles", eng::Array());
        data().set("map_markers", eng::Dictionary());
    }
    // Mounting goes through static calls and is not tied to this fixture object, so the pack has
    // to be unmounted here or the next test would start with it still in place.
    void TearDown() override {
        WorldTest::TearDown();
        eng::ResourceFS::unmount_pack(pack);
    }

    // A view of the map: with a pointer control beside it unless `bare`.
    NodeMap* view(bool bare = false) {
        // The holder gives map and pointer a common parent, which is what lets "../Pointer"
        // resolve from the map. The caller gets the map but disposes of the whole view through
        // map->get_parent()->free().
        auto* holder = new eng::Node2D();
        holder->set_name("View");
        if (!bare) {
            // At (100, 60) with a pivot of (8, 8) the pointer's centre lies at (108, 68), the
            // position the centring case expects for the map.
            pointer = new eng::Control();
            pointer->set_name("Pointer");
            pointer->set_position({100, 60});
            pointer->set_size({16, 16});
            pointer->set_pivot_offset({8, 8});
            holder->add_child(pointer);
        }
        // The pointer path is set before the map enters the tree, and the stage scene is added
        // before set_initial_data(), which needs the layers to work on. The three frames
        // afterwards let postponed work finish before a test looks at the result.
        auto* map = instance_as<NodeMap>("src/game_objects/map/node_map");
        if (!map) return nullptr;
        if (!bare) map->pointer = eng::NodePath("../Pointer");
        holder->add_child(map);
        room->add_child(holder);
        map->add_child(instance("stages/maptest/map"));
        map->set_initial_data();
        tree.step_frames(3);
        return map;
    }
    // Call it before view(): the room is recorded while the view is being built, so a later change
    // would not show in that view.
    void enter(const char* room_name) { data().set("current_room", room_name); }
    // Builds the same shape the game data holds, an array of [x, y] integer pairs, so that a
    // stored list can be compared with it directly, order included.
    static eng::Array cells(std::initializer_list<std::pair<int, int>> list) {
        eng::Array out;
        for (auto [x, y] : list) out.push_back(eng::Array{x, y});
        return out;
    }
    eng::Array visited() { return data().get("visited_tiles").to_array(); }
    static eng::Array tile(int x, int y) { return eng::Array{x, y}; }

    // The room's screens, where the map looks for them.
    GridWindowSize* add_screens(int64_t h, int64_t v) {
        // The grid is sized before it joins the tree and hangs under a node named CameraLimit in
        // the scenario. Tests that need screens call this before the map is built.
        auto* grid = instance_as<GridWindowSize>("src/game_objects/map/grid_window_size");
        if (!grid) return nullptr;
        grid->set_horizontal(h);
        grid->set_vertical(v);
        auto* limit = new eng::Node2D();
        limit->set_name("CameraLimit");
        limit->add_child(grid);
        scenario->add_child(limit);
        return grid;
    }

    eng::TempDir pack_dir{"qv_node_map_test"};
    // Kept as a member because TearDown has to unmount by the same path that SetUp mounted.
    std::string pack;
    // Belongs to the holder made by view() and dies with it. A bare view leaves the old value
    // untouched, so use it only after a view with a pointer.
    eng::Control* pointer = nullptr;
    FakeHeroine* her = nullptr;
};

// A room entry names two opposite corners, both included. "block" is [[5, 0], [6, 1]] and yields
// (5, 0), (6, 0), (5, 1), (6, 1): x runs fastest, then y. The comparison covers that order as
// well.
TEST_F(NodeMapTest, EnteringARoomRecordsItsCellsRowByRowAndOnlyOnce) {
    struct Case {
        const char* room;
        eng::Array cells;
    };
    const Case cases[] = {
        {"one", cells({{1, 1}})},
        {"strip", cells({{2, 3}, {3, 3}, {4, 3}})},
        {"block", cells({{5, 0}, {6, 0}, {5, 1}, {6, 1}})},
        {"negative", cells({{-1, 0}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // Cleared per case, otherwise the cells of the previous room would still be in the list.
        data().set("visited_tiles", eng::Array());
        enter(c.room);
        NodeMap* map = view();
        EXPECT_EQ(visited(), c.cells);
        EXPECT_EQ(map->layer(MapLayer::CURRENT_ROOM)->get_used_cells().size(), c.cells.size());
        map->get_parent()->free();
        // A second view of the same room goes through the recording again. The list must come out
        // unchanged, with no cell appended twice.
        view()->get_parent()->free();
        EXPECT_EQ(visited(), c.cells) << "a cell is stored once";
    }
}

// Separates quiet emptiness from bad data. A missing room, an empty list and corners in reverse
// order give no cells and no message, while three corners, a fractional coordinate or strings are
// reported in the log.
TEST_F(NodeMapTest, ARoomWithoutCellsRecordsNothingAndAMalformedEntryIsReported) {
    struct Case {
        const char* room;
        bool reported;
    };
    const Case cases[] = {{"absent", false}, {"empty", false}, {"reversed", false},
                          {"three", true},   {"halves", true}, {"words", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room);
        // Seeded with one unrelated cell, so the check shows that the list was left alone and not
        // just that it is empty.
        data().set("visited_tiles", cells({{0, 4}}));
        enter(c.room);
        // Has to exist before view(), since the message is written while the view is being built.
        eng::LogCapture log;
        NodeMap* map = view();
        EXPECT_EQ(visited(), cells({{0, 4}}));
        EXPECT_TRUE(map->layer(MapLayer::CURRENT_ROOM)->get_used_cells().empty());
        EXPECT_EQ(log.contains("covers nothing"), c.reported);
        map->get_parent()->free();
    }
}

// Switching the map off stops the saving but not the drawing: "strip" spans x 2 to 4 on row 3, so
// three cells are drawn while the visited list stays empty.
TEST_F(NodeMapTest, WithTheMapOffTheRoomIsDrawnAsCurrentButNotRecorded) {
    ui->enabled_map = false;
    enter("strip");
    NodeMap* map = view();
    EXPECT_TRUE(visited().empty());
    EXPECT_EQ(map->layer(MapLayer::CURRENT_ROOM)->get_used_cells().size(), 3u);
}

// Of the filled cells only (1, 1) is visited and (2, 1) merely visible. The background colour
// keeps the visited one, while walls, entries and custom marks keep both. The bare view avoids
// adding the current room to the visited list.
TEST_F(NodeMapTest, WhatWasNotFoundIsTakenAwayAndAVisibleCellKeepsOnlyItsOutline) {
    data().set("visited_tiles", cells({{1, 1}}));
    data().set("visible_tiles", cells({{2, 1}}));
    NodeMap* map = view(true);
    const MapLayer* fill = map->layer(MapLayer::BG_COLOR);
    EXPECT_EQ(fill->get_used_cells().size(), 1u);
    EXPECT_EQ(fill->get_cell(1, 1), 0);
    for (int64_t t : {MapLayer::WALL, MapLayer::ENTRY, MapLayer::CUSTOM_MARKS}) {
        SCOPED_TRACE(t);
        const MapLayer* l = map->layer(t);
        EXPECT_EQ(l->get_used_cells().size(), 2u);
        EXPECT_EQ(l->get_cell(1, 1), 0);
        EXPECT_EQ(l->get_cell(2, 1), 0) << "visible without a visit";
    }
}

// Without a pointer the map leaves the layers where the stage scene has them, under the scene that
// view() added as child 1, and the current room is not added to the visited cells.
TEST_F(NodeMapTest, AViewWithoutAPointerOnlyDrawsItKeepsItsLayersAndMarksNoRoom) {
    enter("one");
    NodeMap* map = view(true);
    EXPECT_TRUE(visited().empty());
    EXPECT_EQ(map->layer(MapLayer::BG_COLOR)->get_parent(), map->get_child(1)) << "still in the map scene";
}

// The room is added twice on purpose: its corners are expanded to three cells, and the second call
// must not store them again.
TEST_F(NodeMapTest, ARoomMadeVisibleShowsItsCellsOnLaterViews) {
    NodeMap* map = view();
    map->add_visible_room_to_gamedata("strip");
    map->add_visible_room_to_gamedata("strip");
    EXPECT_EQ(data().get("visible_tiles").to_array(), cells({{2, 3}, {3, 3}, {4, 3}}));
}

TEST_F(NodeMapTest, ACellHoldsOneMarkerAndMinusOneClearsIt) {
    NodeMap* map = view();
    map->add_mark(5, tile(3, 2));
    tree.step_frame();
    // Fetched once and read again after later changes, which works because this handle shares its
    // contents with the stored dictionary. The dictionary maps a marker index to the list of cells
    // that carry it.
    eng::Dictionary markers = data().get("map_markers").to_dictionary();
    EXPECT_EQ(markers.get(5).to_array(), cells({{3, 2}}));
    EXPECT_EQ(map->get_mark_idx(tile(3, 2)), 5);

    // Putting marker 2 on the cell takes it out of the list of marker 5. The key 5 remains with an
    // empty list, so readers of the dictionary must cope with empty entries.
    map->add_mark(2, tile(3, 2));
    tree.step_frame();
    EXPECT_TRUE(markers.get(5).to_array().empty());
    EXPECT_EQ(markers.get(2).to_array(), cells({{3, 2}}));
    EXPECT_EQ(map->get_mark_idx(tile(3, 2)), 2);

    map->add_mark(-1, tile(3, 2));
    tree.step_frame();
    EXPECT_TRUE(markers.get(2).to_array().empty());
    EXPECT_EQ(map->get_mark_idx(tile(3, 2)), -1);

    // Drawn without being saved, as the map screen previews one.
    map->add_mark(7, tile(0, 0), false);
    tree.step_frame();
    EXPECT_FALSE(markers.has(7));
    EXPECT_EQ(map->get_mark_idx(tile(0, 0)), 7);
}

// Markers are stored before the view exists, so what get_mark_idx() answers was drawn from saved
// data. One index may hold several cells, and a cell without a marker answers -1.
TEST_F(NodeMapTest, SavedMarkersAreDrawnOnEveryNewView) {
    eng::Dictionary markers;
    markers.set(3, cells({{1, 2}, {4, 4}}));
    data().set("map_markers", markers);
    NodeMap* map = view();
    EXPECT_EQ(map->get_mark_idx(tile(1, 2)), 3);
    EXPECT_EQ(map->get_mark_idx(tile(4, 4)), 3);
    EXPECT_EQ(map->get_mark_idx(tile(0, 0)), -1);
}

// The 2 x 2 screens line up with the four cells of "block" in the same row by row order, so screen
// 3 is (6, 1). The position -1, meaning no screen entered yet, falls back to the first cell.
TEST_F(NodeMapTest, CentringPutsTheScreenSheStandsInUnderThePointer) {
    enter("block");
    GridWindowSize* grid = add_screens(2, 2);
    NodeMap* map = view();
    struct Case {
        int64_t screen;
        eng::Vector2 cell;
    };
    // Before she enters a screen the room's first cell stands in.
    for (const Case& c : {Case{-1, {5, 0}}, Case{0, {5, 0}}, Case{1, {6, 0}}, Case{3, {6, 1}}}) {
        SCOPED_TRACE(c.screen);
        grid->current_position = c.screen;
        map->center();
        // The map's origin goes to the pointer's centre and the layers are shifted inside it. For
        // the current cell, layer position plus cell corner comes to (-8, -8), which lands on the
        // pointer's corner at (100, 60).
        EXPECT_EQ(map->get_position(), eng::Vector2(108, 68)) << "the pointer's centre";
        const MapLayer* pos = map->layer(MapLayer::CURRENT_POS);
        EXPECT_EQ(pos->get_used_cells().size(), 1u);
        EXPECT_EQ(pos->get_cellv(c.cell), NodeMap::CURRENT_POS_TILE);
        // The cell's corner meets the pointer's corner at zoom 1.
        const MapLayer* fill = map->layer(MapLayer::BG_COLOR);
        EXPECT_EQ(map->get_position() + fill->get_position() + fill->map_to_world(c.cell), pointer->get_position());
        EXPECT_EQ(map->get_pointed_tile(), (eng::Array{int64_t(c.cell.x), int64_t(c.cell.y)}));
    }
}

TEST_F(NodeMapTest, ZoomedOutThePointerStillAnswersTheCellUnderItsCorner) {
    enter("one");
    NodeMap* map = view();
    map->center();
    map->change_zoom();
    ASSERT_EQ(map->get_scale(), map->min_scale);
    EXPECT_EQ(played("ui_zoom_out"), 1u);
    // What is drawn under the pointer's corner, taken from the drawn layers.
    const MapLayer* fill = map->layer(MapLayer::BG_COLOR);
    // Undoes the map's position, its scale of 0.25 and the layer's shift. The pointer's corner is
    // (-8, -8) from the map's origin on screen, which is (-32, -32) in unscaled map space, 24 px
    // further up and left than at zoom 1. That is why it no longer falls on (1, 1).
    const eng::Vector2 drawn = (pointer->get_position() - map->get_position()) / 0.25 - fill->get_position();
    const eng::Vector2 under = fill->world_to_map(drawn);
    EXPECT_NE(under, eng::Vector2(1, 1)) << "zooming keeps the centre, so the corner shows another cell";
    EXPECT_EQ(map->get_pointed_tile(), (eng::Array{int64_t(under.x), int64_t(under.y)}));
    map->change_zoom();
    EXPECT_EQ(map->get_scale(), map->max_scale);
    EXPECT_EQ(played("ui_zoom_in"), 1u);
}

// move() is called every frame as a held key would do, and the map itself limits the pace. Over 12
// frames that makes 4 steps or 64 px at zoom 1, and 6 steps or 96 px zoomed out.
TEST_F(NodeMapTest, AHeldDirectionScrollsOneStepPerRepeatFasterZoomedOut) {
    struct Case {
        bool zoomed_out;
        int steps; // in 12 frames of holding
    };
    // 0.02 s is shorter than a frame: zoomed out a step comes every other frame.
    for (const Case& c : {Case{false, 4}, Case{true, 6}}) {
        SCOPED_TRACE(c.zoomed_out);
        enter("one");
        NodeMap* map = view();
        map->center();
        if (c.zoomed_out) map->change_zoom();
        const MapLayer* fill = map->layer(MapLayer::BG_COLOR);
        const eng::Vector2 start = fill->get_position();
        for (int frame = 0; frame < 12; ++frame) {
            map->move(eng::Vector2(0, -1));
            tree.step_frame();
        }
        // Up moves the map down, 16 px a step.
        EXPECT_EQ(fill->get_position() - start, eng::Vector2(0, 16.0 * c.steps));
        EXPECT_EQ(map->layer(MapLayer::MARK)->get_position(), fill->get_position()) << "all layers together";
        // The next case builds its own view, so this one is removed together with its pointer.
        map->get_parent()->free();
    }
}

TEST_F(NodeMapTest, TheMinimapLoadsTheStageMapAndFollowsTheScreenSheIsIn) {
    enter("block");
    GridWindowSize* grid = add_screens(2, 2);
    ASSERT_NE(grid, nullptr);
    camera->set_limit_left(-10);
    camera->set_limit_right(700);
    auto* mini = instance_as<MiniMap>("src/game_objects/map/mini_map");
    ASSERT_NE(mini, nullptr);
    room->add_child(mini);
    // The minimap gets half a second to load the stage map by itself; no view() is involved here.
    tree.step_seconds(0.5);
    NodeMap* map = mini->get_node_map();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(visited().size(), 4u);
    const MapLayer* pos = map->layer(MapLayer::CURRENT_POS);
    ASSERT_NE(pos, nullptr);
    EXPECT_EQ(pos->get_cell(5, 0), NodeMap::CURRENT_POS_TILE);
    // Setting the position alone tells nobody, so the signal is sent by hand. Screen 2 of a 2 x 2
    // grid is the first one of the second row, hence cell (5, 1).
    grid->current_position = 2;
    grid->emit_signal("current_pos_updated");
    EXPECT_EQ(pos->get_cell(5, 1), NodeMap::CURRENT_POS_TILE);
    // Copies the limits of the room's camera to the minimap's own camera, which must then show the
    // -10 and 700 set above.
    mini->refresh_minimap_limits();
    auto* own = mini->get_node_as<eng::Camera2D>("Camera");
    EXPECT_EQ(own->get_limit_left(), -10);
    EXPECT_EQ(own->get_limit_right(), 700);
    // Loading again replaces the map, it does not add a second one.
    mini->load_map_stage(true);
    tree.step_frames(4);
    // The same map node survives the reload, so the old pointer is still good. A second copy of
    // the stage would push the count of children above two plus one per layer type.
    EXPECT_EQ(map->get_child_count(), 2u + MapLayer::TYPE_COUNT);
}

// --- the screens of a room and the map layers

TEST_F(NodeMapTest, TheRoomsScreensAreNumberedRowByRowAndSayWhichSheEntered) {
    // She starts far outside the grid so that no screen is entered before the first case moves
    // her.
    her = add_heroine({-500, -500});
    GridWindowSize* grid = place<GridWindowSize>("src/game_objects/map/grid_window_size", {0, 0}, [](GridWindowSize& g) {
        g.set_horizontal(3);
        g.set_vertical(0); // never below one
        g.set_vertical(2);
    });
    ASSERT_NE(grid, nullptr);
    // One screen measures 341 x 192, so three by two make 1023 x 384.
    EXPECT_EQ(grid->get_size(), eng::Vector2(3 * 341, 2 * 192));
    int updates = 0;
    grid->connect("current_pos_updated", eng::Callable::from_function(grid, [&](std::span<const eng::Value>) {
                      ++updates;
                      return eng::Value();
                  }));
    tree.step_frames(2);
    EXPECT_EQ(grid->current_position, -1);
    EXPECT_EQ(grid->get_node_or_null("Area2D"), nullptr) << "the template goes";
    EXPECT_NE(grid->find_node("Area5"), nullptr);
    struct Case {
        eng::Vector2 at;
        int64_t screen;
    };
    // The number is row times three plus column. For (400, 300) the column is 400 / 341 = 1 and
    // the row 300 / 192 = 1, which gives screen 4.
    for (const Case& c : {Case{{100, 100}, 0}, Case{{700, 100}, 2}, Case{{400, 300}, 4}, Case{{1000, 350}, 5}}) {
        SCOPED_TRACE(c.screen);
        her->set_position(c.at);
        tree.step_frames(2);
        EXPECT_EQ(grid->current_position, c.screen);
    }
    // One update per screen entered, so stepping out of the old screen must not send another.
    EXPECT_EQ(updates, 4);
}

TEST_F(NodeMapTest, ALayerTakesTheNameAndTileSetOfItsKind) {
    auto* l = new MapLayer();
    l->set_type(MapLayer::CUSTOM_MARKS);
    EXPECT_EQ(l->get_name(), "CustomMarksTileMap");
    ASSERT_TRUE(l->get_tileset());
    eng::LogCapture log;
    // A type outside the range is logged and refused, and the layer keeps the type it had.
    l->set_type(9);
    EXPECT_EQ(l->type, MapLayer::CUSTOM_MARKS);
    EXPECT_TRUE(log.contains("is not 0..8"));
    l->free();
}

// Two opposite corners are enough for a rectangle, so four painted cells from (1, 0) to (2, 1)
// become "[[1,0],[2,1]]", while a single cell becomes one pair. This is the format of the room
// entries in the stage data.
TEST_F(NodeMapTest, TheRoomDataLayerCopiesTheEntryOfTheRoomPaintedOnIt) {
    struct Case {
        std::vector<std::pair<int, int>> painted;
        const char* entry;
    };
    const Case cases[] = {{{{3, -2}}, "[[3,-2]]"}, {{{1, 0}, {2, 0}, {1, 1}, {2, 1}}, "[[1,0],[2,1]]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        auto* l = new MapLayer();
        l->set_type(MapLayer::ROOM_DATA_COPY);
        for (auto [x, y] : c.painted) l->set_cell(x, y, 0);
        // Emptied first, so text left by the previous case cannot pass for a fresh copy.
        eng::OS::get().set_clipboard("");
        l->set_copy_tiledata(true);
        EXPECT_EQ(eng::OS::get().get_clipboard(), c.entry);
        // The property works like a button: setting it does the copy, puts the flag back to false
        // and wipes the painted cells for the next room.
        EXPECT_FALSE(l->copy_tiledata);
        EXPECT_TRUE(l->get_used_cells().empty());
        l->free();
    }
    auto* other = new MapLayer();
    other->set_type(MapLayer::WALL);
    other->set_cell(0, 0, 0);
    other->set_copy_tiledata(true);
    EXPECT_EQ(other->get_used_cells().size(), 1u) << "only the room data layer is an authoring aid";
    other->free();
}

} // namespace
} // namespace qv::test
