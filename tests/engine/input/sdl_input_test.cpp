/*
 * Feeds hand-built SDL events to sdl_input and checks which engine events and input state come
 * out. A device listener set up by the fixture collects the resulting events in order, and the
 * tests read them back by index and type. Key presses may be held until their text arrives or
 * flush() is called, so several tests flush before they look. The last test goes through SDL's
 * real event queue with a virtual joystick, and skips where SDL offers none.
 */
#include "engine/platform/sdl_input.hpp"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/input_fixture.hpp"

namespace eng {
namespace {

// SDL events built by hand go through the same path real ones take; no window or device needed.
class SdlInputTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        // The callback captures this and appends to events, so it must be removed before the
        // fixture goes away; TearDown() does that with the number kept here.
        _listener = input().add_device_listener([this](const Ref<InputEvent>& e) { events.push_back(e); });
    }
    void TearDown() override {
        sdl_input::shutdown(); // forgets fingers and pending keys too
        // The transform is kept by sdl_input, not by the fixture. Left in place, the division by 3
        // from the pointer test would carry over to later tests that check positions.
        sdl_input::set_pointer_transform({});
        input().remove_device_listener(_listener);
        events.clear();
        InputFixture::TearDown();
    }

    // Also expects handle_event() to report true, which holds even for an event that is swallowed
    // on purpose, such as the mouse motion made from a touch.
    static void feed(const SDL_Event& e) { EXPECT_TRUE(sdl_input::handle_event(e)); }

    static SDL_Event key_event(bool down, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                               bool repeat = false) {
        SDL_Event e;
        // SDL_Event is a union, so clearing the whole of it leaves no stray bytes in fields a test
        // does not set.
        std::memset(&e, 0, sizeof e);
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.type = e.type;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.mod = mod;
        return e;
    }
    static SDL_Event text_event(const char* text) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than the array holds; the last byte stays zero from the
        // memset, so the text is terminated even when it is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        return e;
    }
    static SDL_Event finger_event(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = type;
        e.tfinger.type = type;
        e.tfinger.fingerId = finger;
        // SDL gives finger positions as fractions of the window from 0 to 1, not as pixels.
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    template <class T>
    T* event(size_t i) {
        // Null when there are too few events or the event is of another type, so a test can assert
        // on the result. The pointer is borrowed from events and should not be used after clear().
        return i < events.size() ? dynamic_cast<T*>(events[i].get()) : nullptr;
    }

    std::vector<Ref<InputEvent>> events;

private:
    int _listener = 0;
};

TEST_F(SdlInputTest, AKeyPressCarriesTheTextItTypes) {
    feed(key_event(true, SDLK_a, SDL_SCANCODE_A));
    EXPECT_TRUE(events.empty()) << "waits for its text";
    // The text completes the waiting press: only now does the event go out, with 'a' as its
    // unicode value. SDL's key code is the lower-case letter, while the engine's scancode checked
    // below is the capital 'A'.
    feed(text_event("a"));
    feed(key_event(false, SDLK_a, SDL_SCANCODE_A));
    ASSERT_EQ(events.size(), 2u);
    auto* down = event<InputEventKey>(0);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->get_scancode(), uint32_t('A'));
    EXPECT_EQ(down->get_physical_scancode(), uint32_t('A'));
    EXPECT_EQ(down->get_unicode(), uint32_t('a'));
    EXPECT_TRUE(down->is_pressed());
    EXPECT_FALSE(event<InputEventKey>(1)->is_pressed());
    EXPECT_FALSE(input().is_key_pressed('A'));
}

// On a French layout the key at A's place types Q: the key is Q, the physical place A.
TEST_F(SdlInputTest, ThePhysicalPlaceIsKeptApart) {
    feed(key_event(true, SDLK_q, SDL_SCANCODE_A));
    // No text follows in this test, so the waiting press has to be pushed out by hand.
    sdl_input::flush();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(event<InputEventKey>(0)->get_scancode(), uint32_t('Q'));
    EXPECT_TRUE(input().is_physical_key_pressed('A'));
}

TEST_F(SdlInputTest, ModifierChordsReadAsTheGameExpects) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        Uint16 mod;
        const char* text;
    };
    // SDL already counts the key being pressed in its modifier state.
    const Case cases[] = {
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LCTRL | KMOD_LALT, "Control+Alt"},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_LALT | KMOD_RCTRL, "Alt+Control"},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, "Shift+A"},
        {SDLK_TAB, SDL_SCANCODE_TAB, KMOD_RSHIFT, "Shift+Tab"},
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, "Shift"},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, "Enter"},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_NONE, "Escape"},
    };
    // A modifier key must not name itself twice: left Alt pressed with Control held has both bits
    // set and reads "Control+Alt", not "Control+Alt+Alt". Left and right variants read the same.
    for (const Case& c : cases) {
        events.clear();
        feed(key_event(true, c.sym, c.scancode, c.mod));
        sdl_input::flush();
        ASSERT_EQ(events.size(), 1u) << c.text;
        EXPECT_EQ(events[0]->as_text(), c.text);
        // Releases the key so it is not still held in the next case; the clear() at the top of the
        // loop then drops this release event.
        feed(key_event(false, c.sym, c.scancode));
    }
}

TEST_F(SdlInputTest, KeyRepeatsAreEchoes) {
    feed(key_event(true, SDLK_RETURN, SDL_SCANCODE_RETURN));
    feed(key_event(true, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, true));
    // Both events are here without a flush, so Enter is not held back for text the way a letter
    // is.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_FALSE(events[0]->is_echo());
    EXPECT_TRUE(events[1]->is_echo());
}

TEST_F(SdlInputTest, PointerEventsUseTheGameNumberingAndTheViewTransform) {
    sdl_input::set_pointer_transform([](Vector2 p) { return p / 3.0; });
    SDL_Event e;
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.type = e.type;
    // SDL counts the middle button as 2 and the right one as 3, so the index has to be translated
    // rather than passed through. The position (30, 60) divided by 3 gives the (10, 20) expected
    // below.
    e.button.button = SDL_BUTTON_RIGHT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = 30;
    e.button.y = 60;
    feed(e);
    auto* b = event<InputEventMouseButton>(0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->get_button_index(), MOUSE_BUTTON_RIGHT);
    EXPECT_EQ(b->get_position(), Vector2(10, 20));
    EXPECT_TRUE(input().is_mouse_button_pressed(MOUSE_BUTTON_RIGHT));

    events.clear();
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEWHEEL;
    e.wheel.type = e.type;
    // Sets the whole and the precise scroll amount to the same notch, so the two fields agree.
    e.wheel.y = 1;
    e.wheel.preciseY = 1.0f;
    feed(e);
    ASSERT_EQ(events.size(), 2u) << "a notch is a press and a release";
    EXPECT_EQ(event<InputEventMouseButton>(0)->get_button_index(), MOUSE_BUTTON_WHEEL_UP);
    EXPECT_TRUE(events[0]->is_pressed());
    EXPECT_FALSE(events[1]->is_pressed());

    events.clear();
    std::memset(&e, 0, sizeof e);
    e.type = SDL_MOUSEMOTION;
    // SDL marks mouse events it makes up from touches with this id.
    e.motion.which = SDL_TOUCH_MOUSEID;
    feed(e);
    EXPECT_TRUE(events.empty()) << "touches come as touch events, not as a mouse too";
}

TEST_F(SdlInputTest, FingersTakeTheLowestFreeIndex) {
    // Finger 7 gets index 0 and finger 9 index 1. Lifting 7 still reports index 0 and then frees
    // it, so finger 11 takes 0 again, which leaves two touches down.
    feed(finger_event(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    feed(finger_event(SDL_FINGERDOWN, 9, 0.25f, 0.5f));
    feed(finger_event(SDL_FINGERUP, 7, 0.5f, 0.5f));
    feed(finger_event(SDL_FINGERDOWN, 11, 0.0f, 0.0f));
    ASSERT_EQ(events.size(), 4u);
    std::vector<int> indexes;
    for (const auto& e : events) indexes.push_back(dynamic_cast<InputEventScreenTouch*>(e.get())->get_index());
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 0, 0}));
    // The fraction 0.5 of a 341 by 192 view gives 170.5 and 96.
    EXPECT_EQ(event<InputEventScreenTouch>(0)->get_position(), Vector2(170.5, 96)) << "without a window: the view's size";
    EXPECT_EQ(input().get_touches().size(), 2u);
}

// SDL's own virtual joystick stands in for a plugged pad: hot-plug and buttons through SDL.
TEST_F(SdlInputTest, AVirtualJoystickComesAndGoes) {
    if (!sdl_input::init()) GTEST_SKIP() << "SDL has no joystick support here";
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 1);
    if (index < 0) {
        sdl_input::shutdown();
        GTEST_SKIP() << "no virtual joysticks: " << SDL_GetError();
    }
    // Pumping lets SDL notice device changes and queue them; the loop then drains the queue into
    // the handler. Return values are ignored because SDL may queue events of other kinds too.
    auto pump = [] {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e)) sdl_input::handle_event(e);
    };
    pump();
    ASSERT_EQ(input().get_connected_joypads(), (std::vector<int>{0}));
    EXPECT_EQ(input().get_joy_guid(0).size(), 32u);

    // Setting a virtual button needs an open handle. SDL counts opens per device, so closing this
    // one does not close a handle held elsewhere.
    SDL_Joystick* js = SDL_JoystickOpen(index);
    ASSERT_TRUE(js);
    SDL_JoystickSetVirtualButton(js, 0, SDL_PRESSED);
    pump();
    EXPECT_TRUE(input().is_joy_button_pressed(0, JOY_BUTTON_A));
    SDL_JoystickClose(js);

    // The button is still down when the device goes, so its state has to be cleared by the removal
    // itself and not by a release event.
    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_TRUE(input().get_connected_joypads().empty());
    EXPECT_FALSE(input().is_joy_button_pressed(0, JOY_BUTTON_A));
    sdl_input::shutdown();
    EXPECT_EQ(input().get_backend(), nullptr);
}

} // namespace
} // namespace eng
