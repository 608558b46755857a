/*
 * Pins down the engine's key numbering and its conversions to and from names, SDL keycodes and SDL
 * scancodes. A code is either an upper-case character or a special key numbered from 1 << 24, with
 * modifier and keypad flags in the bits above. Since settings store these numbers, the tests
 * compare against literals and run conversions in both directions. The last test does the same for
 * the joypad button and axis names used in mapping lines.
 */
#include "engine/input/keys.hpp"

#include <gtest/gtest.h>

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <string>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"

namespace eng {
namespace {

// The numbers the settings file holds: changing any of them breaks every player's bindings.
TEST(KeyNumbers, StoredValuesAreFrozen) {
    struct Case {
        const char* name;
        uint32_t code;
    };
    // Written as plain numbers instead of the KEY_ constants, because a changed constant would
    // otherwise change the expectation with it and go unnoticed.
    const Case cases[] = {
        {"Escape", (1u << 24) + 1}, {"Tab", (1u << 24) + 2},    {"Backspace", (1u << 24) + 4},
        {"Enter", (1u << 24) + 5},  {"Left", (1u << 24) + 15},  {"Up", (1u << 24) + 16},
        {"Right", (1u << 24) + 17}, {"Down", (1u << 24) + 18},  {"Shift", (1u << 24) + 21},
        {"Control", (1u << 24) + 22}, {"Alt", (1u << 24) + 24}, {"Space", 32},
        {"A", 65},                  {"X", 88},                  {"F", 70},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_key(c.name), c.code) << c.name;
        EXPECT_EQ(key_to_string(c.code), c.name);
    }
    // The flags sit directly above bit 24, so they combine with a special key without overlap:
    // Shift+Tab is (1 << 25) + (1 << 24) + 2.
    EXPECT_EQ(KEY_MASK_SHIFT, 1u << 25);
    EXPECT_EQ(KEY_MASK_ALT, 1u << 26);
    EXPECT_EQ(KEY_MASK_META, 1u << 27);
    EXPECT_EQ(KEY_MASK_CTRL, 1u << 28);
    EXPECT_EQ(KEY_MASK_KPAD, 1u << 29);
}

// Every key the default map, both keyboard presets, the wizard, the prompts and the calibration
// screen use: its name, its SDL keycode and its physical place must all lead back to it.
TEST(KeyNumbers, KeysTheGameBindsRoundTrip) {
    std::vector<std::string> names = {"Shift", "Space", "X",  "Enter", "Left",   "C",       "Up",  "Right",
                                      "Z",     "Down",  "F",  "M",     "E",      "Tab",     "A",   "W",
                                      "D",     "Q",     "S",  "B",     "Y",      "N",       "Escape", "Backspace",
                                      "Control", "Alt", "Kp Enter"};
    // Adds the keys bound in the current input map, so a new binding is covered without editing
    // the list. A key that appears twice is merely checked twice.
    for (const StringName& action : InputMap::get().get_actions())
        for (const auto& e : InputMap::get().get_action_list(action))
            if (auto* k = dynamic_cast<const InputEventKey*>(e.get())) names.push_back(key_to_string(k->get_scancode()));

    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        uint32_t code = find_key(name);
        // A failed ASSERT ends the whole test, so names after the first unknown one go unchecked;
        // the trace says which name it was.
        ASSERT_NE(code, KEY_NONE);
        EXPECT_EQ(key_to_string(code), name);
        // The trip starts from the engine's code because SDL's side is many to one: left and right
        // shift both arrive as KEY_SHIFT, so the original SDL number cannot be recovered.
        int32_t sdl = key_to_sdl_keycode(code);
        ASSERT_NE(sdl, SDLK_UNKNOWN);
        EXPECT_EQ(key_from_sdl_keycode(sdl), code);
        int scancode = key_to_sdl_scancode(code);
        ASSERT_NE(scancode, SDL_SCANCODE_UNKNOWN);
        EXPECT_EQ(key_from_sdl_scancode(scancode), code);
    }
}

TEST(KeyNumbers, SdlKeycodesArriveInTheStoredNumbering) {
    struct Case {
        int32_t sdl;
        uint32_t code;
    };
    // Several SDL keys may share one code, as both shifts do. Keypad digits are the digit plus the
    // keypad flag, while keypad Enter has a code of its own. Letters are stored upper case, beyond
    // ASCII too: 0xF1 becomes 0xD1.
    const Case cases[] = {
        {SDLK_a, 'A'},          {SDLK_z, 'Z'},           {SDLK_1, '1'},          {SDLK_SPACE, KEY_SPACE},
        {SDLK_RETURN, KEY_ENTER}, {SDLK_RETURN2, KEY_ENTER}, {SDLK_KP_ENTER, KEY_KP_ENTER},
        {SDLK_LSHIFT, KEY_SHIFT}, {SDLK_RSHIFT, KEY_SHIFT}, {SDLK_RCTRL, KEY_CONTROL}, {SDLK_RALT, KEY_ALT},
        {SDLK_F1, KEY_F1},      {SDLK_F12, KEY_F1 + 11}, {SDLK_KP_7, '7' | KEY_MASK_KPAD},
        {SDLK_DELETE, KEY_DELETE}, {0xF1 /* n with tilde */, 0xD1}, {SDLK_UNKNOWN, KEY_NONE},
    };
    for (const Case& c : cases) EXPECT_EQ(key_from_sdl_keycode(c.sdl), c.code) << c.sdl;
    EXPECT_EQ(key_to_sdl_keycode('A'), SDLK_a);
    // Modifier flags are dropped on the way to SDL, which has one keycode for the key itself.
    EXPECT_EQ(key_to_sdl_keycode('A' | KEY_MASK_SHIFT), SDLK_a);
}

// SDL marks scancode-derived keycodes with bit 30; none of them may come out with a bit that
// our numbering reads as a modifier.
TEST(KeyNumbers, SdlKeycodesNeverBecomeModifierBits) {
    EXPECT_EQ(KEY_MODIFIER_MASK & uint32_t(SDLK_SCANCODE_MASK), 0u);
    EXPECT_EQ(KEY_MASK_KPAD & uint32_t(SDLK_SCANCODE_MASK), 0u);
    // Goes through the full scancode range, including values with no key assigned. A raw SDL
    // keycode let through would have bit 30 set and fail the upper bound.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        uint32_t code = key_from_sdl_keycode(SDL_SCANCODE_TO_KEYCODE(sc));
        EXPECT_EQ(code & KEY_MODIFIER_MASK, 0u) << sc;
        EXPECT_LT(code, 1u << 30) << sc;
    }
}

TEST(KeyNames, ChordsPrintModifiersBeforeTheKey) {
    struct Case {
        uint32_t code;
        const char* text;
    };
    // KEY_ALT is the key and KEY_MASK_ALT the held modifier, so the first two rows are different
    // chords and print in different orders. The plus key is spelled Plus because + separates the
    // parts. 0xD1 is printed as UTF-8, the bytes C3 91.
    const Case cases[] = {
        {KEY_ALT | KEY_MASK_CTRL, "Control+Alt"},
        {KEY_CONTROL | KEY_MASK_ALT, "Alt+Control"},
        {'A' | KEY_MASK_SHIFT, "Shift+A"},
        {KEY_TAB | KEY_MASK_SHIFT | KEY_MASK_CTRL, "Control+Shift+Tab"},
        {'Q' | KEY_MASK_META | KEY_MASK_ALT, "Alt+Meta+Q"},
        {(KEY_F1 + 4) | KEY_MASK_ALT, "Alt+F5"},
        {'7' | KEY_MASK_KPAD, "Kp 7"},
        {'+' | KEY_MASK_SHIFT, "Shift+Plus"},
        {0xD1, "\xC3\x91"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key_to_string(c.code), c.text);
        uint32_t back = 0;
        EXPECT_TRUE(string_to_key(c.text, back)) << c.text;
        EXPECT_EQ(back, c.code) << c.text;
    }
    // A modifier key never names itself twice, and bare modifier bits still read.
    EXPECT_EQ(key_to_string(KEY_ALT | KEY_MASK_ALT), "Alt");
    // These stay out of the table because they do not read back to the same number: "Shift" parses
    // as the key KEY_SHIFT, not as the bare flag.
    EXPECT_EQ(key_to_string(KEY_MASK_SHIFT), "Shift");
    EXPECT_EQ(key_to_string(KEY_NONE), "");
}

TEST(KeyNames, ParsingIsForgivingAboutCaseAndAliases) {
    struct Case {
        const char* text;
        uint32_t code;
    };
    // In "shift++" the first plus separates and the second is the key. Spaces around the parts are
    // ignored, but the one inside "kp enter" belongs to the name.
    const Case cases[] = {
        {"control+alt", KEY_ALT | KEY_MASK_CTRL},
        {"Ctrl+X", 'X' | KEY_MASK_CTRL},
        {" Shift + Tab ", KEY_TAB | KEY_MASK_SHIFT},
        {"shift++", '+' | KEY_MASK_SHIFT},
        {"a", 'A'},
        {"\xC3\xB1", 0xD1}, // lower-case n with tilde is stored upper case
        {"kp enter", KEY_KP_ENTER},
        {"escape", KEY_ESCAPE},
    };
    for (const Case& c : cases) EXPECT_EQ(find_key(c.text), c.code) << c.text;
}

TEST(KeyNames, NonsenseIsRefusedAndLeavesTheOutputAlone) {
    // Modifiers must come before exactly one key, with no empty part between them. A lone \xFF is
    // not valid UTF-8, and "AB" is neither a key name nor a single character.
    for (const char* bad : {"", "Shift+", "+A", "Foo", "A+Shift", "Shift+Foo", "Shift++A", "\xFF", "AB"}) {
        // An arbitrary starting value exposes a parser that writes a partial result, such as the
        // Shift flag of "Shift+Foo", before it fails.
        uint32_t out = 12345;
        EXPECT_FALSE(string_to_key(bad, out)) << bad;
        EXPECT_EQ(out, 12345u) << bad;
    }
}

TEST(KeyNames, JoypadNamesFollowTheMappingFormat) {
    struct Case {
        const char* name;
        int button;
    };
    const Case buttons[] = {{"a", 0},           {"b", 1},          {"x", 2},       {"y", 3},
                            {"leftshoulder", 4}, {"rightshoulder", 5}, {"leftstick", 8}, {"rightstick", 9},
                            {"back", 10},        {"start", 11},     {"dpup", 12},   {"dpdown", 13},
                            {"dpleft", 14},      {"dpright", 15}};
    for (const Case& c : buttons) {
        EXPECT_EQ(joy_button_from_mapping_name(c.name), c.button) << c.name;
        EXPECT_STREQ(joy_button_mapping_name(c.button), c.name);
    }
    // Here the button field holds an axis number. The triggers are axes 6 and 7, the two numbers
    // skipped in the button table.
    const Case axes[] = {{"leftx", 0}, {"lefty", 1}, {"rightx", 2}, {"righty", 3}, {"lefttrigger", 6}, {"righttrigger", 7}};
    for (const Case& c : axes) {
        EXPECT_EQ(joy_axis_from_mapping_name(c.name), c.button) << c.name;
        EXPECT_STREQ(joy_axis_mapping_name(c.button), c.name);
    }
    // Buttons and axes are separate name sets, so a trigger is unknown as a button. Unknown and
    // empty names give -1, as 0 is a valid number.
    EXPECT_EQ(joy_button_from_mapping_name("lefttrigger"), -1);
    EXPECT_EQ(joy_axis_from_mapping_name(""), -1);
}

} // namespace
} // namespace eng
