// The map page of the real interface, over the demo stage's map unless a case mounts its own:
// the share and the area title, the map's controls, scrolling by key, swipe and stick, zoom,
// the marker menu, and a room that turns the map off.

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/config.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/swipe_detector.hpp"
#include "engine/ui/virtual_joystick.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "src/game_objects/map/map_layer.hpp"
#include "src/game_objects/map/node_map.hpp"
#include "src/ui/pause_menu/map_page.hpp"
#include "tests/src/ui/interface_fixture.hpp"
#include "tests/support/temp_dir.hpp"
#include "tests/support/zip_writer.hpp"

namespace qv::test {
namespace {

// Fixture for the map page. A case first fills the record, then calls enter() to build the
// interface and open_map() to bring the page up. The accessors look their nodes up afresh on every
// call, because some cases free the interface and enter again within one test.
class MapPageTest : public InterfaceTest {
protected:
    // The four entries are set after the base setup and before a test body runs, so a case that
    // seeds visited_tiles or map_markers itself must do so before enter() to have the page built
    // over its values.
    void SetUp() override {
        InterfaceTest::SetUp();
        data().set("current_room", "ruins_entrance");
        data().set("visited_tiles", eng::Array());
        data().set("visible_tiles", eng::Array());
        data().set("map_markers", eng::Dictionary());
    }
    void TearDown() override {
        InterfaceTest::TearDown();
        // The pack goes after the base teardown, not before it, and only when a case mounted one.
        if (!pack.empty()) eng::ResourceFS::unmount_pack(pack);
    }
    // A stage of its own, mounted over the content as a pack would be.
    void mount_stage(const std::string& name, const std::string& map_scene) {
        // A failed ASSERT returns from this helper alone and the calling test runs on. The stage
        // is therefore selected as the very last step, once the pack is known to be mounted.
        ASSERT_TRUE(pack_dir.ok());
        const std::string data_json = R"({"info": {"title": "T", "start_scene": "r/one"}, "map": {}})";
        // The paths inside the pack follow the content tree: the name pct148 gives
        // stages/pct148/data.json and stages/pct148/map.scene.json.
        const std::vector<uint8_t> zip = eng::make_zip(
            {{"stages/" + name + "/data.json", data_json}, {"stages/" + name + "/map.scene.json", map_scene}});
        // Kept in the fixture, not in a local, because TearDown needs the same path to unmount the
        // pack.
        pack = (pack_dir.path() / (name + ".pck")).string();
        ASSERT_EQ(eng::write_file_atomic(pack, std::span<const uint8_t>(zip)), eng::Error::OK);
        ASSERT_EQ(eng::ResourceFS::mount_pack(pack), eng::Error::OK);
        vars->selected_stage = name;
    }
    // Null while there is no interface. map(), in_page(), text(), page_shows() and menu_shown()
    // build on this check, so they can be called at any time, provided gi is set to null after it
    // is freed.
    MapPage* page() const { return gi ? gi->get_map_page() : nullptr; }
    NodeMap* map() const { return page() ? page()->get_node_map() : nullptr; }
    template <class T = eng::Node>
    T* in_page(const char* path) const {
        return page() ? page()->get_node_as<T>(path) : nullptr;
    }
    std::string text(const char* path) const {
        auto* label = in_page<eng::Label>(path);
        return label ? label->get_text() : "<none>";
    }
    // False covers both a hidden node and one that is not there. It reads the node's own flag and
    // does not ask about its parents.
    bool page_shows(const char* path) const {
        auto* item = in_page<eng::CanvasItem>(path);
        return item && item->is_visible();
    }
    // Opens the map screen on its MAP page, the map centred on her room.
    void open_map() {
        // The same key also closes the screen, so call this only while the screen is closed.
        tap("ui_select");
        ASSERT_TRUE(shown("CtrlPause/Map"));
        ASSERT_NE(map(), nullptr);
    }
    // Where the map's layers sit: every step moves them 16 px.
    eng::Vector2 map_at() const {
        // The fill layer stands for the whole map here. Without a map or without that layer the
        // result is a far-off position, which cannot be mistaken for a scrolled one.
        MapLayer* fill = map() ? map()->layer(MapLayer::BG_COLOR) : nullptr;
        return fill ? fill->get_position() : eng::Vector2(-9999, -9999);
    }
    bool menu_shown() const { return page() && page()->is_marker_menu_shown(); }
    // Holds a direction, then swipes: true when either moved the map.
    bool held_key_or_swipe_scrolls() {
        // Both inputs are measured against this one starting position. The key is let go before
        // the swipe is sent, so no direction stays held when the helper returns.
        const eng::Vector2 start = map_at();
        hold("ui_right");
        tree.step_seconds(0.3);
        let_go("ui_right");
        in_page<eng::SwipeDetector>("%Map")->emit_signal("swipe_updated", "left", "Map");
        return map_at() != start;
    }
    std::string focused() const {
        const eng::Control* owner = gi ? gi->get_focus_owner() : nullptr;
        return owner ? std::string(owner->get_name().str()) : "<none>";
    }
    // The cell is a two-element array, [0, 0] for the first cell of the entrance. Unlike the
    // accessors above, this one does not check for null, so open_map() must have succeeded first.
    eng::Array pointed() const { return map()->get_pointed_tile(); }
    // Keyed by marker index, with an array of cells as the value: marker 7 on the cell [1, 0]
    // reads as 7 to [[1, 0]]. An index that has lost its last cell reads as an empty array.
    eng::Dictionary markers() { return data().get("map_markers").to_dictionary(); }

    // Fixture members are destroyed after TearDown has run, so this object still exists when the
    // pack is unmounted.
    eng::TempDir pack_dir{"qv_map_page_test"};
    // Empty until mount_stage() runs, which is how TearDown knows there is nothing to unmount.
    std::string pack;
};

TEST_F(MapPageTest, OpeningShowsTheShareAndTheAreaTitle) {
    // 148 cells, of which she saw 37: a quarter.
    std::string rows;
    // Builds four JSON strings of 37 filled cells, with a comma before every one but the first: 4
    // * 37 = 148.
    for (int r = 0; r < 4; ++r) rows += std::string(r ? ", \"" : "\"") + std::string(37, '#') + "\"";
    mount_stage("pct148", std::string(R"({"format": 1, "root": {"name": "Map", "type": "Node2D", "children": [)") +
                              R"({"name": "BgColorTileMap", "script": "src/game_objects/map/map_layer", "props": {"type": 0, )" +
                              R"("cell_size": [16, 16], "cells": {"origin": [0, 0], "legend": {"#": 0}, "rows": [)" + rows +
                              "]}}}]}}");
    eng::Array visited;
    // The visited cells are [0, 0] to [36, 0], exactly the first row, so the share is 37 / 148 =
    // 0.25.
    for (int i = 0; i < 37; ++i) visited.push_back(eng::Array{int64_t(i), int64_t(0)});
    data().set("visited_tiles", visited);
    data().set("current_area_title", "old_town"); // no translation: capitalised
    enter();
    open_map();
    EXPECT_EQ(text("%LblPercentMap"), "25.00 %");
    EXPECT_EQ(text("%LblAreaTitle"), "Old Town");
}

TEST_F(MapPageTest, AStageWithoutAMapSceneShowsTheShareAndTitleButNoMapControls) {
    // Nothing is mounted under this name. open_map() still insists on a NodeMap, so has_map()
    // tells whether that node has a map to show, not whether the node exists.
    vars->selected_stage = "nomapstage";
    data().set("current_area_title", "old_town");
    enter();
    open_map();
    EXPECT_FALSE(page()->has_map());
    // With no cells to divide by, the share has to read as a plain zero.
    EXPECT_EQ(text("%LblPercentMap"), "0.00 %");
    EXPECT_EQ(text("%LblAreaTitle"), "Old Town");
    for (const char* hidden : {"%MapPointer", "%BtnCenterMap", "%BtnAddMarkerMap", "%BtnZoomMap"})
        EXPECT_FALSE(page_shows(hidden)) << hidden;
}

TEST_F(MapPageTest, TheDemoMapHasItsPointerAndButtonsAndCentresOnHerRoom) {
    enter();
    open_map();
    ASSERT_TRUE(page()->has_map());
    for (const char* control : {"%MapPointer", "%BtnCenterMap", "%BtnAddMarkerMap", "%BtnZoomMap", "%HBxMapActionsButtons"})
        EXPECT_TRUE(page_shows(control)) << control;
    // The second row is the one shown on the other tabs and when the map is off, so it must stay
    // hidden while the map's own row is up.
    EXPECT_FALSE(shown("%HBxMapActionsButtons2"));
    EXPECT_EQ(pointed(), (eng::Array{int64_t(0), int64_t(0)})) << "the entrance's first cell";
    // Scrolled away, the start key brings her room back under the pointer.
    const eng::Vector2 centred = map_at();
    hold("ui_left");
    tree.step_seconds(0.3);
    let_go("ui_left");
    // Checked before the start key is pressed: had the map not moved, the comparison after it
    // would pass without any centring.
    ASSERT_NE(map_at(), centred);
    tap("ui_start");
    EXPECT_EQ(map_at(), centred);
}

TEST_F(MapPageTest, TheZoomButtonNamesWhatItsNextPressDoes) {
    enter();
    open_map();
    const struct {
        eng::Vector2 scale;
        // The entry at index i is the state after i presses, so the first one is how the map
        // opens. The scale goes 1, 0.25, 1, and the label names the opposite of the present state.
        const char* label;
    } steps[] = {{{1, 1}, "ZOOMOUT"}, {{0.25, 0.25}, "ZOOMIN"}, {{1, 1}, "ZOOMOUT"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        if (i > 0) tap("ui_cancel");
        EXPECT_EQ(map()->get_scale(), steps[i].scale);
        auto* zoom = in_page<eng::Button>("%BtnZoomMap");
        ASSERT_NE(zoom, nullptr);
        EXPECT_EQ(zoom->get_text(), eng::tr(steps[i].label));
        // If the translation were missing, tr() could hand back the key itself and the check above
        // would still pass.
        EXPECT_NE(zoom->get_text(), steps[i].label) << "the key has its text";
    }
}

TEST_F(MapPageTest, ASwipeAndAStickPushEachScrollOneStep) {
    enter();
    open_map();
    auto* swipe = in_page<eng::SwipeDetector>("%Map");
    auto* stick = in_page<eng::VirtualJoystick>("%VJoystickMap");
    ASSERT_NE(swipe, nullptr);
    ASSERT_NE(stick, nullptr);
    tree.step_seconds(0.2); // past the step timer of the centring
    const eng::Vector2 start = map_at();
    swipe->emit_signal("swipe_updated", "left", "Map");
    EXPECT_EQ(map_at(), start + eng::Vector2(16, 0)) << "left brings what is left into view";
    // The second argument names the area that was swiped. With any name but the map's own the page
    // must leave the position alone.
    swipe->emit_signal("swipe_updated", "up", "Elsewhere");
    EXPECT_EQ(map_at(), start + eng::Vector2(16, 0)) << "only the map's own area counts";
    // The swipe's step has to wear off as well, or the stick's first step could be held back by it
    // and not come in the next frame.
    tree.step_seconds(0.2);
    // The stick moves nothing by itself. It presses the matching ui_ action, and the page scrolls
    // on the next frame as it would for a held key. A positive y is down, which moves the layers
    // up by 16.
    stick->emit_signal("position_changed", eng::Vector2(0, 1));
    EXPECT_TRUE(eng::Input::get().is_action_pressed("ui_down"));
    tree.step_frame();
    EXPECT_EQ(map_at(), start + eng::Vector2(16, -16)) << "the held direction steps once at once";
    stick->emit_signal("released");
    for (const char* action : {"ui_left", "ui_right", "ui_up", "ui_down"})
        EXPECT_FALSE(eng::Input::get().is_action_pressed(action)) << action;
    // Long enough for a direction that was still held to show, since the same time with a key held
    // scrolls the map in the centring case.
    tree.step_seconds(0.3);
    EXPECT_EQ(map_at(), start + eng::Vector2(16, -16)) << "let go, it stays";
}

TEST_F(MapPageTest, TheMapsStickHoldsTheDirectionsItPointsToUntilItStops) {
    enter();
    open_map();
    auto* stick = in_page<eng::VirtualJoystick>("%VJoystickMap");
    ASSERT_NE(stick, nullptr);
    eng::Input& in = eng::Input::get();
    // A diagonal holds two actions at once: x = 0.7 gives right, and y = -0.7 gives up, because y
    // grows downwards.
    stick->emit_signal("position_changed", eng::Vector2(0.7, -0.7));
    EXPECT_TRUE(in.is_action_pressed("ui_right"));
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    EXPECT_FALSE(in.is_action_pressed("ui_left"));
    // Sent without a release in between, so the page itself has to let go of right and up when the
    // new position no longer points there.
    stick->emit_signal("position_changed", eng::Vector2(-1, 0));
    EXPECT_TRUE(in.is_action_pressed("ui_left"));
    EXPECT_FALSE(in.is_action_pressed("ui_right")) << "the others are let go";
    EXPECT_FALSE(in.is_action_pressed("ui_up"));
    stick->emit_signal("released");
    for (const char* action : {"ui_left", "ui_right", "ui_up", "ui_down"}) EXPECT_FALSE(in.is_action_pressed(action)) << action;
}

TEST_F(MapPageTest, TheMarkerMenuFocusesTheMarkerOfThePointedCell) {
    enter();
    open_map();
    // Both cases run on one open page, in this order: the cell must still be unmarked for the
    // first, and the second then puts marker 3 on it.
    const struct {
        int64_t on_cell; // -1: none
        const char* focused;
    } cases[] = {{-1, "Mark0"}, {3, "Mark3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focused);
        if (c.on_cell >= 0) map()->add_mark(c.on_cell, pointed());
        tap("ui_accept");
        ASSERT_TRUE(menu_shown());
        EXPECT_EQ(focused(), c.focused);
        EXPECT_FALSE(page_shows("%DpadHelperMoveMap")) << "no move prompt over the menu";
        // The close handler is called directly, so the focus stays out of this check. The prompt
        // has to come back on the same call, without a frame in between.
        page()->_on_BtnCloseMarkerMenu_pressed();
        EXPECT_FALSE(menu_shown());
        EXPECT_TRUE(page_shows("%DpadHelperMoveMap"));
    }
}

TEST_F(MapPageTest, SavingAMarkerReplacesTheOneOnTheCell) {
    enter();
    open_map();
    const eng::Array cell = pointed();
    map()->add_mark(5, cell);
    tree.step_frame();
    tap("ui_accept");
    ASSERT_TRUE(menu_shown());
    // The buttons are named after the marker index they save, so focusing Mark2 and accepting
    // stores index 2.
    in_page<eng::Control>("%GridContainerMarkersButtons")->get_node_as<eng::Control>("Mark2")->grab_focus();
    tap("ui_accept");
    EXPECT_FALSE(menu_shown());
    EXPECT_EQ(map()->get_mark_idx(cell), 2);
    // A cell carries one marker at a time. Saving must take it out of the old index's list as well
    // as add it to the new one: 5 ends empty and 2 holds the cell.
    EXPECT_EQ(markers().get(int64_t(5)).to_array(), eng::Array());
    EXPECT_EQ(markers().get(int64_t(2)).to_array(), eng::Array{eng::Value(cell)});
    // The accept key both presses a marker button and opens the menu. A few frames are run so that
    // a second reading of the same press would show here.
    tree.step_frames(3);
    EXPECT_FALSE(menu_shown()) << "the press that saved does not open it again";
}

TEST_F(MapPageTest, DeletingTakesOnlyTheMarkerOfThePointedCell) {
    const struct {
        const char* name;
        int64_t on_cell;
    } cases[] = {{"an empty cell only closes the menu", -1}, {"a marked cell loses its marker", 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The record outlives the interface freed at the end of each round, so the markers of the
        // round before have to be cleared.
        data().set("map_markers", eng::Dictionary());
        enter();
        open_map();
        const eng::Array cell = pointed();
        // The neighbour one column to the right, [1, 0] when the pointer is on [0, 0]. Its marker
        // 7 is the control that must survive both rounds.
        const eng::Array elsewhere{cell[0].to_int() + 1, cell[1].to_int()};
        map()->add_mark(7, elsewhere);
        if (c.on_cell >= 0) map()->add_mark(c.on_cell, cell);
        tree.step_frame();
        tap("ui_accept");
        ASSERT_TRUE(menu_shown());
        page()->_on_BtnDeleteMarker_pressed();
        EXPECT_FALSE(menu_shown());
        EXPECT_EQ(map()->get_mark_idx(cell), -1);
        EXPECT_EQ(map()->get_mark_idx(elsewhere), 7);
        EXPECT_EQ(markers().get(int64_t(7)).to_array(), eng::Array{eng::Value(elsewhere)});
        // The first round has no index of its own to look up, since -1 stands for no marker.
        if (c.on_cell >= 0) {
            EXPECT_EQ(markers().get(c.on_cell).to_array(), eng::Array());
        }
        gi->close_pause_menu();
        gi->free();
        // page() and the helpers built on it take a null gi to mean no interface. Left pointing at
        // the freed one, they would reach into dead memory.
        gi = nullptr;
        tree.step_frame();
    }
}

TEST_F(MapPageTest, TheRoomIsRecordedVisitedEvenBeforeTheMapPageIsBuilt) {
    // With false, enter() comes back before the entry is over, which leaves the first frames to be
    // stepped one by one.
    ASSERT_NE(enter(false), nullptr);
    EXPECT_NE(node<eng::InstancePlaceholder>("%MapTabContainer/MAP"), nullptr) << "the room starts without it";
    tree.step_frame();
    EXPECT_TRUE(data().get("visited_tiles").to_array().empty());
    tree.step_frame();
    // Copied because an array taken from the record may share its contents. Without the copy, the
    // last check could end up comparing the record with itself.
    const eng::Array recorded = data().get("visited_tiles").to_array().duplicate();
    EXPECT_FALSE(recorded.empty()) << "two frames in, as the map page records it";
    EXPECT_NE(node<eng::InstancePlaceholder>("%MapTabContainer/MAP"), nullptr);
    tree.step_seconds(ENTRY_SECONDS);
    ASSERT_NE(node<MapPage>("%MapTabContainer/MAP"), nullptr) << "built behind the room's cover";
    EXPECT_EQ(data().get("visited_tiles").to_array(), recorded) << "the page records the same cells, once";
}

TEST_F(MapPageTest, WithTheMapOffNothingScrollsZoomsCentresOrMarks) {
    ASSERT_NE(enter(false), nullptr);
    // Must come before any frame is stepped: the room's cells are recorded on the second frame
    // after entering, and the switch has to be off by then.
    gi->enabled_map = false;
    tree.step_seconds(ENTRY_SECONDS);
    open_map();
    EXPECT_DOUBLE_EQ(page()->get_modulate().a, 0.0) << "the page is see-through";
    EXPECT_FALSE(page_shows("%HBxMapActionsButtons"));
    EXPECT_TRUE(shown("%HBxMapActionsButtons2"));
    EXPECT_EQ(data().get("visited_tiles").to_array(), eng::Array()) << "nothing recorded";
    // Lets the step timer run out first, so that a map that stays put is due to the switch and not
    // to the timer.
    tree.step_seconds(0.2);
    EXPECT_FALSE(held_key_or_swipe_scrolls());
    // Moves the map directly, past the page and its switch. Otherwise it would already sit on her
    // room and a centring would change nothing.
    map()->move({0, 1});
    const eng::Vector2 moved = map_at();
    tap("ui_start");
    EXPECT_EQ(map_at(), moved) << "no centring";
    tap("ui_cancel");
    EXPECT_EQ(map()->get_scale(), map()->max_scale) << "no zoom";
    tap("ui_accept");
    EXPECT_FALSE(menu_shown());
}

TEST_F(MapPageTest, TheOtherPagesShowTheOtherRowAndAPageChangeClosesTheMarkerMenu) {
    enter();
    open_map();
    tap("ui_accept");
    ASSERT_TRUE(menu_shown());
    auto* tabs = node<eng::TabContainer>("%MapTabContainer");
    const struct {
        // The marker menu is open only for the first change. The later rounds check that it stays
        // closed, above all on tab 0, where the map's own row comes back.
        int tab;
        bool map_row;
    } pages[] = {{1, false}, {3, false}, {0, true}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.tab);
        tabs->set_current_tab(p.tab);
        tree.step_frame();
        EXPECT_FALSE(menu_shown());
        EXPECT_EQ(page_shows("%HBxMapActionsButtons"), p.map_row);
        EXPECT_EQ(shown("%HBxMapActionsButtons2"), !p.map_row);
    }
}

TEST_F(MapPageTest, WhileTheMarkerMenuIsOpenTheDirectionsDoNotScroll) {
    enter();
    open_map();
    tree.step_seconds(0.2);
    tap("ui_accept");
    ASSERT_TRUE(menu_shown());
    EXPECT_FALSE(held_key_or_swipe_scrolls());
}

TEST_F(MapPageTest, TheTouchSettingPicksTheMovePromptAndShowsTheStick) {
    const struct {
        bool touch;
        // What should show for the setting: the two prompts exclude each other, and the stick goes
        // with the touch prompt.
        bool pad_prompt, touch_prompt, stick;
    } cases[] = {{false, true, false, false}, {true, false, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.touch);
        // Set before enter(), so that each round builds a new interface under the setting it
        // checks.
        Config::singleton()->set_value("touch_screen_btn", "visible", c.touch);
        enter();
        open_map();
        EXPECT_EQ(page_shows("%MoveMapDpadA"), c.pad_prompt);
        EXPECT_EQ(page_shows("%MoveMapDpadB"), c.touch_prompt);
        EXPECT_EQ(page_shows("%VJoystickMap"), c.stick);
        gi->close_pause_menu();
        gi->free();
        gi = nullptr;
        tree.step_frame();
    }
}

TEST_F(MapPageTest, ClosingTheMapScreenClosesTheMarkerMenuWithIt) {
    enter();
    open_map();
    tap("ui_accept");
    ASSERT_TRUE(menu_shown());
    tap("ui_select");
    EXPECT_FALSE(menu_open());
    EXPECT_FALSE(menu_shown());
    // The page is kept between openings, so a menu that was merely covered by closing the screen
    // would show again here.
    open_map();
    EXPECT_FALSE(menu_shown()) << "it does not come back with the screen";
}

} // namespace
} // namespace qv::test
