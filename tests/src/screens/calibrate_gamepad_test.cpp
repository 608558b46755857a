// The gamepad calibration screen with fake joysticks: the device list, the twenty phases, what
// counts as a press, the mapping line it stores, and the way the device gets its old mapping
// back when nothing new was learnt.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/option_button.hpp"
#include "src/screens/calibrate_gamepad.hpp"
#include "tests/src/screens/screen_fixture.hpp"
#include "tests/support/input_fixture.hpp"

namespace qv {
namespace {

using eng::FakeJoystick;

// Plays the calibration screen through fake pads and key taps, then checks both the mapping line
// it stores and the mapping the input system really follows. Enter starts a run and, during one,
// skips the current phase; a press on the chosen pad records it instead. A run ends once its
// twenty phases are used up, so the skips and recorded presses in a test add up to twenty wherever
// it must finish. After a recorded press the next one counts only when the cooldown has passed,
// while skips by key need no such wait.
constexpr const char* GUID = FakeJoystick::GUID;
// A device whose own mapping puts "a" on raw button 3.
const std::string BUILTIN = std::string(GUID) + ",Fake Pad,a:b3,b:b4,platform:Linux,";

// Owns the fake pads and holds the screen under test. Tests plug pads before or after opening the
// screen, depending on whether the first filling of the list or its refresh matters.
class CalibrateGamepadTest : public test::ScreenTest {
protected:
    void SetUp() override {
        test::ScreenTest::SetUp();
        begin();
        // With both marks set this is not a first run, so leaving the screen leads to the options.
        // The first-run test clears the second mark and ends on the title instead.
        set_marks(true, true);
    }
    void TearDown() override {
        // The pads go while the game they are plugged into still exists, so this must stay ahead
        // of the base class's teardown.
        pads.clear();
        test::ScreenTest::TearDown();
    }
    // Settles after plugging so that an open screen has refilled its list on return. The reference
    // stays good until pads is cleared. Two pads used side by side get different GUIDs, as the
    // default is the same for all.
    FakeJoystick& plug(const std::string& name = "Fake Pad", const std::string& guid = GUID, const std::string& builtin = "") {
        pads.push_back(std::make_unique<FakeJoystick>(name, guid, builtin));
        settle();
        return *pads.back();
    }
    void open_screen() {
        screen = open<CalibrateGamepad>("src/screens/calibrate_gamepad");
        // A failed ASSERT leaves only this helper, not the test that called it, and works here
        // because the function returns void.
        ASSERT_NE(screen, nullptr);
    }
    eng::OptionButton* list() const { return screen->get_node_as<eng::OptionButton>("%OptionButton"); }
    eng::Button* start_btn() const { return screen->get_node_as<eng::Button>("%BtnStart"); }
    bool shown(const char* node) const { return screen->get_node_as<eng::CanvasItem>(node)->is_visible(); }
    int frame() const { return screen->get_node_as<eng::Sprite>("%Btn")->get_frame(); }
    static void key(uint32_t code) { tap_physical(code, code); }
    // Lets the cooldown after a recorded press run out.
    void cool_down() { tree->step_seconds(0.3); }
    // Taps Enter once for each phase. From phase 0, skip(4) lands on phase 4; from phase 5,
    // skip(14) lands on 19, and one more skip ends the run.
    void skip(int n) {
        for (int i = 0; i < n; ++i) key(eng::KEY_ENTER);
        settle();
    }
    // An empty text means that no line is stored, which is how the reset is checked.
    std::string stored() const { return config->get_value("controller", "mapping_string", "").to_string(); }
    // Whether raw button `raw` of the pad presses ui_accept now (with no button focused, so the
    // press starts nothing).
    bool accepts(FakeJoystick& pad, int raw) {
        if (eng::Control* focused = screen->get_focus_owner()) focused->release_focus();
        // The action is read between press and release, as it is held only while the button is
        // down. During a run this press also counts as a recorded one, so it uses up a phase and
        // starts the cooldown.
        pad.button(raw, true);
        const bool held = eng::Input::get().is_action_pressed("ui_accept");
        pad.button(raw, false);
        settle();
        return held;
    }

    // Each pad has its own heap object, so references returned by plug() survive the vector
    // growing when another pad is added.
    std::vector<std::unique_ptr<FakeJoystick>> pads;
    CalibrateGamepad* screen = nullptr;
};

TEST_F(CalibrateGamepadTest, TheListOffersNoDeviceThenEachPadAndRightClickCycles) {
    plug();
    open_screen();
    ASSERT_EQ(list()->get_item_count(), 2);
    EXPECT_EQ(list()->get_item_id(0), -2);
    EXPECT_EQ(list()->get_item_text(0), "SELECTADEVICE");
    EXPECT_EQ(list()->get_item_text(1), "Fake Pad");
    EXPECT_EQ(list()->get_selected(), 1) << "the first device is chosen";
    EXPECT_EQ(screen->device_current, pads[0]->device());
    EXPECT_FALSE(start_btn()->is_disabled());

    // With two entries the right click wraps around: from the pad at 1 to 0, back to 1, then to 0
    // again. The cycle ends on the entry without a device, which the refused start below relies
    // on.
    const std::pair<int, bool> cycle[] = {{0, true}, {1, false}, {0, true}};
    for (const auto& [entry, disabled] : cycle) {
        click({300, 180}, eng::MOUSE_BUTTON_RIGHT);
        settle();
        EXPECT_EQ(list()->get_selected(), entry);
        EXPECT_EQ(start_btn()->is_disabled(), disabled);
    }
    EXPECT_EQ(sounds("ui_changed_value"), 3u);
    EXPECT_EQ(screen->device_current, -2);
    key(eng::KEY_ENTER);
    settle();
    EXPECT_FALSE(screen->is_calibrating()) << "no start without a device";
    EXPECT_EQ(sounds("ui_incorrect"), 1u);
}

TEST_F(CalibrateGamepadTest, APlugRefillsTheListWhileChoosing) {
    open_screen();
    EXPECT_EQ(list()->get_item_count(), 1);
    EXPECT_TRUE(start_btn()->is_disabled());
    // The screen is already open with only the no-device entry. The new pad must be added and
    // chosen by itself, or the start button would stay disabled.
    plug();
    EXPECT_EQ(list()->get_item_count(), 2);
    EXPECT_FALSE(start_btn()->is_disabled());
}

TEST_F(CalibrateGamepadTest, PhasesRunInOrderAndOnlyARecordedStoresFourFields) {
    FakeJoystick& pad = plug();
    open_screen();
    key(eng::KEY_ENTER);
    settle();
    ASSERT_TRUE(screen->is_calibrating());
    EXPECT_TRUE(shown("%GamepadCtrl"));
    EXPECT_TRUE(shown("%HBxInRemap"));
    EXPECT_FALSE(shown("%OptionButton"));
    EXPECT_FALSE(shown("%BtnStart"));
    EXPECT_EQ(screen->current_phase, 0);
    EXPECT_EQ(frame(), 0);
    // Phases count from 0, so four skips pass 0 to 3 and stop at phase 4, the one for a.
    skip(4);
    EXPECT_EQ(screen->current_phase, 4);
    EXPECT_EQ(frame(), 4) << "the picture shows the phase of a";
    pad.button(0, true);
    pad.button(0, false);
    settle();
    EXPECT_EQ(screen->current_phase, 5) << "one press, one phase: the focused skip button did not see it";
    skip(14);
    EXPECT_EQ(screen->current_phase, 19);
    EXPECT_EQ(std::string(CalibrateGamepad::CALIBRATION_ORDER[19]), "rightstick");
    skip(1);
    EXPECT_FALSE(screen->is_calibrating());
    // Four fields: GUID, name, the one recorded button and the platform. The 19 skipped phases
    // leave nothing in the line.
    EXPECT_EQ(stored(), std::string(GUID) + ",Fake Pad,a:b0,platform:Linux,");
    EXPECT_EQ(toast(), "Calibration finished");
    EXPECT_TRUE(shown("%OptionButton")) << "back to choosing";
    // One sound for each phase, skipped or recorded: 4 + 14 + 1 skips and one press make 20.
    EXPECT_EQ(sounds("ui_btn_calibrate_pressed"), 20u);
}

// What counts: big enough, fresh, from the chosen device, after the cooldown, never twice.
TEST_F(CalibrateGamepadTest, OnlyFreshStrongPressesOfTheChosenDeviceCount) {
    FakeJoystick& pad = plug();
    FakeJoystick& other = plug("Other Pad", "03000000beef0000c0de000001010000");
    open_screen();
    key(eng::KEY_ENTER);
    settle();
    ASSERT_EQ(screen->device_current, pad.device());

    pad.axis(1, 0.85);
    settle();
    EXPECT_EQ(screen->current_phase, 0) << "0.85 is a drifting stick";
    // The axis goes from 0.85 to 0.95 without passing through the middle and still counts as a new
    // press, so the limit lies between these two values.
    pad.axis(1, 0.95);
    settle();
    EXPECT_EQ(screen->current_phase, 1) << "0.95 counts";
    pad.axis(1, 0.0);
    pad.button(2, true);
    pad.button(2, false);
    settle();
    EXPECT_EQ(screen->current_phase, 1) << "inside the cooldown";
    cool_down();
    other.button(2, true);
    other.button(2, false);
    settle();
    EXPECT_EQ(screen->current_phase, 1) << "another device";
    // The first push was stored as the whole axis, "a1", so pushing it the other way is the same
    // input again. It is refused with a message, and the phase does not move on.
    pad.axis(1, -0.95);
    settle();
    EXPECT_EQ(screen->current_phase, 1) << "the other half of an axis already recorded";
    EXPECT_EQ(toast(), "That button is already in use");
    EXPECT_EQ(sounds("ui_incorrect"), 1u);
    pad.axis(1, 0.0);
    cool_down();
    // The same raw button was ignored during the cooldown and on the other pad. Neither try may
    // mark it as used, so it is now accepted for phase 1.
    pad.button(2, true);
    settle();
    EXPECT_EQ(screen->current_phase, 2);
    EXPECT_EQ(screen->events_list.get("dpup").to_string(), "a1");
    EXPECT_EQ(screen->events_list.get("dpright").to_string(), "b2");
}

TEST_F(CalibrateGamepadTest, AHatDpadIsRecordedAsAHatAndWorksAfterwards) {
    FakeJoystick& pad = plug();
    open_screen();
    key(eng::KEY_ENTER);
    settle();
    pad.hat(0, 1); // up
    pad.hat(0, 0);
    settle();
    // Without this wait the second hat press would fall into the cooldown of the first and be
    // lost.
    cool_down();
    pad.hat(0, 2); // right
    pad.hat(0, 0);
    settle();
    EXPECT_EQ(screen->current_phase, 2);
    skip(18);
    // The part after h is the hat's number, and the part after the dot is the direction value
    // passed to hat(): up on hat 0 is h0.1 and right is h0.2. Two recorded phases and 18 skips
    // fill the twenty.
    EXPECT_EQ(stored(), std::string(GUID) + ",Fake Pad,dpup:h0.1,dpright:h0.2,platform:Linux,");
    pad.hat(0, 1);
    EXPECT_TRUE(eng::Input::get().is_action_pressed("ui_up")) << "the stored line is applied";
    pad.hat(0, 0);
}

TEST_F(CalibrateGamepadTest, CommasAndControlCharactersOfTheNameBecomeSpaces) {
    // Each bad character becomes exactly one space and nothing is trimmed: the comma and the space
    // after it give two spaces, and the final control character leaves one at the end. A comma
    // left in the name would split it into two fields of the mapping line.
    EXPECT_EQ(CalibrateGamepad::mapping_safe_name("Pad, Deluxe\tX\x7f"), "Pad  Deluxe X ");
    FakeJoystick& pad = plug("Pad,Pro\nTwo");
    open_screen();
    key(eng::KEY_ENTER);
    settle();
    skip(4);
    pad.button(0, true);
    settle();
    skip(15);
    EXPECT_EQ(stored(), std::string(GUID) + ",Pad Pro Two,a:b0,platform:Linux,");
    std::string why;
    eng::JoyMapping parsed;
    // Reads the stored line back with the engine's own parser, which shows that the cleaned name
    // leaves a line it accepts.
    EXPECT_EQ(eng::JoyMapping::parse(stored(), parsed, why), eng::Error::OK) << why;
}

// Cancel, an all-skipped run and reset: the device is at once what it was before.
TEST_F(CalibrateGamepadTest, TheOldMappingComesBackAtOnceWhenNothingNewWasLearnt) {
    FakeJoystick& pad = plug("Fake Pad", GUID, BUILTIN);
    open_screen();
    ASSERT_TRUE(accepts(pad, 3)) << "its own mapping: raw 3 is a";
    key(eng::KEY_ENTER);
    settle();
    EXPECT_FALSE(accepts(pad, 3)) << "raw while calibrating";
    cool_down(); // that press was recorded for dpup
    // Tab cancels the run. The press recorded for dpup is dropped with it, so the pad must answer
    // to its own mapping again without being plugged in anew.
    key(eng::KEY_TAB);
    settle();
    EXPECT_FALSE(screen->is_calibrating());
    EXPECT_EQ(sounds("ui_cancel"), 1u);
    EXPECT_TRUE(accepts(pad, 3)) << "cancel gives its own mapping back";
    EXPECT_TRUE(shown("%LblMsgRestart"));

    // A run that learns a on raw 5, then an all-skipped one: the stored line stays in force.
    key(eng::KEY_ENTER);
    settle();
    // Four skips, one press on raw 5 for a and 15 more skips make a full run, so this one ends by
    // storing its line.
    skip(4);
    pad.button(5, true);
    pad.button(5, false);
    settle();
    skip(15);
    const std::string learnt = stored();
    ASSERT_NE(learnt.find("a:b5"), std::string::npos) << learnt;
    EXPECT_TRUE(accepts(pad, 5));
    key(eng::KEY_ENTER);
    settle();
    skip(20);
    EXPECT_EQ(stored(), learnt) << "an all-skipped run stores nothing";
    EXPECT_TRUE(accepts(pad, 5)) << "and the stored line is back in force";

    // Must undo both the stored line and the mapping in force: raw 3 is a again and raw 5 is not,
    // with the pad plugged in throughout.
    screen->reset_default();
    settle();
    EXPECT_EQ(stored(), "");
    EXPECT_EQ(toast(), "Defaults restored");
    EXPECT_TRUE(accepts(pad, 3)) << "reset gives its own mapping back at once";
    EXPECT_FALSE(accepts(pad, 5));
}

TEST_F(CalibrateGamepadTest, ReturningGoesToTheOptions) {
    plug();
    open_screen();
    key(eng::KEY_ESCAPE);
    let_changes_finish();
    EXPECT_EQ(scene_path(), "res://src/screens/options");
}

TEST_F(CalibrateGamepadTest, OnAFirstRunTheScreenEndsOnTheTitle) {
    struct Case {
        const char* name;
        bool mobile;
        bool finish; // else return
    };
    const Case cases[] = {{"finish on a phone", true, true}, {"return on a phone", true, false}, {"finish on pc", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pads of the round before are removed ahead of the restart, in the same order as in
        // TearDown.
        pads.clear();
        if (c.mobile) begin_again({"mobile"}, {"pc"});
        else begin_again();
        set_marks(true, false);
        // Turned on beforehand so that a change can be seen. Only finishing on a phone turns it
        // off; returning on a phone or finishing on pc leaves it on.
        config->set_value("touch_screen_btn", "always_visible", true);
        plug();
        open_screen();
        EXPECT_EQ(shown("%BtnReturn"), c.mobile);
        EXPECT_EQ(shown("%LabelToReturn"), !c.mobile);
        if (c.finish) {
            screen->start_calibration();
            settle();
            // Skipping all twenty phases still counts as finishing, although nothing was learnt.
            skip(20);
        } else {
            screen->return_back();
        }
        let_changes_finish();
        EXPECT_EQ(scene_path(), "res://src/screens/title_screen");
        // The mark is set on returning too, so a player who leaves without calibrating has also
        // had the first run.
        EXPECT_TRUE(mark("controller_mapped_first_time"));
        EXPECT_EQ(config->get_value("touch_screen_btn", "always_visible", true).to_bool(), !(c.mobile && c.finish));
    }
}

TEST_F(CalibrateGamepadTest, TheHandheldAloneIsRefused) {
    fakes->store().running = true;
    fakes->store().handheld = true;
    plug("Steam Deck");
    open_screen();
    EXPECT_TRUE(shown("%HBxSteamDeckHelper"));
    EXPECT_TRUE(shown("%HbxHelperSteamdeckChangeDevice"));
    key(eng::KEY_ENTER);
    settle();
    EXPECT_FALSE(screen->is_calibrating());
    EXPECT_EQ(toast(), "No external gamepad connected");
    // The pad arrives while the screen is open and after a refusal, so the start has to look at
    // the connected pads again at each try.
    plug("External Pad", "03000000beef0000c0de000001010000");
    key(eng::KEY_ENTER);
    settle();
    EXPECT_TRUE(screen->is_calibrating()) << "with an external pad it starts";
}

} // namespace
} // namespace qv
