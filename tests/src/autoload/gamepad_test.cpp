// Gamepads: which devices count, the joypad side of the bindings, triggers as buttons and the
// stick mirrored onto the d-pad actions.

#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/audio_server.hpp"
#include "engine/audio/null_audio_backend.hpp"
#include "engine/core/clock.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/notification.hpp"
#include "tests/support/input_fixture.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv {
namespace {

// Words match without regard to case, as Gaming KEYBOARD shows, and a blocked word outweighs a
// harmless one: Wireless Mouse Pad is dropped while Generic USB Pad stays. The uinput names are
// matched whole, so uinput-goodix is dropped and uinput-goodix2 is kept.
TEST(GamepadFilter, KeepsControllersAndDropsOtherDevices) {
    const std::pair<const char*, bool> cases[] = {
        {"PS4 Controller", true},       {"Xbox 360 Controller", true},     {"Joy-Con (R)", true},
        {"Generic USB Pad", true},      {"uinput-goodix", false},          {"uinput-fpc", false},
        {"Gaming KEYBOARD", false},     {"Wireless Mouse Pad", false},     {"Accel Sensor", false},
        {"Some HID Device", false},     {"uinput-goodix2", true},
    };
    eng::LogCapture log;
    for (const auto& [name, kept] : cases) EXPECT_EQ(Gamepad::is_device_name_allowed(name), kept) << name;
    // Three outcomes are logged: a known controller, a blocked device and an unknown one, which is
    // kept all the same.
    EXPECT_TRUE(log.contains("device detected (whitelist): PS4 Controller"));
    EXPECT_TRUE(log.contains("device invalid, deleted: uinput-goodix"));
    EXPECT_TRUE(log.contains("device detected unknown: Generic USB Pad"));
}

// Runs the autoloads on a hand-driven clock and a fresh user folder, so the time since start-up
// and the settings are under the test's control.
class GamepadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // set_clock takes ownership and hands back the clock it replaces. The raw pointer stays
        // behind to move the time, and is valid until TearDown puts the old clock back.
        old_clock = eng::set_clock(std::unique_ptr<eng::Clock>(clock = new eng::ManualClock()));
        // The folder has to be set before the autoloads and check_file run, or the settings would
        // come from outside the temporary folder.
        eng::set_user_data_dir(dir.str());
        eng::Input::get().reset();
        eng::InputMap::get().load_default();
        eng::AudioServer::get().reset();
        add_autoloads(tree);
        config = Config::singleton();
        gamepad = Gamepad::singleton();
        config->init_config();
        config->check_file();
        gamepad->init_gamepad_conf();
        // Only the plug sounds: their starts tell whether a notice came.
        Audio::singleton()->load_bank(R"({"sfx": ["ui_device_plug", "ui_device_unplug"], "music": [], "voice": []})");
    }
    // Input, bindings, user folder and clock are process-wide, so each is put back for the tests
    // that follow.
    void TearDown() override {
        eng::Input::get().reset();
        eng::InputMap::get().load_default();
        eng::set_user_data_dir("");
        eng::set_clock(std::move(old_clock));
    }
    static void axis(int a, double v) { eng::Input::get().push_device_event(eng::InputEventJoypadMotion::make(a, v, 0)); }
    // The null backend counts starts by asset path, so ui_device_plug is looked up as
    // assets/sfx/ui_device_plug.ogg. Without that backend the answer is 0.
    static size_t sound_starts(const char* name) {
        eng::NullAudioBackend* null = eng::AudioServer::get().get_null_backend();
        return null ? null->count_starts(eng::cat("assets/sfx/", name, ".ogg")) : 0;
    }
    static size_t plug_sounds() { return sound_starts("ui_device_plug"); }
    static size_t unplug_sounds() { return sound_starts("ui_device_unplug"); }
    // The text of the last notice shown.
    std::string notice() const {
        auto* n = dynamic_cast<Notification*>(tree.get_root()->get_node_or_null("Notification"));
        return n ? n->get_label()->get_text() : std::string();
    }

    eng::TempDir dir{"qv_gamepad_test"};
    eng::ManualClock* clock = nullptr;
    std::unique_ptr<eng::Clock> old_clock;
    eng::SceneTree tree;
    Config* config = nullptr;
    Gamepad* gamepad = nullptr;
};

TEST_F(GamepadTest, TriggerPressesAboveHalfAndReleasesAtFourTenths) {
    config->set_value("gamepad", "attack", "righttrigger");
    gamepad->refresh_mapping_controller();
    eng::Input& input = eng::Input::get();
    struct Step {
        double value;
        bool held;
    };
    // A trigger resting around 0.45 must not flicker.
    const Step steps[] = {{0.3, false}, {0.45, false}, {0.55, true}, {0.45, true}, {0.48, true},
                          {0.42, true}, {0.4, false},  {0.45, false}, {0.51, true}, {0.0, false}};
    for (const Step& s : steps) {
        axis(eng::JOY_AXIS_TRIGGER_RIGHT, s.value);
        EXPECT_EQ(input.is_action_pressed("attack"), s.held) << s.value;
        EXPECT_EQ(gamepad->is_trigger_holding("attack"), s.held) << s.value;
    }
}

// Two actions on one trigger: the second follows the first a frame later, in both directions.
TEST_F(GamepadTest, ActionsOnOneTriggerComeAFrameApart) {
    config->set_value("gamepad", "attack", "righttrigger");
    config->set_value("gamepad", "circuit", "righttrigger");
    gamepad->refresh_mapping_controller();
    // Counts the held actions instead of naming them, since the test leaves open which of the two
    // comes first.
    auto held = [&] { return int(gamepad->is_trigger_holding("attack")) + int(gamepad->is_trigger_holding("circuit")); };
    axis(eng::JOY_AXIS_TRIGGER_RIGHT, 0.9);
    EXPECT_EQ(held(), 1);
    tree.step_frame();
    EXPECT_EQ(held(), 2);
    EXPECT_TRUE(eng::Input::get().is_action_pressed("attack"));
    EXPECT_TRUE(eng::Input::get().is_action_pressed("circuit"));
    axis(eng::JOY_AXIS_TRIGGER_RIGHT, 0.0);
    EXPECT_EQ(held(), 1);
    tree.step_frame();
    EXPECT_EQ(held(), 0);
    // Extra frames show that no late press is still queued after the release.
    tree.step_frames(3);
    EXPECT_EQ(held(), 0);
}

TEST_F(GamepadTest, RemapBindsOnlyTheNewButton) {
    config->set_value("gamepad", "jump", "rightshoulder");
    gamepad->refresh_mapping_controller();
    int joy = 0;
    // Keyboard events may share the action, so joypad buttons are counted and stick or trigger
    // motions are ruled out one event at a time.
    for (const auto& ev : eng::InputMap::get().get_action_list("jump"))
        if (auto* b = dynamic_cast<const eng::InputEventJoypadButton*>(ev.get())) {
            joy++;
            EXPECT_EQ(b->get_button_index(), eng::JOY_BUTTON_RIGHT_SHOULDER);
            EXPECT_EQ(b->get_device(), eng::InputEvent::DEVICE_ALL);
        } else {
            EXPECT_EQ(dynamic_cast<const eng::InputEventJoypadMotion*>(ev.get()), nullptr);
        }
    EXPECT_EQ(joy, 1);
    // A code that is neither a button nor an axis binds nothing.
    config->set_value("controller", "x", "q2");
    // attack takes its button from the code stored for x, so an unreadable code there leaves the
    // action without a joypad button.
    gamepad->refresh_mapping_controller();
    for (const auto& ev : eng::InputMap::get().get_action_list("attack"))
        EXPECT_EQ(dynamic_cast<const eng::InputEventJoypadButton*>(ev.get()), nullptr);
    // Stick actions follow the stick axes with their direction.
    config->set_value("controller", "leftx", "a3");
    gamepad->refresh_mapping_controller();
    auto list = eng::InputMap::get().get_action_list("ui_joy_left");
    ASSERT_EQ(list.size(), 1u);
    auto* m = dynamic_cast<const eng::InputEventJoypadMotion*>(list[0].get());
    ASSERT_NE(m, nullptr);
    // a3 is axis 3; the action itself supplies the sign, which is negative for left.
    EXPECT_EQ(m->get_axis(), 3);
    EXPECT_LT(m->get_axis_value(), 0);
}

TEST_F(GamepadTest, LeftStickDrivesTheDpadActionsWhileEnabled) {
    eng::Input& input = eng::Input::get();
    axis(eng::JOY_AXIS_LEFT_Y, -0.9);
    // A frame runs between the motion and the check, giving the mirrored action time to follow the
    // stick.
    tree.step_frame();
    EXPECT_TRUE(input.is_action_pressed("ui_up"));
    axis(eng::JOY_AXIS_LEFT_Y, 0.0);
    tree.step_frame();
    EXPECT_FALSE(input.is_action_pressed("ui_up"));
    // No refresh call follows: the mirroring has to pick the setting up by itself.
    config->set_value("gamepad", "joystick_enabled", false);
    axis(eng::JOY_AXIS_LEFT_Y, -0.9);
    tree.step_frame();
    EXPECT_FALSE(input.is_action_pressed("ui_up"));
}

TEST_F(GamepadTest, VibrationFollowsTheSetting) {
    gamepad->start_vibration(0, 0.4, 0.6, 0.5);
    EXPECT_EQ(eng::Input::get().get_joy_vibration_strength(0), eng::Vector2(0.4, 0.6));
    // Clears the first vibration, so that the zero below can come from nothing but the setting.
    eng::Input::get().stop_joy_vibration(0);
    config->set_value("gamepad", "vibration", false);
    gamepad->start_vibration(0, 0.4, 0.6, 0.5);
    EXPECT_EQ(eng::Input::get().get_joy_vibration_strength(0), eng::Vector2());
}

// A FakeJoystick is plugged in by its constructor and out by its destructor, so the blocks set how
// long a pad stays connected.
TEST_F(GamepadTest, PluggingSwitchesPromptsAndNoticesOnlyAfterStartUp) {
    int changes = 0;
    gamepad->connect("gamepad_connection_changed",
                     eng::Callable::from_function(gamepad, [&](std::span<const eng::Value>) -> eng::Value { changes++; return {}; }, "c"));
    // Three seconds in, a pad changes prompts and signals but gives no notice; after the second
    // advance the time is six seconds and the notice comes.
    clock->advance_usec(3'000'000);
    {
        eng::FakeJoystick pad("PS4 Controller");
        EXPECT_EQ(config->get_value("gameplay", "icons_buttons"), eng::Value("gamepad"));
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(gamepad->is_controller_connected());
        EXPECT_EQ(plug_sounds(), 0u) << "no notice in the first seconds";
    }
    EXPECT_EQ(config->get_value("gameplay", "icons_buttons"), eng::Value("keyboard"));
    EXPECT_FALSE(gamepad->is_controller_connected());
    EXPECT_EQ(changes, 2);

    clock->advance_usec(3'000'000);
    // Declared after changes, so its unplugging at the end of the test still finds the counter
    // that the handler refers to.
    eng::FakeJoystick pad("PS4 Controller");
    EXPECT_EQ(plug_sounds(), 1u);
    EXPECT_EQ(notice(), "GAMEPAD_CONNECTED");
    EXPECT_EQ(changes, 3);
}

// A device that the name filter drops, plugged in or out, changes nothing: no prompts, no notice,
// no signal, not in the list.
TEST_F(GamepadTest, DroppedDevicesChangeNothing) {
    int changes = 0;
    gamepad->connect("gamepad_connection_changed",
                     eng::Callable::from_function(gamepad, [&](std::span<const eng::Value>) -> eng::Value { changes++; return {}; }, "c"));
    // Past the quiet start-up time, so that a notice would show if a dropped device caused one.
    clock->advance_usec(6'000'000);
    const std::string before = notice();
    eng::LogCapture log;
    for (const char* name : {"Keyboard Thing", "uinput-goodix"}) {
        SCOPED_TRACE(name);
        {
            eng::FakeJoystick device(name);
            EXPECT_EQ(config->get_value("gameplay", "icons_buttons"), eng::Value("keyboard"));
            EXPECT_FALSE(gamepad->is_controller_connected());
            EXPECT_TRUE(log.contains(eng::cat("device invalid, deleted: ", name)));
        }
        EXPECT_EQ(config->get_value("gameplay", "icons_buttons"), eng::Value("keyboard"));
        EXPECT_EQ(changes, 0);
        EXPECT_EQ(plug_sounds() + unplug_sounds(), 0u);
        EXPECT_EQ(notice(), before);
    }
    // With a pad in use, a dropped device coming and going leaves the pad's prompts alone.
    eng::FakeJoystick pad("Xbox One Controller");
    ASSERT_EQ(changes, 1);
    // The pad's own plug sound is already counted here; the sensor must not add to it.
    const size_t plugs = plug_sounds();
    { eng::FakeJoystick sensor("Accel Sensor"); }
    EXPECT_EQ(config->get_value("gameplay", "icons_buttons"), eng::Value("gamepad"));
    EXPECT_TRUE(gamepad->is_controller_connected());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(plug_sounds(), plugs);
    EXPECT_EQ(unplug_sounds(), 0u);
    EXPECT_EQ(notice(), "GAMEPAD_CONNECTED");
    // Proves that the last notice came from the pad and was not there from the start.
    EXPECT_NE(before, "GAMEPAD_CONNECTED");
}

} // namespace
} // namespace qv
