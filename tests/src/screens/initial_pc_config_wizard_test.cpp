// The first-run wizard: physical keys pick a keyboard preset and then a screen filter, echoes
// and other keys do nothing, the first half second is silent, and a pad in hand skips it all.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/keys.hpp"
#include "src/autoload/game_actions.hpp"
#include "src/screens/initial_pc_config_wizard.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

using Step = InitialPcConfigWizard::Step;

// These tests drive the wizard through injected keys and judge it by its step, the stored config,
// the marks and the sound counts. Here begin() or begin_again() comes before open_wizard().
class WizardTest : public test::ScreenTest {
protected:
    InitialPcConfigWizard* open_wizard() { return open<InitialPcConfigWizard>("src/screens/initial_pc_config_wizard"); }
    // The stored keyboard section, as the preset lists it.
    bool keyboard_is(KeyboardPreset preset) const {
        // Codes are compared as whole numbers and the first mismatch ends the search, so true
        // means that every binding of the preset is stored.
        for (const KeyBinding& k : keyboard_preset(preset))
            if (config->get_value("keyboard", k.action).to_int() != k.code) return false;
        return true;
    }
    std::string filter() const { return config->get_value("video", "filter").to_string(); }
    bool page_shown(InitialPcConfigWizard* w, const char* page) const {
        return w->get_node_as<eng::CanvasItem>(page)->is_visible();
    }
};

// A French layout types Z where the US one has W, and Q where it has A: the wizard goes by place.
TEST_F(WizardTest, PhysicalKeysPickThePresetAndTheFilter) {
    struct Case {
        // The first name of each pair is the place of the key as the US layout names it, the
        // second what that key types; tap_physical() takes both.
        uint32_t layout_key, layout_typed;
        KeyboardPreset preset;
        uint32_t filter_key, filter_typed;
        const char* filter;
    };
    const Case cases[] = {
        {'W', 'Z', KeyboardPreset::KEYS_AND_MOUSE, 'A', 'Q', "none"},
        {eng::KEY_ENTER, eng::KEY_ENTER, KeyboardPreset::ARROW_KEYS, 'B', 'B', "crt_curved"},
        {eng::KEY_KP_ENTER, eng::KEY_KP_ENTER, KeyboardPreset::ARROW_KEYS, 'C', 'C', "crt_simple"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        // Starting over matters because the row before ended on the title screen with both marks
        // set.
        begin_again();
        // Read before the wizard opens, to show later that picking a keyboard preset leaves the
        // filter alone.
        const std::string filter_before = filter();
        auto* w = open_wizard();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(page_shown(w, "Step0"));
        EXPECT_FALSE(page_shown(w, "Step1"));
        EXPECT_FALSE(page_shown(w, "BlackRectScr"));
        tap_physical(c.layout_key, c.layout_typed);
        settle();
        EXPECT_EQ(w->get_step(), Step::FILTER);
        EXPECT_TRUE(keyboard_is(c.preset));
        EXPECT_FALSE(page_shown(w, "Step0"));
        EXPECT_TRUE(page_shown(w, "Step1"));
        EXPECT_EQ(filter(), filter_before);
        // In the first row the place A types Q; going by the typed letter, the wizard would not
        // reach "none".
        tap_physical(c.filter_key, c.filter_typed);
        settle();
        EXPECT_EQ(w->get_step(), Step::ENDED);
        EXPECT_EQ(filter(), c.filter);
        EXPECT_TRUE(mark("firstrun"));
        EXPECT_TRUE(mark("controller_mapped_first_time"));
        let_changes_finish();
        EXPECT_EQ(scene_path(), "res://src/screens/title_screen");
    }
}

TEST_F(WizardTest, EchoesOtherKeysAndActionsDoNothing) {
    begin();
    auto* w = open_wizard();
    const std::string keys_before = config->get_value("keyboard", "ui_accept").to_string();
    tap_physical('W', 'W', true); // held down: an echo
    tap_physical('A', 'A');       // a filter key, on the layout page
    tap_physical('X', 'X');
    inject_tap("ui_accept");
    settle();
    // One check covers all four inputs above, since one that counted would have moved the step on
    // from LAYOUT.
    EXPECT_EQ(w->get_step(), Step::LAYOUT);
    EXPECT_EQ(config->get_value("keyboard", "ui_accept").to_string(), keys_before);
    // The first W moves to the filter page, so the second W and Enter both arrive there. Enter
    // read as a layout would store ARROW_KEYS, which keyboard_is() below would catch.
    tap_physical('W', 'W');
    tap_physical('W', 'W'); // the layout again, on the filter page
    tap_physical(eng::KEY_ENTER, eng::KEY_ENTER);
    settle();
    EXPECT_EQ(w->get_step(), Step::FILTER);
    EXPECT_TRUE(keyboard_is(KeyboardPreset::KEYS_AND_MOUSE)) << "Enter on the filter page is no layout";
    EXPECT_FALSE(mark("firstrun"));
}

TEST_F(WizardTest, TheFirstHalfSecondIsSilent) {
    begin();
    auto* early = open_wizard();
    // 0.4 and 0.6 seconds lie on either side of the half second. Silent does not mean deaf: at 0.4
    // both keys still count and the wizard reaches ENDED.
    tree->step_seconds(0.4);
    EXPECT_FALSE(early->sounds_enabled());
    tap_physical('W', 'W');
    tap_physical('A', 'A');
    settle();
    EXPECT_EQ(early->get_step(), Step::ENDED);
    EXPECT_EQ(sounds("ui_btn_calibrate_pressed"), 0u);
    EXPECT_EQ(sounds("ui_success"), 0u);
    let_changes_finish();

    begin_again();
    auto* later = open_wizard();
    tree->step_seconds(0.6);
    EXPECT_TRUE(later->sounds_enabled());
    tap_physical(eng::KEY_ENTER, eng::KEY_ENTER);
    settle();
    // The counts are running totals: 1 after the layout key, 2 after the filter key, and
    // "ui_success" comes with the filter alone.
    EXPECT_EQ(sounds("ui_btn_calibrate_pressed"), 1u);
    tap_physical('C', 'C');
    settle();
    EXPECT_EQ(sounds("ui_btn_calibrate_pressed"), 2u);
    EXPECT_EQ(sounds("ui_success"), 1u);
}

TEST_F(WizardTest, APadInHandSkipsItBehindTheCover) {
    // The pad is made before begin() and lives to the end of the test; the assertion after begin()
    // makes sure it was noticed before the wizard opens.
    eng::FakeJoystick pad;
    begin();
    ASSERT_TRUE(gamepad->is_controller_connected());
    const std::string keys_before = config->get_value("keyboard", "ui_left").to_string();
    const std::string filter_before = filter();
    auto* w = open_wizard();
    // No settle() stands between opening and this check: the wizard has already ended when
    // open_wizard() returns.
    EXPECT_EQ(w->get_step(), Step::ENDED);
    EXPECT_TRUE(page_shown(w, "BlackRectScr"));
    EXPECT_TRUE(mark("firstrun"));
    EXPECT_TRUE(mark("controller_mapped_first_time"));
    EXPECT_EQ(sounds("ui_success"), 0u);
    // W and B would store a preset and "crt_curved" if the ended wizard still listened, so both
    // old values must survive them.
    tap_physical('W', 'W');
    tap_physical('B', 'B');
    settle();
    EXPECT_EQ(config->get_value("keyboard", "ui_left").to_string(), keys_before);
    EXPECT_EQ(filter(), filter_before);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/title_screen");
}

} // namespace
} // namespace qv
