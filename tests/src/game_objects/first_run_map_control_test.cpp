// The first-run pad prompt: its texts, the first run marked at once, the connected pads
// listed, Y and N as its two buttons; a "no" leaves the mapping question for the next start.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/game_objects/first_run_map_control.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

class FirstRunMapControlTest : public test::ScreenTest {
protected:
    FirstRunMapControl* open_prompt() { return open<FirstRunMapControl>("src/game_objects/first_run_map_control"); }
    // Tries the node as a button first and as a label otherwise, so the path must lead to one of
    // the two.
    std::string text(FirstRunMapControl* p, const char* node) {
        if (auto* b = p->get_node_as<eng::Button>(node)) return b->get_text();
        return p->get_node_as<eng::Label>(node)->get_text();
    }
};

TEST_F(FirstRunMapControlTest, NamesTheKeysOffPhonesAndListsThePads) {
    // The pad is connected before the prompt opens, so that the prompt finds it when it builds its
    // list.
    eng::FakeJoystick pad("Blue Pad");
    begin({"pc"});
    auto* p = open_prompt();
    EXPECT_EQ(text(p, "Panel/BtnYes"), "Yes: Press [Y]");
    EXPECT_EQ(text(p, "Panel/BtnNo"), "No: Press [N]");
    // A comma follows the name even when there is just one pad.
    EXPECT_EQ(text(p, "Panel/LblDevicesConnected"), "Blue Pad,");
    EXPECT_TRUE(mark("firstrun")) << "marked as soon as it shows";
    EXPECT_FALSE(mark("controller_mapped_first_time"));

    begin_again({"mobile"}, {"pc"});
    p = open_prompt();
    EXPECT_EQ(text(p, "Panel/BtnYes"), "YES") << "a phone keeps the scene's own texts";
}

TEST_F(FirstRunMapControlTest, NLeadsToTheTitleAndLeavesTheMappingQuestion) {
    begin({"mobile"}, {"pc"});
    open_prompt();
    // The last argument makes this an echo of a held key, which must not count as an answer; the
    // same key pressed afresh below does.
    tap_physical('N', 'N', true);
    settle();
    EXPECT_EQ(sounds("ui_cancel"), 0u) << "an echo answers nothing";
    tap_physical('N', 'N');
    settle();
    EXPECT_EQ(sounds("ui_cancel"), 1u);
    // The sound comes at once, but the scene is only checked after the change has finished.
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/title_screen");
    // The mark stays unset after a "no", so the question can be asked again.
    EXPECT_FALSE(mark("controller_mapped_first_time"));
}

// Answering yes opens the calibration and by itself marks nothing as mapped.
TEST_F(FirstRunMapControlTest, YGoesToTheCalibration) {
    begin({"mobile"}, {"pc"});
    open_prompt();
    tap_physical('Y', 'Y');
    settle();
    EXPECT_EQ(sounds("ui_accept"), 1u);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/calibrate_gamepad");
    EXPECT_FALSE(mark("controller_mapped_first_time")) << "the calibration sets it once it is done";
}

} // namespace
} // namespace qv
