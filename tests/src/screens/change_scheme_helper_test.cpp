// The icon scheme chooser: a preview that stores nothing until saved, and the way back.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/input/keys.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/screens/change_scheme_helper.hpp"
#include "src/ui_elements/button_options_menu.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Checks that choosing an icon scheme changes only the screen's own preview until it is saved.
// Three views are written as texts of the same form and compared: the frames on the screen, the
// frames in the config and the frames of a named scheme table. A fresh prompt icon then shows
// which scheme the rest of the game would draw. SetUp opens the screen with nothing saved, so the
// tests start from the xb2 scheme.
class ChangeSchemeHelperTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        // Set before the screen opens, so that prompts are drawn with gamepad icons, the kind a
        // scheme changes.
        config->set_value("gameplay", "icons_buttons", "gamepad");
        screen = open<ChangeSchemeHelper>("src/screens/change_scheme_helper");
        ASSERT_NE(screen, nullptr);
        scheme = screen->get_node_as<ButtonOptionsMenu>("VBoxContainer/BtnScheme");
        ASSERT_NE(scheme, nullptr);
    }
    void press(const char* button) {
        auto* b = screen->get_node_as<eng::Button>(eng::cat("VBoxContainer/", button));
        ASSERT_NE(b, nullptr) << button;
        b->grab_focus();
        inject_tap("ui_accept");
        settle();
    }
    // Turns the scheme button to the right until it shows `value`.
    void turn_to(const std::string& value) {
        scheme->grab_focus();
        // The button has eight values, so eight steps to the right are enough to reach any of
        // them. The bound makes an unknown value fail at the check below instead of turning for
        // ever.
        for (int i = 0; i < 8 && scheme->get_current_value().to_string() != value; ++i) {
            tap_key(eng::KEY_RIGHT);
            settle();
        }
        ASSERT_EQ(scheme->get_current_value().to_string(), value);
    }
    // What a prompt for ui_accept shows now.
    int accept_icon() {
        // Builds a new icon for each call, so the frame comes from the config as it is now and not
        // from an older prompt. The action is set before add_child because the frame is read
        // straight after it.
        eng::Ref<eng::PackedScene> s = eng::ResourceLoader::load_scene("src/ui_elements/helper_icon_btn");
        auto* icon = dynamic_cast<HelperIconBtn*>(s->instance());
        icon->action = "ui_accept";
        screen->add_child(icon);
        const int frame = icon->get_frame();
        icon->queue_free();
        return frame;
    }
    // The sixteen stored frames, as one text.
    std::string stored() const {
        std::string out;
        // Takes only the button names and their order from this table; the frames come from the
        // config. The text can equal that of another scheme only if both tables list the same
        // buttons in the same order.
        for (const auto& [button, frame] : *Config::prompt_scheme("xb2_scheme"))
            out += eng::cat(button, "=", config->get_value("controller_helper", button), " ");
        return out;
    }
    // The name must be a known table, since the result is used without a check. The test over all
    // choices asserts this first.
    static std::string frames_of(const char* scheme_name) {
        std::string out;
        for (const auto& [button, frame] : *Config::prompt_scheme(scheme_name)) out += eng::cat(button, "=", frame, " ");
        return out;
    }
    // Asks the screen for each frame it displays, so a preview shows up here while stored() stays
    // as it was.
    std::string shown() const {
        std::string out;
        for (const auto& [button, frame] : *Config::prompt_scheme("xb2_scheme"))
            out += eng::cat(button, "=", screen->get_shown_frame(button), " ");
        return out;
    }

    ChangeSchemeHelper* screen = nullptr;
    ButtonOptionsMenu* scheme = nullptr;
};

TEST_F(ChangeSchemeHelperTest, StartsOnTheSchemeButtonShowingTheStoredScheme) {
    EXPECT_TRUE(scheme->has_focus());
    EXPECT_EQ(scheme->get_node_as<eng::Label>("LblVal")->get_text(), "SCHEME_XBOX2");
    EXPECT_EQ(shown(), frames_of("xb2_scheme"));
}

TEST_F(ChangeSchemeHelperTest, ASavedSchemeChangesThePrompts) {
    const std::string before = stored();
    turn_to("ps");
    EXPECT_EQ(shown(), frames_of("ps5_scheme"));
    EXPECT_EQ(stored(), before) << "a preview only";
    // The prompt still has the xb2 frame, 14, although the preview shows ps. After saving, the
    // same call gives 10, the frame from the ps5 table.
    EXPECT_EQ(accept_icon(), 14);
    press("BtnSave");
    EXPECT_EQ(sounds("ui_success"), 1u);
    EXPECT_EQ(toast(), "Changes saved");
    EXPECT_EQ(stored(), frames_of("ps5_scheme"));
    EXPECT_EQ(accept_icon(), 10);
}

TEST_F(ChangeSchemeHelperTest, LeavingUnsavedKeepsTheOldIcons) {
    turn_to("switch");
    EXPECT_EQ(shown(), frames_of("sw_scheme"));
    press("BtnReturn");
    EXPECT_EQ(sounds("ui_accept"), 1u);
    // Both the stored frames and a new prompt are checked, so leaving may neither save the preview
    // nor let it reach the game.
    EXPECT_EQ(stored(), frames_of("xb2_scheme"));
    EXPECT_EQ(accept_icon(), 14);
    tree->step_seconds(1.0);
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_name(), "Options") << "back on the options screen";
}

// Each value of the button shows its own table; the value list names all eight.
TEST_F(ChangeSchemeHelperTest, EveryChoiceShowsItsScheme) {
    ASSERT_EQ(scheme->items_values.size(), 8u);
    for (const eng::Value& v : scheme->items_values) {
        const std::string table = Config::scheme_for_choice(v.to_string());
        ASSERT_NE(Config::prompt_scheme(table), nullptr) << v.to_string();
        // Calls the screen directly instead of turning the button, so each value is tested apart
        // from the key handling. Nothing is saved on the way, which is why the last check can
        // still expect the xb2 frames.
        screen->show_scheme(v.to_string());
        EXPECT_EQ(shown(), frames_of(table.c_str())) << v.to_string();
    }
    screen->show_scheme("nothing");
    EXPECT_EQ(shown(), frames_of("xb2_scheme")) << "anything else shows the stored scheme";
}

} // namespace
} // namespace qv
