// The remap button: what each input stores for each device, what it refuses and what it ignores,
// the time limit, the lock after a remap, and where the new key sits among the action's keys.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/input/keys.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/label.hpp"
#include "src/ui_elements/button_remap.hpp"
#include "src/ui_elements/helper_icon_btn.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

constexpr const char* REFUSED = "That input is not from this device";

// Gestures that give() turns into events. HELD_SHIFT_KEY and CHORD send the same M with the shift
// mask; they differ in the test, which presses shift before listening starts for the first and not
// at all for the second.
enum class In { KEY, HELD_SHIFT_KEY, CHORD, SHIFT_THEN_KEY, RIGHT_MOUSE, RIGHT_TRIGGER, PAD_Y, LEFT_STICK, ESCAPE, TOUCH };

class ButtonRemapTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        list = place<eng::VBoxContainer>("List", {{4, 4}, {310, 60}});
    }
    // `device` is both the kind of input and the config section, `action` the key in that section,
    // and stored() relies on this. Both are set before the button enters the list.
    ButtonRemap* remap(const char* device, const char* action, const char* name = "ButtonRemap") {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/button_remap");
        auto* b = scene ? dynamic_cast<ButtonRemap*>(scene->instance()) : nullptr;
        if (!b) {
            ADD_FAILURE() << "no remap button scene";
            return nullptr;
        }
        b->set_name(name);
        b->type_input = device;
        b->action_input = action;
        list->add_child(b);
        for (const char* signal : {"remap_started", "remap_updated", "remap_canceled"}) record(b, signal);
        settle();
        return b;
    }
    // The player presses the button with Enter, the second key of ui_accept.
    void press(ButtonRemap* b) {
        b->grab_focus();
        tap_key(eng::KEY_ENTER);
        settle();
    }
    eng::Value stored(ButtonRemap* b) const { return config->get_value(b->type_input, b->action_input); }
    // A hidden label reads as "-", so it can't be mistaken for a visible one with no text.
    static std::string label(ButtonRemap* b, const char* name) {
        auto* l = b->get_node_as<eng::Label>(name);
        return l->is_visible() ? l->get_text() : "-";
    }
    // Six focus paths joined by bars: left, top, right, bottom, next, previous. None set gives
    // "|||||", and a button that points at itself everywhere gives ".|.|.|.|.|.".
    static std::string neighbours(ButtonRemap* b) {
        std::string out;
        for (eng::Control::Margin side : {eng::Control::MARGIN_LEFT, eng::Control::MARGIN_TOP, eng::Control::MARGIN_RIGHT,
                                          eng::Control::MARGIN_BOTTOM})
            out += b->get_focus_neighbour(side).str() + "|";
        return out + b->get_focus_next().str() + "|" + b->get_focus_previous().str();
    }

    // Each input as a player gives it.
    static void give(In input) {
        switch (input) {
        case In::KEY: tap_key('M'); break;
        case In::HELD_SHIFT_KEY:
        case In::CHORD: tap_key('M' | eng::KEY_MASK_SHIFT); break;
        case In::SHIFT_THEN_KEY:
            // Here shift arrives as a key press of its own before M, so a listening keyboard
            // button takes shift and has stopped listening when M comes.
            key(eng::KEY_SHIFT, true);
            tap_key('M' | eng::KEY_MASK_SHIFT);
            key(eng::KEY_SHIFT, false);
            break;
        // Well below the list, so the click does not land on the button: a listening button hears
        // the mouse away from itself too.
        case In::RIGHT_MOUSE: click({300, 180}, eng::MOUSE_BUTTON_RIGHT); break;
        case In::RIGHT_TRIGGER:
            // A trigger reports all along its travel.
            for (double v : {0.2, 0.6, 1.0, 0.3}) joy_axis(eng::JOY_AXIS_TRIGGER_RIGHT, v);
            break;
        case In::PAD_Y: tap_joy_button(eng::JOY_BUTTON_Y); break;
        case In::LEFT_STICK:
            for (double v : {-0.3, -0.7, -1.0, -0.8}) joy_axis(eng::JOY_AXIS_LEFT_X, v);
            break;
        case In::ESCAPE: tap_key(eng::KEY_ESCAPE); break;
        case In::TOUCH:
            touch(0, {20, 20}, true);
            touch(0, {20, 20}, false);
            break;
        }
    }

    eng::VBoxContainer* list = nullptr;
};

// One row per input: what must be stored, heard, signalled and shown after it, starting from a
// button that listens. `listening` is also the expected disabled state.
struct RemapCase {
    const char* what;
    const char* device;
    const char* action;
    In input;
    eng::Value stored; // nil: the stored binding stays as it was
    const char* sound; // what the input played, "" for nothing
    Strings signals;   // after remap_started
    bool listening;
    const char* toast = "";
    size_t times = 1; // how often the sound plays
};

// These must stay above the table: objects of one source file are initialised in the order they
// stand, and the table copies them.
const Strings UPDATED = {"ButtonRemap:remap_updated"};
const Strings CANCELED = {"ButtonRemap:remap_canceled"};
const Strings NONE = {};

// A modifier counts in the stored code only if it was down when listening began, so the same event
// gives M with the shift mask in one row and bare M in another. On the pad, shift and M are two
// presses and each is refused, hence the 2.
const RemapCase REMAP_CASES[] = {
    // keyboard button
    {"a key", "keyboard", "circuit", In::KEY, int64_t('M'), "ui_success", UPDATED, false},
    {"a key with a modifier held before", "keyboard", "circuit", In::HELD_SHIFT_KEY, int64_t('M' | eng::KEY_MASK_SHIFT), "ui_success", UPDATED, false},
    {"a chord whose modifier was up when listening began", "keyboard", "circuit", In::CHORD, int64_t('M'), "ui_success", UPDATED, false},
    {"shift on the way to a chord", "keyboard", "circuit", In::SHIFT_THEN_KEY, int64_t(eng::KEY_SHIFT), "ui_success", UPDATED, false},
    {"the right mouse button", "keyboard", "circuit", In::RIGHT_MOUSE, int64_t(-2), "ui_success", UPDATED, false},
    {"a trigger on the keyboard", "keyboard", "circuit", In::RIGHT_TRIGGER, {}, "ui_incorrect", NONE, true, REFUSED},
    {"a pad button on the keyboard", "keyboard", "circuit", In::PAD_Y, {}, "ui_incorrect", NONE, true, REFUSED},
    {"a stick on the keyboard", "keyboard", "circuit", In::LEFT_STICK, {}, "ui_incorrect", NONE, true, REFUSED},
    {"escape on the keyboard", "keyboard", "circuit", In::ESCAPE, {}, "ui_cancel", CANCELED, false},
    {"a touch on the keyboard", "keyboard", "circuit", In::TOUCH, {}, "", NONE, true},
    // gamepad button
    {"a key on the pad", "gamepad", "attack", In::KEY, {}, "ui_incorrect", NONE, true, REFUSED},
    {"a chord on the pad", "gamepad", "attack", In::HELD_SHIFT_KEY, {}, "ui_incorrect", NONE, true, REFUSED},
    {"shift and a key on the pad", "gamepad", "attack", In::SHIFT_THEN_KEY, {}, "ui_incorrect", NONE, true, REFUSED, 2},
    {"the mouse on the pad", "gamepad", "attack", In::RIGHT_MOUSE, {}, "ui_incorrect", NONE, true, REFUSED},
    {"the right trigger", "gamepad", "attack", In::RIGHT_TRIGGER, "righttrigger", "ui_success", UPDATED, false},
    {"a face button", "gamepad", "attack", In::PAD_Y, "y", "ui_success", UPDATED, false},
    // Only a stick axis has that code: nothing to store, so no success either.
    {"the left stick", "gamepad", "attack", In::LEFT_STICK, {}, "ui_incorrect", NONE, true, REFUSED},
    {"escape on the pad", "gamepad", "attack", In::ESCAPE, {}, "ui_cancel", CANCELED, false},
    {"a touch on the pad", "gamepad", "attack", In::TOUCH, {}, "", NONE, true},
};

TEST_F(ButtonRemapTest, EachInputOnEachDevice) {
    for (const RemapCase& c : REMAP_CASES) {
        SCOPED_TRACE(c.what);
        // Emptied so that a toast left by the row before can't pass for this row's.
        Notification::singleton()->get_label()->set_text("");
        ButtonRemap* b = remap(c.device, c.action);
        const eng::Value before = stored(b);
        // Held before the press that starts listening, and let go only after the input has
        // settled. On the pad the button still listens at that moment, and the release must not
        // add a second refusal.
        if (c.input == In::HELD_SHIFT_KEY) key(eng::KEY_SHIFT, true);
        press(b);
        ASSERT_TRUE(b->is_listening());
        ASSERT_EQ(events, Strings{"ButtonRemap:remap_started"});
        events.clear();
        // The counts run on over the rows, so only the difference made by this input is compared.
        const size_t success = sounds("ui_success"), incorrect = sounds("ui_incorrect"), cancel = sounds("ui_cancel");
        give(c.input);
        settle();
        if (c.input == In::HELD_SHIFT_KEY) key(eng::KEY_SHIFT, false);
        EXPECT_EQ(stored(b), c.stored.is_nil() ? before : c.stored);
        EXPECT_EQ(events, c.signals);
        EXPECT_EQ(b->is_listening(), c.listening);
        EXPECT_EQ(b->is_disabled(), c.listening);
        const std::string sound = c.sound;
        EXPECT_EQ(sounds("ui_success") - success, sound == "ui_success" ? c.times : 0u);
        EXPECT_EQ(sounds("ui_incorrect") - incorrect, sound == "ui_incorrect" ? c.times : 0u) << "a stick counts once, however far it travels";
        EXPECT_EQ(sounds("ui_cancel") - cancel, sound == "ui_cancel" ? c.times : 0u);
        if (*c.toast) {
            EXPECT_EQ(toast(), c.toast);
        }
        // Refused or ignored, it still listens: its prompt shows instead of the icon.
        EXPECT_EQ(label(b, "LblMsg"), c.listening ? (b->is_gamepad() ? "PRESS_NEW_BTN" : "PRESS_NEW_KEY") : "-");
        EXPECT_EQ(b->get_node_as<HelperIconBtn>("HelperIconBtn")->is_visible(), !c.listening);
        // Undo the row: the button goes, its events are dropped and the old binding returns, since
        // later rows use the same action and read their own `before`. The second that follows
        // leaves time for the deferred deletion and for the joypad bindings, which are rebuilt a
        // frame later.
        b->queue_free();
        events.clear();
        config->set_value(c.device, c.action, before);
        tree->step_seconds(1.0);
    }
}

TEST_F(ButtonRemapTest, TheTriggerThenActsAsTheAction) {
    ButtonRemap* b = remap("gamepad", "attack");
    press(b);
    joy_axis(eng::JOY_AXIS_TRIGGER_RIGHT, 1.0);
    settle();
    ASSERT_EQ(config->get_value("gamepad", "attack"), "righttrigger");
    // The joypad bindings are rebuilt a frame later.
    settle();
    // These events are not sent; they only ask which action they belong to, so the new binding and
    // the loss of X are checked without the button hearing anything.
    eng::Ref<eng::InputEvent> trigger = eng::InputEventJoypadMotion::make(eng::JOY_AXIS_TRIGGER_RIGHT, 1.0);
    eng::Ref<eng::InputEvent> old_x = eng::InputEventJoypadButton::make(eng::JOY_BUTTON_X, true);
    EXPECT_TRUE(trigger->is_action("attack"));
    EXPECT_FALSE(old_x->is_action("attack")) << "the old button no longer attacks";
}

TEST_F(ButtonRemapTest, ListeningKeepsTheFocusAndShowsTheSecondsLeft) {
    ButtonRemap* b = remap("keyboard", "jump");
    ButtonRemap* below = remap("keyboard", "attack", "Below");
    EXPECT_EQ(neighbours(b), "|||||");
    press(b);
    // While it listens, each focus path points to the button itself, so moves lead back to it.
    // Afterwards the paths are empty again and ui_down reaches the button below.
    EXPECT_EQ(neighbours(b), ".|.|.|.|.|.");
    for (const char* action : {"ui_down", "ui_focus_next", "ui_focus_prev", "ui_right"}) {
        inject_tap(action);
        settle();
        EXPECT_TRUE(b->has_focus()) << action;
    }
    EXPECT_TRUE(b->is_listening()) << "what on-screen buttons inject binds nothing";
    // 2.3 s left shows 3.
    auto* limit = b->get_node_as<eng::Timer>("TimerAutoCancel");
    while (limit->get_time_left() > 2.3) settle();
    ASSERT_GT(limit->get_time_left(), 2.25);
    EXPECT_EQ(label(b, "LblTimer"), "3");
    // The time limit cancels.
    const eng::Value before = stored(b);
    // Longer than the time left, which is at most 2.3 s, so the limit has passed.
    tree->step_seconds(2.35);
    EXPECT_FALSE(b->is_listening());
    EXPECT_EQ(events, (Strings{"ButtonRemap:remap_started", "ButtonRemap:remap_canceled"}));
    EXPECT_EQ(sounds("ui_cancel"), 1u);
    EXPECT_EQ(stored(b), before);
    EXPECT_EQ(label(b, "LblTimer"), "-");
    EXPECT_EQ(neighbours(b), "|||||");
    inject_tap("ui_down");
    settle();
    EXPECT_TRUE(below->has_focus()) << "the focus moves on again";
}

TEST_F(ButtonRemapTest, ThePressThatStartsListeningIsNeverTheBinding) {
    ButtonRemap* b = remap("keyboard", "ui_accept");
    const eng::Value before = stored(b);
    b->grab_focus();
    // The accept key held down repeats, before and after its release starts listening.
    key(eng::KEY_ENTER, true);
    key(eng::KEY_ENTER, true, true);
    key(eng::KEY_ENTER, false);
    ASSERT_TRUE(b->is_listening());
    // Enter can be bound like other keys; only the repeat flag, the third argument, tells this
    // event from a new press. Were it taken, Enter would replace the stored key.
    key(eng::KEY_ENTER, true, true);
    inject_tap("ui_accept");
    settle();
    EXPECT_TRUE(b->is_listening());
    EXPECT_EQ(stored(b), before);
    EXPECT_EQ(sounds("ui_success"), 0u);
}

TEST_F(ButtonRemapTest, AStoredPressCannotStartAnotherRoundUntilTheLockEnds) {
    ButtonRemap* b = remap("keyboard", "jump");
    press(b);
    // Enter is stored; its release reaches the enabled button at once.
    tap_key(eng::KEY_ENTER);
    settle();
    ASSERT_EQ(stored(b), int64_t(eng::KEY_ENTER));
    EXPECT_FALSE(b->is_listening());
    // Another press inside the lock neither starts listening nor plays ui_accept, so the count
    // stays at the 1 from the first press; 0.6 s later the same press works and makes it 2.
    press(b);
    EXPECT_FALSE(b->is_listening()) << "locked right after a remap";
    EXPECT_EQ(sounds("ui_accept"), 1u);
    tree->step_seconds(0.6);
    press(b);
    EXPECT_TRUE(b->is_listening());
    EXPECT_EQ(sounds("ui_accept"), 2u);
}

TEST_F(ButtonRemapTest, AnActionWithoutAKeyCancelsRefused) {
    ButtonRemap* b = remap("keyboard", "backdash");
    // Only the input map is emptied; the settings still hold Z. With no key to replace, M ends the
    // round as cancelled but with the sound of a refusal, and Z stays stored.
    eng::InputMap::get().action_erase_events("backdash");
    press(b);
    tap_key('M');
    settle();
    EXPECT_FALSE(b->is_listening());
    EXPECT_EQ(events, (Strings{"ButtonRemap:remap_started", "ButtonRemap:remap_canceled"}));
    EXPECT_EQ(sounds("ui_incorrect"), 1u);
    EXPECT_EQ(sounds("ui_cancel"), 0u);
    EXPECT_EQ(config->get_value("keyboard", "backdash"), int64_t('Z')) << "nothing stored";
}

// ui_accept answers X first and Enter second: a remap replaces X where it stands.
TEST_F(ButtonRemapTest, TheNewKeyTakesTheFirstKeysPlaceAlsoAfterARestart) {
    // Lists the key events alone, in the map's order, leaving out other kinds of input bound to
    // the action.
    auto keys = [] {
        std::string out;
        for (const eng::Ref<eng::InputEvent>& e : eng::InputMap::get().get_action_list("ui_accept"))
            if (dynamic_cast<const eng::InputEventKey*>(e.get())) out += e->as_text() + " ";
        return out;
    };
    ASSERT_EQ(keys(), "X Enter ");
    ButtonRemap* b = remap("keyboard", "ui_accept");
    press(b);
    tap_key('M');
    settle();
    EXPECT_EQ(keys(), "M Enter ");
    EXPECT_EQ(b->get_node_as<HelperIconBtn>("HelperIconBtn")->get_node_as<eng::Label>("Texture/Label")->get_text(), "M");
    // A new tree over the same settings file: M has to come from what was saved. `b` and `list`
    // went with the old tree and must not be used below.
    start_again();
    EXPECT_EQ(config->get_value("keyboard", "ui_accept"), int64_t('M'));
    EXPECT_EQ(keys(), "M Enter ");
}

} // namespace
} // namespace qv
