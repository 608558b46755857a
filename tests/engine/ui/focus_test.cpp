// Focus and the interface's share of input: which control an event reaches, and how ui_*
// presses (from keys, pads or code) move the focus between controls.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "tests/support/ui_fixture.hpp"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

// Notes every event that reaches _unhandled_input, to show what the interface kept.
class Bystander : public Node {
    ENG_CLASS(Bystander, Node)
public:
    // Releases are left out, so a whole tap that gets this far adds a single entry.
    void _unhandled_input(const Ref<InputEvent>& e) override {
        if (e->is_pressed()) seen.push_back(e->as_text());
    }
    Strings seen;
};
ENG_REGISTER_CLASS(Bystander);

// A menu of buttons:   A  D
//                      B
//                      C
class FocusTest : public UiFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, since place() and root() work in the tree it sets up.
        UiFixture::SetUp();
        menu = place("Menu", Rect2(0, 0, 341, 192));
        // A, B and C share one column and D stands beside A, which decides where the arrows lead.
        // The order of creation is also the tree order that the Tab tests rely on.
        a = place<Button>("A", Rect2(10, 10, 40, 12), menu);
        b = place<Button>("B", Rect2(10, 30, 40, 12), menu);
        c = place<Button>("C", Rect2(10, 50, 40, 12), menu);
        d = place<Button>("D", Rect2(60, 10, 40, 12), menu);
        // Put under the root and not under the menu, so it stays outside the part of the tree that
        // a test hides or moves.
        bystander = make<Bystander>("Bystander", root());
        // Tests start with A focused unless they move the focus themselves.
        a->grab_focus();
    }

    Control* menu = nullptr;
    Button *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
    Bystander* bystander = nullptr;
};

struct PressKind {
    const char* name;
    // Makes a whole press, down and up, of the action named.
    std::function<void(const char* action)> press;
};

// One press of an interface action, as each source makes it.
const PressKind PRESS_KINDS[] = {
    {"key",
     [](const char* action) {
         const std::string a = action;
         // Knows the four directions; any other action would come out as the right arrow.
         uint32_t code = a == "ui_up" ? KEY_UP : a == "ui_down" ? KEY_DOWN : a == "ui_left" ? KEY_LEFT : KEY_RIGHT;
         Input::get().push_device_event(InputEventKey::make(code, true));
         Input::get().push_device_event(InputEventKey::make(code, false));
     }},
    {"d-pad",
     [](const char* action) {
         const std::string a = action;
         int button = a == "ui_up"     ? JOY_BUTTON_DPAD_UP
                      : a == "ui_down" ? JOY_BUTTON_DPAD_DOWN
                      : a == "ui_left" ? JOY_BUTTON_DPAD_LEFT
                                       : JOY_BUTTON_DPAD_RIGHT;
         Input::get().push_device_event(InputEventJoypadButton::make(button, true));
         Input::get().push_device_event(InputEventJoypadButton::make(button, false));
     }},
    {"injected action",
     [](const char* action) {
         // The event already names the action, so no key or pad button has to be mapped to it
         // first.
         Input::get().parse_input_event(InputEventAction::make(action, true));
         Input::get().parse_input_event(InputEventAction::make(action, false));
     }},
};

TEST_F(FocusTest, DirectionsMoveTheFocusAlikeFromKeysPadsAndInjectedActions) {
    for (const PressKind& kind : PRESS_KINDS) {
        SCOPED_TRACE(kind.name);
        // Puts the focus back on A, so a source that went wrong does not shift the start of the
        // next one.
        a->grab_focus();
        kind.press("ui_down");
        EXPECT_EQ(focus_owner(), b);
        kind.press("ui_down");
        EXPECT_EQ(focus_owner(), c);
        kind.press("ui_down");
        EXPECT_EQ(focus_owner(), c) << "nothing further down";
        kind.press("ui_up");
        kind.press("ui_up");
        EXPECT_EQ(focus_owner(), a);
        kind.press("ui_right");
        EXPECT_EQ(focus_owner(), d);
        kind.press("ui_left");
        EXPECT_EQ(focus_owner(), a);
    }
    // The third ui_down finds nothing below C. That makes one unused press for each of the three
    // sources.
    EXPECT_TRUE(bystander->seen.size() >= 3u) << "presses that moved nothing go on to the game";
}

TEST_F(FocusTest, AMoveIsHandledAndAPressThatMovesNothingIsNot) {
    inject_tap("ui_down");
    EXPECT_EQ(bystander->seen, Strings{}) << "the move used the press";
    // B has nothing to its left, so the focus stays and the press travels on to the bystander.
    inject_tap("ui_left");
    EXPECT_EQ(focus_owner(), b);
    EXPECT_EQ(bystander->seen, Strings{"Action ui_left"});
}

TEST_F(FocusTest, KeyRepeatsKeepMovingButAHeldStickMovesOnce) {
    key(KEY_DOWN, true);
    // The third argument marks the event as a repeat. The first press went from A to B and this
    // one goes on to C, without a release between them.
    key(KEY_DOWN, true, true); // the key repeats
    EXPECT_EQ(focus_owner(), c);
    key(KEY_DOWN, false);

    a->grab_focus();
    // The axis passes 0.7, 0.9 and 0.8 without coming back, which counts as one press; the return
    // to 0.0 ends it and makes the next 0.8 a new one.
    joy_axis(JOY_AXIS_LEFT_Y, 0.7);
    joy_axis(JOY_AXIS_LEFT_Y, 0.9);
    joy_axis(JOY_AXIS_LEFT_Y, 0.8);
    EXPECT_EQ(focus_owner(), b) << "reports while held are one push";
    joy_axis(JOY_AXIS_LEFT_Y, 0.0);
    joy_axis(JOY_AXIS_LEFT_Y, 0.8);
    EXPECT_EQ(focus_owner(), c) << "a new push moves again";
}

TEST_F(FocusTest, InjectedRepeatsMoveWhileTheRealDirectionIsStillHeld) {
    // A pad's auto-repeat injects presses of an action whose button is still down.
    joy_button(JOY_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(focus_owner(), b);
    // No release has come since the real press, yet this must count as a press of its own and move
    // from B to C.
    inject("ui_down", true);
    EXPECT_EQ(focus_owner(), c);
}

TEST_F(FocusTest, ExplicitNeighboursWinOverGeometry) {
    // The path is resolved from the control that holds it: up from A to the menu, then down to C.
    // By position alone the press would have gone to B.
    a->set_focus_neighbour(Control::MARGIN_BOTTOM, "../C");
    c->set_focus_neighbour(Control::MARGIN_TOP, "../D");
    inject_tap("ui_down");
    EXPECT_EQ(focus_owner(), c);
    inject_tap("ui_up");
    EXPECT_EQ(focus_owner(), d);
}

TEST_F(FocusTest, ANeighbourPointingAtItselfKeepsTheFocusAndUsesThePress) {
    // The path "." is the control itself. All four sides and both Tab directions are set, so none
    // of the six actions below has a way out by geometry or tree order.
    for (Control::Margin side : {Control::MARGIN_LEFT, Control::MARGIN_TOP, Control::MARGIN_RIGHT, Control::MARGIN_BOTTOM})
        a->set_focus_neighbour(side, ".");
    a->set_focus_next(".");
    a->set_focus_previous(".");
    record(a, "focus_exited");
    for (const char* action : {"ui_up", "ui_down", "ui_left", "ui_right", "ui_focus_next", "ui_focus_prev"}) {
        SCOPED_TRACE(action);
        inject_tap(action);
        EXPECT_EQ(focus_owner(), a);
    }
    tap_key(KEY_TAB);
    EXPECT_EQ(focus_owner(), a);
    // A check of the final owner would miss a focus that left and came back, so the signal is
    // watched as well.
    EXPECT_EQ(events, Strings{}) << "never left, not even for a moment";
    EXPECT_EQ(bystander->seen, Strings{}) << "the presses were the list's, not the game's";
}

TEST_F(FocusTest, ANeighbourThatCannotTakeFocusPassesOnToItsOwn) {
    a->set_focus_neighbour(Control::MARGIN_BOTTOM, "../B");
    b->set_focus_mode(Control::FOCUS_NONE);
    // The press follows A's neighbour to B, which refuses the focus, and then B's own neighbour on
    // the same side to C.
    b->set_focus_neighbour(Control::MARGIN_BOTTOM, "../C");
    inject_tap("ui_down");
    EXPECT_EQ(focus_owner(), c);
}

TEST_F(FocusTest, NextAndPreviousFollowTreeOrderAndWrap) {
    Strings order;
    for (int i = 0; i < 5; ++i) {
        tap_key(KEY_TAB);
        order.push_back(focus_owner()->get_name());
    }
    // Starting from A, the fourth Tab wraps from D to A and the fifth reaches B.
    EXPECT_EQ(order, (Strings{"B", "C", "D", "A", "B"}));
    // The modifier travels inside the key code. From B the first step back gives A and the second
    // wraps to D.
    tap_key(KEY_TAB | KEY_MASK_SHIFT);
    tap_key(KEY_TAB | KEY_MASK_SHIFT);
    EXPECT_EQ(focus_owner(), d) << "Shift+Tab goes back, wrapping";
}

TEST_F(FocusTest, NextSkipsControlsThatCannotTakeTheKeyboardFocus) {
    b->hide();
    // A click could still give C the focus, but stepping with next and previous must pass it by.
    c->set_focus_mode(Control::FOCUS_CLICK);
    auto* inner = place<Button>("Inner", Rect2(0, 0, 10, 10), b); // inside the hidden one
    (void)inner;
    // In tree order B, Inner and C come before D. B is hidden, Inner is inside it and C takes
    // clicks only, so D is next; going back skips the same three.
    inject_tap("ui_focus_next");
    EXPECT_EQ(focus_owner(), d);
    inject_tap("ui_focus_prev");
    EXPECT_EQ(focus_owner(), a);
}

TEST_F(FocusTest, FocusSignalsComeOldFirstAndHidingTheOwnerLetsGo) {
    for (Control* ctl : {static_cast<Control*>(a), static_cast<Control*>(b)}) {
        record(ctl, "focus_entered");
        record(ctl, "focus_exited");
    }
    b->grab_focus();
    EXPECT_EQ(events, (Strings{"A:focus_exited", "B:focus_entered"}));
    EXPECT_TRUE(b->has_focus());
    EXPECT_FALSE(a->has_focus());
    events.clear();
    // B itself is not hidden here, but it can no longer be seen, so it must give up the focus and
    // report it.
    menu->hide(); // an ancestor hides
    EXPECT_EQ(events, Strings{"B:focus_exited"});
    EXPECT_EQ(focus_owner(), nullptr);
}

TEST_F(FocusTest, AControlWithoutFocusModeRefusesIt) {
    LogCapture logs;
    auto* label = place<Label>("Caption", Rect2(0, 100, 40, 10), menu);
    label->grab_focus();
    // The refusal leaves the current owner alone instead of clearing the focus.
    EXPECT_EQ(focus_owner(), a);
    EXPECT_TRUE(logs.contains("focus mode is none"));
}

TEST_F(FocusTest, GrabbingTheFocusLaterWaitsForTheFrameToEnd) {
    c->call_deferred("grab_focus");
    // The deferred call is only queued, so A still has the focus until settle() lets the frame
    // finish.
    EXPECT_EQ(focus_owner(), a);
    settle();
    EXPECT_EQ(focus_owner(), c);
}

TEST_F(FocusTest, AFreedOwnerLeavesNoFocusBehind) {
    b->grab_focus();
    b->free();
    // The owner must read as null and not keep pointing at the freed button.
    EXPECT_EQ(focus_owner(), nullptr);
    inject_tap("ui_down"); // nothing to move from: goes on to the game
    EXPECT_EQ(bystander->seen, Strings{"Action ui_down"});
}

TEST_F(FocusTest, AcceptPressesTheFocusedButtonOnRelease) {
    for (const char* sig : {"button_down", "button_up", "pressed"}) record(b, sig);
    b->grab_focus();
    // Sent as separate halves to show the order: the press gives button_down alone, and pressed
    // waits for the release.
    inject("ui_accept", true);
    EXPECT_EQ(events, Strings{"B:button_down"});
    inject("ui_accept", false);
    EXPECT_EQ(events, (Strings{"B:button_down", "B:button_up", "B:pressed"}));
    events.clear();
    tap_key(KEY_ENTER); // the real key does the same
    EXPECT_EQ(events, (Strings{"B:button_down", "B:button_up", "B:pressed"}));
    EXPECT_EQ(bystander->seen, Strings{}) << "the button kept its presses";
}

TEST_F(FocusTest, ADisabledButtonKeepsTheFocusButIgnoresAccept) {
    b->set_disabled(true);
    record(b, "pressed");
    record(b, "gui_input");
    b->grab_focus();
    EXPECT_TRUE(b->has_focus());
    inject_tap("ui_accept");
    // The two entries are the down and the up of the tap; a pressed signal would have made a
    // third.
    EXPECT_EQ(events.size(), 2u) << "gui_input reports both halves";
    EXPECT_EQ(std::count(events.begin(), events.end(), "B:pressed"), 0);
    inject_tap("ui_down");
    EXPECT_EQ(focus_owner(), c) << "and the focus moves on from it";
}

TEST_F(FocusTest, ReleasingAcceptAfterTheFocusMovedPressesNothing) {
    record(a, "pressed");
    record(b, "pressed");
    inject("ui_accept", true);
    b->grab_focus();
    // A got the press but not the release, and B the release without the press, so neither button
    // completes one.
    inject("ui_accept", false);
    EXPECT_EQ(events, Strings{});
}

// ---------------------------------------------------------------- the pointer

TEST_F(FocusTest, AClickFocusesAndPressesTheButtonUnderThePointer) {
    record(c, "pressed");
    // C covers x from 10 to 50 and y from 50 to 62, so this point falls inside it.
    click(Vector2(20, 55));
    EXPECT_EQ(focus_owner(), c);
    EXPECT_EQ(events, Strings{"C:pressed"});
    // This point is over the menu but over none of its buttons.
    click(Vector2(200, 150));
    EXPECT_EQ(focus_owner(), c) << "a click on nothing keeps the focus";
}

TEST_F(FocusTest, AReleaseOutsideTheButtonPressesNothing) {
    record(c, "pressed");
    mouse_button(Vector2(20, 55), true);
    // The mask says the left button is still held during the move, as in a real drag off the
    // button.
    move_mouse(Vector2(200, 150), mouse_button_mask(MOUSE_BUTTON_LEFT));
    mouse_button(Vector2(200, 150), false);
    EXPECT_EQ(events, Strings{});
}

TEST_F(FocusTest, MouseFilterDecidesWhoGetsAClickOnOverlappingControls) {
    struct Case {
        Control::MouseFilter cover;
        bool button_pressed;
        bool game_sees_it;
    };
    const Case cases[] = {
        {Control::MOUSE_FILTER_IGNORE, true, false}, // looks straight through
        {Control::MOUSE_FILTER_PASS, true, false},   // takes it, then hands it to its parent
        {Control::MOUSE_FILTER_STOP, false, false},  // keeps it
    };
    // A child of C at its origin and of the same size, so it covers C exactly and is drawn over
    // it. Its parent, C, is the one a passed click reaches.
    auto* cover = place("Cover", Rect2(0, 0, 40, 12), c);
    record(c, "pressed");
    for (const Case& k : cases) {
        SCOPED_TRACE(int(k.cover));
        // The rows share the same controls and lists, so what one row recorded is dropped before
        // the next click.
        events.clear();
        bystander->seen.clear();
        cover->set_mouse_filter(k.cover);
        click(Vector2(20, 55));
        EXPECT_EQ(!events.empty(), k.button_pressed);
        EXPECT_EQ(!bystander->seen.empty(), k.game_sees_it);
    }
}

TEST_F(FocusTest, PassingControlsWithNobodyToTakeTheEventLeaveItToTheGame) {
    auto* shade = place("Shade", Rect2(150, 100, 50, 50));
    shade->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    click(Vector2(160, 110));
    // One click gives one entry because the bystander notes the press and not the release.
    EXPECT_EQ(bystander->seen.size(), 1u);
    shade->set_mouse_filter(Control::MOUSE_FILTER_STOP);
    click(Vector2(160, 110));
    // Still one: the second click added nothing.
    EXPECT_EQ(bystander->seen.size(), 1u) << "a stopping control keeps even what it does not use";
}

TEST_F(FocusTest, TheTopmostControlGetsThePointerAndHoverFollowsIt) {
    // Over and A overlap only from x 10 to 40 and y 10 to 12, and the point (15, 11) used below
    // lies in that strip.
    auto* over = place<Button>("Over", Rect2(0, 0, 40, 12), menu); // later in the tree: on top of A
    record(a, "mouse_entered");
    record(over, "mouse_entered");
    record(over, "mouse_exited");
    record(over, "pressed");
    move_mouse(Vector2(15, 11));
    click(Vector2(15, 11));
    move_mouse(Vector2(300, 180));
    // A's mouse_entered is recorded too, so its absence shows that the covered button was never
    // told of the pointer.
    EXPECT_EQ(events, (Strings{"Over:mouse_entered", "Over:pressed", "Over:mouse_exited"}));
}

TEST_F(FocusTest, GuiInputGetsPositionsInTheControlsOwnSpace) {
    std::vector<Vector2> seen;
    d->connect("gui_input", Callable::from_function(nullptr, [&](std::span<const Value> args) -> Value {
                   auto* mb = args[0].to_object_as<InputEventMouseButton>();
                   // The cast gives null for other kinds of event, such as mouse movement, which
                   // keeps them out of the list.
                   if (mb) seen.push_back(mb->get_position());
                   return {};
               }));
    // Moving the parent puts D at (65, 17) on screen, so the click at (70, 20) must arrive as (5,
    // 3). Had the menu's offset been left out, it would read (10, 10).
    menu->set_position(Vector2(5, 7));
    click(Vector2(70, 20));
    // The press and the release both arrive.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vector2(5, 3));
}

} // namespace
} // namespace eng
