// The binding table and what reads it: the action map's defaults, the settings' start-up
// defaults, the presets and the options screen's resets.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "src/autoload/game_actions.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

// Reads the two sides of a binding apart, the stored settings through config and the live controls
// through the input map, so that tests can compare them.
class BindingsTest : public test::FrontEndTest {
protected:
    // The joypad controls of an action, as "b5" / "a1-" / "a7+".
    static Strings joypad_codes(const char* action) {
        // Keys and mouse buttons are passed over, so an empty result means no joypad control and
        // not an action without any control.
        Strings out;
        for (const auto& ev : eng::InputMap::get().get_action_list(action)) {
            if (auto* b = dynamic_cast<const eng::InputEventJoypadButton*>(ev.get())) out.push_back(eng::cat("b", b->get_button_index()));
            else if (auto* m = dynamic_cast<const eng::InputEventJoypadMotion*>(ev.get()))
                out.push_back(eng::cat("a", m->get_axis(), m->get_axis_value() < 0 ? "-" : "+"));
        }
        return out;
    }
    // Gives the control in the form the settings store: a key's code with its modifiers, or a
    // mouse button as a negative number, so the right button is -2. Zero stands for no key or
    // mouse event.
    static int64_t first_key(const char* action) {
        auto ev = eng::InputMap::get().action_get_first_key_or_mouse_event(action);
        if (auto* k = dynamic_cast<const eng::InputEventKey*>(ev.get())) return k->get_scancode_with_modifiers();
        if (auto* m = dynamic_cast<const eng::InputEventMouseButton*>(ev.get())) return -int64_t(m->get_button_index());
        return 0;
    }
    // "key=value" of every write to a section, in order.
    void record_section(const char* section) {
        // The signal carries section, key and value. Each call adds one more listener, and all of
        // them append to the same list, so writes to several sections appear in the order they
        // were made. Call it after a test's own preparations, or those writes are recorded too.
        config->connect("value_changed", eng::Callable::from_function(nullptr, [this, section](std::span<const eng::Value> a) -> eng::Value {
                            if (a[0].to_string() == section) stored.push_back(a[1].to_string() + "=" + a[2].to_string());
                            return {};
                        }, std::string("bindings-") + section));
    }
    Strings stored;
};

TEST_F(BindingsTest, TheTableNamesEveryActionButtonAndPreset) {
    const auto& actions = rebindable_action_table();
    ASSERT_EQ(actions.size(), 15u);
    EXPECT_EQ(std::string(actions.front().action), "ui_start");
    EXPECT_EQ(std::string(actions.back().action), "backdash");
    for (const RebindableAction& a : actions) {
        // The caption is derived from the action: backdash gives ACTION_BACKDASH. A new row that
        // breaks this pattern fails here.
        std::string upper = a.action;
        std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return char(std::toupper(c)); });
        EXPECT_EQ(std::string(a.caption), "ACTION_" + upper);
        EXPECT_EQ(action_caption(a.action), a.caption);
    }
    EXPECT_EQ(controller_buttons().size(), 20u);
    EXPECT_TRUE(is_controller_button("righttrigger"));
    // It is stored in the controller section beside the buttons but is not one of them.
    EXPECT_FALSE(is_controller_button("mapping_string"));
    // Exact stored numbers: keys by code, special keys past 2^24, mouse buttons negative.
    struct Row {
        KeyboardPreset preset;
        const char* action;
        int64_t code;
    };
    // These numbers end up in players' settings, so they are written out here and not taken from
    // the table. A changed code would give another meaning to what is already stored.
    const Row rows[] = {
        {KeyboardPreset::ARROW_KEYS, "ui_accept", 88},
        {KeyboardPreset::ARROW_KEYS, "ui_left", (1 << 24) + 15},
        {KeyboardPreset::ARROW_KEYS, "ui_select", (1 << 24) + 21},
        {KeyboardPreset::ARROW_KEYS, "quickmenu", 'F'},
        {KeyboardPreset::KEYS_AND_MOUSE, "ui_cancel", -2},
        {KeyboardPreset::KEYS_AND_MOUSE, "attack", -1},
        {KeyboardPreset::KEYS_AND_MOUSE, "backdash", (1 << 24) + 21},
        {KeyboardPreset::KEYS_AND_MOUSE, "ui_start", (1 << 24) + 2},
    };
    for (const Row& r : rows) {
        const auto& preset = keyboard_preset(r.preset);
        auto it = std::find_if(preset.begin(), preset.end(), [&](const KeyBinding& k) { return std::string(k.action) == r.action; });
        // Stops the test before the iterator is dereferenced when a preset lacks the action.
        ASSERT_NE(it, preset.end()) << r.action;
        EXPECT_EQ(it->code, r.code) << r.action;
    }
    // Both presets must list the same fifteen actions in the same order, as presets are written
    // row by row. An action missing from one would keep its old key after a switch.
    for (KeyboardPreset p : {KeyboardPreset::ARROW_KEYS, KeyboardPreset::KEYS_AND_MOUSE}) {
        Strings names;
        for (const KeyBinding& k : keyboard_preset(p)) names.push_back(k.action);
        EXPECT_EQ(names, (Strings{"ui_select", "ui_focus_next", "ui_accept", "ui_start", "ui_left", "ui_cancel", "ui_up", "ui_right",
                                  "ui_focus_prev", "ui_down", "jump", "attack", "circuit", "backdash", "quickmenu"}));
    }
}

// What a first start stores and what the action map holds both come from the table.
TEST_F(BindingsTest, StartUpDefaultsAreTheTable) {
    start();
    for (const ControllerButton& c : controller_buttons()) EXPECT_EQ(config->get_value("controller", c.name), eng::Value(c.code)) << c.name;
    for (const GamepadBinding& b : default_gamepad_bindings()) {
        EXPECT_EQ(config->get_value("gamepad", b.action), eng::Value(b.button)) << b.action;
        // The lookup takes two steps, from the action to a button name and from there to a code:
        // jump is stored as a, and a as b0.
        const std::string code = config->get_value("controller", b.button).to_string();
        // An axis is stored without a sign, while joypad_codes() gives one each time, so a plus is
        // added for codes that begin with a. Button codes such as b0 stay as they are.
        EXPECT_EQ(joypad_codes(b.action), (Strings{code + (code[0] == 'a' ? "+" : "")})) << b.action;
    }
    for (const KeyBinding& k : keyboard_preset(KeyboardPreset::ARROW_KEYS)) {
        EXPECT_EQ(config->get_value("keyboard", k.action), eng::Value(k.code)) << k.action;
        EXPECT_EQ(first_key(k.action), k.code) << k.action;
    }
    // The stick directions and ui_b are not among the fifteen rebindable actions, yet the map must
    // hold them as well.
    EXPECT_EQ(joypad_codes("ui_joy_up"), Strings{"a1-"});
    EXPECT_EQ(joypad_codes("r_joy_right"), Strings{"a2+"});
    EXPECT_EQ(joypad_codes("ui_b"), Strings{"b1"}) << "the quick menu's own button";
}

TEST_F(BindingsTest, GamepadResetStoresTheDefaultsInOrderAndRebindsAFrameLater) {
    struct Case {
        const char* build;
        const char* accept;
        const char* cancel;
    };
    // The switch build exchanges the two buttons: accept is b and cancel is a.
    for (const Case& c : {Case{"pc", "a", "b"}, Case{"switch", "b", "a"}}) {
        SCOPED_TRACE(c.build);
        stored.clear();
        restart({c.build});
        // The player's own choices, and a calibration, before the reset.
        config->set_value("gamepad", "vibration", false);
        // Values that differ from the defaults, so the reset has something to undo. The controller
        // entries below are there for the opposite reason: they must come through unchanged.
        config->set_value("gamepad", "jump", "y");
        config->set_value("gamepad", "ui_accept", "x");
        config->set_value("controller", "y", "b7");
        config->set_value("controller", "mapping_string", "03000000fade0000c0de000001010000,Pad,a:b1,platform:Linux,");
        gamepad->refresh_mapping_controller();
        // Lets the rebinding caused by these changes finish, so it cannot mix with that of the
        // reset.
        settle();
        record_section("gamepad");
        // Recorded only to show that nothing is written there; a write would appear in the list
        // below.
        record_section("controller");
        eng::InputMap& map = eng::InputMap::get();

        // Taken as a baseline, so the check is for one more sound whatever was played before.
        const size_t successes = sounds("ui_success");
        reset_gamepad_bindings();
        EXPECT_EQ(toast(), "Defaults restored");
        EXPECT_EQ(sounds("ui_success"), successes + 1);
        // The two switches come first and accept and cancel last, the only rows that differ
        // between the builds.
        EXPECT_EQ(stored, (Strings{"vibration=True", "joystick_enabled=True", "attack=x", "backdash=leftshoulder",
                                   "circuit=rightshoulder", "jump=a", "quickmenu=b", "ui_down=dpdown", "ui_up=dpup",
                                   "ui_left=dpleft", "ui_right=dpright", "ui_focus_next=rightshoulder",
                                   "ui_focus_prev=leftshoulder", "ui_start=start", "ui_select=back",
                                   std::string("ui_accept=") + c.accept, std::string("ui_cancel=") + c.cancel}))
            << "the controller codes are not written";
        EXPECT_EQ(config->get_value("gamepad", "ui_accept"), eng::Value(c.accept));
        EXPECT_EQ(config->get_value("gamepad", "ui_cancel"), eng::Value(c.cancel));
        // Between the reset and the next frame the action has no joypad control. Only the joypad
        // events are removed, so the keyboard still works in that gap.
        EXPECT_TRUE(joypad_codes("jump").empty()) << "removed at once";
        EXPECT_TRUE(joypad_codes("ui_joy_left").empty());
        EXPECT_EQ(joypad_codes("ui_b"), Strings{"b1"});
        EXPECT_FALSE(map.get_action_list("jump").empty()) << "its key stays";
        settle();
        EXPECT_EQ(joypad_codes("jump"), Strings{"b0"}) << "rebuilt a frame later";
        // Picks the action that has button a in this build, accept on pc and cancel on switch,
        // since a is b0 in both.
        EXPECT_EQ(joypad_codes(c.accept[0] == 'a' ? "ui_accept" : "ui_cancel"), Strings{"b0"});
        EXPECT_EQ(joypad_codes("ui_joy_left"), Strings{"a0-"});
        EXPECT_EQ(config->get_value("controller", "y"), eng::Value("b7"));
        EXPECT_EQ(config->get_value("controller", "mapping_string"),
                  eng::Value("03000000fade0000c0de000001010000,Pad,a:b1,platform:Linux,"));
        // The member follows the stored value, which was set to false before the reset.
        EXPECT_TRUE(config->gamepad_vibration);
    }
}

TEST_F(BindingsTest, KeyboardResetAndPresetsWriteRowByRow) {
    start();
    record_section("keyboard");
    // Writing a preset changes the settings and the action map together, with no frame in between:
    // the keys are checked straight after it.
    write_keyboard_preset(KeyboardPreset::KEYS_AND_MOUSE);
    Strings expected;
    for (const KeyBinding& k : keyboard_preset(KeyboardPreset::KEYS_AND_MOUSE)) expected.push_back(eng::cat(k.action, "=", k.code));
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(first_key("ui_cancel"), -eng::MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(first_key("jump"), int64_t(eng::KEY_SPACE));
    EXPECT_EQ(toast(), "") << "the wizard's choice is no reset";

    // Leaves only the writes of the reset, which goes back to the arrow keys whatever preset was
    // chosen before.
    stored.clear();
    reset_keyboard_bindings();
    expected.clear();
    for (const KeyBinding& k : keyboard_preset(KeyboardPreset::ARROW_KEYS)) expected.push_back(eng::cat(k.action, "=", k.code));
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(first_key("ui_cancel"), int64_t('C'));
    EXPECT_EQ(first_key("ui_select"), int64_t(eng::KEY_SHIFT));
    EXPECT_EQ(toast(), "Defaults restored");
    // One sound for the whole test, so writing the preset earlier played none.
    EXPECT_EQ(sounds("ui_success"), 1u);
}

} // namespace
} // namespace qv
