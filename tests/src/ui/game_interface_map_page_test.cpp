// The map page of the real interface: its percentage and area title.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/ui/label.hpp"
#include "engine/ui/virtual_joystick.hpp"
#include "tests/src/ui/interface_fixture.hpp"

namespace qv::test {
namespace {

class MapPageTest : public InterfaceTest {
protected:
    std::string text(const char* path) const {
        auto* label = node<eng::Label>(path);
        return label ? label->get_text() : "<none>";
    }
};

TEST_F(MapPageTest, OpeningShowsThePercentageAndTheAreaTitle) {
    eng::Array visited;
    for (int i = 0; i < 37; ++i) visited.push_back(eng::Array{int64_t(i), int64_t(0)});
    data().set("visited_tiles", visited);
    data().set("current_area_title", "old_town"); // no translation: capitalised
    enter();
    tap("ui_select");
    ASSERT_TRUE(shown("CtrlPause/Map"));
    EXPECT_EQ(text("%LblAreaTitle"), "Old Town");
    char expected[32];
    std::snprintf(expected, sizeof expected, "%.2f %%", vars->get_map_percentage(37));
    EXPECT_EQ(text("%LblPercentMap"), expected);
}

TEST_F(MapPageTest, TheMapsStickHoldsTheDirectionsItPointsToUntilItStops) {
    enter();
    tap("ui_select");
    auto* stick = node<eng::VirtualJoystick>("%VJoystickMap");
    ASSERT_NE(stick, nullptr);
    eng::Input& in = eng::Input::get();
    stick->emit_signal("position_changed", eng::Vector2(0.7, -0.7));
    EXPECT_TRUE(in.is_action_pressed("ui_right"));
    EXPECT_TRUE(in.is_action_pressed("ui_up"));
    EXPECT_FALSE(in.is_action_pressed("ui_left"));
    stick->emit_signal("position_changed", eng::Vector2(-1, 0));
    EXPECT_TRUE(in.is_action_pressed("ui_left"));
    EXPECT_FALSE(in.is_action_pressed("ui_right")) << "the others are let go";
    EXPECT_FALSE(in.is_action_pressed("ui_up"));
    stick->emit_signal("released");
    for (const char* action : {"ui_left", "ui_right", "ui_up", "ui_down"}) EXPECT_FALSE(in.is_action_pressed(action)) << action;
}

} // namespace
} // namespace qv::test
