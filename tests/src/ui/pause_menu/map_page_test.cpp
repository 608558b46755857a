// The MAP page on its own, over the demo stage's map: what a marker button's name stands for,
// and the touch build, where a tap on a marker saves it.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.hpp"
#include "engine/ui/base_button.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/map/node_map.hpp"
#include "src/ui/pause_menu/map_page.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv::test {
namespace {

// The whole rest of the name has to be a number: "Mark3b" fails on its last letter, and twenty
// nines do not fit in an int64_t. A name that stands for no marker gives -1.
TEST(MapPageMarkerNames, OnlyMarkFollowedByAWholeNumberNamesAMarker) {
    const struct {
        const char* name;
        int64_t marker;
    } cases[] = {{"Mark0", 0}, {"Mark3", 3}, {"Mark13", 13}, {"Mark", -1}, {"Mark-1", -1},
                 {"Mark3b", -1}, {"mark3", -1}, {"BtnSaveMarker", -1}, {"Mark99999999999999999999", -1}};
    for (const auto& c : cases) EXPECT_EQ(MapPage::marker_of(c.name), c.marker) << c.name;
}

class MapPageTouchTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        start({"mobile"}, {"pc"});
        VarsGlobal* vars = VarsGlobal::singleton();
        // Stage, room and an empty marker table are in place before the page opens, so a mark
        // found later comes from the test's own tap.
        vars->selected_stage = "vask";
        vars->game_data.set("current_room", "ruins_entrance");
        vars->game_data.set("map_markers", eng::Dictionary());
        page = open<MapPage>("src/ui/pause_menu/map_page");
        ASSERT_NE(page, nullptr);
        page->get_node_map()->load_stage_map();
        // The map needs some frames after loading. A failed assertion here in SetUp keeps the test
        // body from running.
        for (int i = 0; i < 4; ++i) settle();
        ASSERT_TRUE(page->has_map());
        page->refresh();
    }
    void TearDown() override {
        // The input state is shared by the whole process, so a key left down would reach the next
        // test.
        eng::Input::get().reset();
        FrontEndTest::TearDown();
    }
    eng::BaseButton* mark(const char* name) {
        return page->get_node_or_null("%GridContainerMarkersButtons")->get_node_as<eng::BaseButton>(name);
    }

    MapPage* page = nullptr;
};

TEST_F(MapPageTouchTest, ATapOnAMarkerSavesItAndTheSameFrameOpensNothingAgain) {
    auto* save = page->get_node_as<eng::CanvasItem>("%BtnSaveMarker");
    ASSERT_NE(save, nullptr);
    EXPECT_FALSE(save->is_visible()) << "touch builds have no save button";
    NodeMap* map = page->get_node_map();
    // Taken before the menu opens, so the mark is looked up on the tile that was pointed at.
    const eng::Array cell = map->get_pointed_tile();
    ASSERT_FALSE(cell.empty());
    page->_on_BtnAddMarkerMap_pressed();
    ASSERT_TRUE(page->is_marker_menu_shown());
    mark("Mark4")->emit_signal("pressed");
    EXPECT_FALSE(page->is_marker_menu_shown());
    EXPECT_EQ(map->get_mark_idx(cell), 4);
    // The confirm key of the same frame, when a gamepad is there too, does not open it again.
    eng::Input& in = eng::Input::get();
    // No frame has passed since the marker's signal, which makes this the same frame for the page.
    in.action_press("ui_accept");
    page->handle_keys(in);
    EXPECT_FALSE(page->is_marker_menu_shown());
    settle();
    // Without the release and a frame after it, the next press would be the old one still held.
    in.action_release("ui_accept");
    settle();
    in.action_press("ui_accept");
    page->handle_keys(in);
    EXPECT_TRUE(page->is_marker_menu_shown()) << "a later press opens it";
}

} // namespace
} // namespace qv::test
