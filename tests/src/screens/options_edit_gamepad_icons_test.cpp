// The per-action icon editor: choosing an action, choosing its picture, and the way back.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/screens/options_edit_gamepad_icons.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Drives the icon editor the way a player would: SetUp starts the game and opens the screen, then
// each test focuses a button, sends ui_accept or ui_cancel and reads the stored icon, the focus
// and which panel parts are shown. The two tap helpers settle after the press, so the check on the
// next line sees the screen's finished reaction. An empty selected action means the list of
// actions is in charge; a name means the picture grid is.
class OptionsEditGamepadIconsTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        screen = open<OptionsEditGamepadIcons>("src/screens/options_edit_gamepad_icons");
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use `screen`
        // without checking it again.
        ASSERT_NE(screen, nullptr);
    }
    bool shown(const char* path) const { return screen->get_node_as<eng::CanvasItem>(path)->is_visible(); }
    std::string text(const char* path) const { return screen->get_node_as<eng::Label>(path)->get_text(); }
    void accept() {
        inject_tap("ui_accept");
        settle();
    }
    void cancel() {
        inject_tap("ui_cancel");
        settle();
    }
    // Reads the picture drawn in the action's list entry and not the stored setting, so a test can
    // tell whether the list itself was refreshed.
    int list_icon(const std::string& action) const {
        return screen->get_action_button(action)->get_node_as<HelperIconBtn>("HelperIconBtn")->get_frame();
    }

    OptionsEditGamepadIcons* screen = nullptr;
};

TEST_F(OptionsEditGamepadIconsTest, StartsOnTheListOfActions) {
    EXPECT_FALSE(shown("PanelIcons/GridContainer"));
    EXPECT_FALSE(shown("PanelBtns/LblMsg"));
    EXPECT_TRUE(shown("PanelIcons/LblMsg"));
    EXPECT_TRUE(screen->get_action_button("ui_start")->has_focus());
    EXPECT_EQ(screen->get_action_button("circuit")->get_text(), "ACTION_CIRCUIT");
    // The list shows each action's gamepad picture, whatever device is in use.
    EXPECT_EQ(config->get_value("gameplay", "icons_buttons"), eng::Value("keyboard"));
    EXPECT_EQ(list_icon("ui_accept"), 14);
    EXPECT_EQ(list_icon("circuit"), 21);
    // Picture button 12 shows frame 12: button index, sprite frame and stored icon are one number,
    // which the 33 in the next test relies on.
    EXPECT_EQ(screen->get_icon_button(12)->get_node_as<eng::Sprite>("Icon")->get_frame(), 12);
}

TEST_F(OptionsEditGamepadIconsTest, ChoosingAPictureStoresItAndReturnsToTheAction) {
    screen->get_action_button("jump")->grab_focus();
    accept();
    EXPECT_EQ(screen->get_selected_action(), "jump");
    EXPECT_FALSE(shown("PanelBtns/ScrollContainer"));
    EXPECT_TRUE(shown("PanelIcons/GridContainer"));
    EXPECT_FALSE(shown("PanelIcons/LblMsg"));
    EXPECT_EQ(text("PanelBtns/LblMsg"), "Choose a new icon for: Jump");
    EXPECT_TRUE(screen->get_icon_button(0)->has_focus()) << "nothing chosen yet: the first picture";

    // Counted before the focus moves, since earlier focus changes may already have played this
    // sound; only the difference is checked.
    const size_t focused = sounds("ui_btn_focused");
    screen->get_icon_button(33)->grab_focus();
    EXPECT_EQ(sounds("ui_btn_focused"), focused + 1);
    accept();
    EXPECT_EQ(config->get_value("helper_btn_icon", "jump"), eng::Value(33));
    EXPECT_EQ(screen->get_selected_action(), "");
    EXPECT_TRUE(shown("PanelBtns/ScrollContainer"));
    EXPECT_FALSE(shown("PanelIcons/GridContainer"));
    EXPECT_TRUE(screen->get_action_button("jump")->has_focus());
    EXPECT_EQ(list_icon("jump"), 33) << "the chosen picture is the prompt's";
    // Back on the same action, the cursor starts on its picture.
    accept();
    // With nothing stored the grid opened on picture 0; now the stored 33 decides where the focus
    // starts.
    EXPECT_TRUE(screen->get_icon_button(33)->has_focus());
}

TEST_F(OptionsEditGamepadIconsTest, CancelStepsBackOneLevel) {
    screen->get_action_button("backdash")->grab_focus();
    accept();
    const size_t cancels = sounds("ui_cancel");
    cancel();
    EXPECT_EQ(screen->get_selected_action(), "");
    EXPECT_TRUE(screen->get_action_button("backdash")->has_focus());
    // The section has no keys at all, so neither opening the grid nor cancelling out of it wrote
    // an icon.
    EXPECT_FALSE(config->get_section_keys("helper_btn_icon").size()) << "nothing stored";
    EXPECT_EQ(sounds("ui_cancel"), cancels + 1);
    // The list scrolls the action into view a frame later.
    auto* scroll = screen->get_node_as<eng::ScrollContainer>("PanelBtns/ScrollContainer");
    settle();
    EXPECT_GT(scroll->get_v_scroll(), 0);

    // No action is selected any more, so the same press that closed the grid now leaves the
    // screen.
    cancel();
    EXPECT_EQ(sounds("ui_cancel"), cancels + 2);
    tree->step_seconds(1.0);
    // From here the checks go through the tree and not through `screen`, because the current scene
    // has changed.
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "Options") << "back on the options screen";
}

} // namespace
} // namespace qv
