#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace eng {

// Key numbers exactly as the settings file stores them, so this numbering is frozen:
// - a printable key is its upper-case character code (Space 32, A 65);
// - a special key is KEY_SPECIAL plus its index (Escape 1, Tab 2, ... Alt 24);
// - a keypad key is its main key's code plus the keypad bit (keypad 7 is '7' | KEY_MASK_KPAD,
//   keypad Enter is KEY_ENTER | KEY_MASK_KPAD);
// - the modifier bits held with a key are added on top (Shift, Alt, Meta, Control).
// The bits sit below bit 30, which SDL uses for its own scancode-derived keycodes, so a stored
// number can never be mistaken for an SDL keycode.
inline constexpr uint32_t KEY_SPECIAL = 1u << 24;
inline constexpr uint32_t KEY_MASK_SHIFT = 1u << 25;
inline constexpr uint32_t KEY_MASK_ALT = 1u << 26;
inline constexpr uint32_t KEY_MASK_META = 1u << 27;
inline constexpr uint32_t KEY_MASK_CTRL = 1u << 28;
inline constexpr uint32_t KEY_MASK_KPAD = 1u << 29;
// The modifiers a chord carries; the keypad bit belongs to the key itself.
inline constexpr uint32_t KEY_MODIFIER_MASK = KEY_MASK_SHIFT | KEY_MASK_ALT | KEY_MASK_META | KEY_MASK_CTRL;
inline constexpr uint32_t KEY_CODE_MASK = ~KEY_MODIFIER_MASK;

inline constexpr uint32_t KEY_NONE = 0;
inline constexpr uint32_t KEY_ESCAPE = KEY_SPECIAL | 1;
inline constexpr uint32_t KEY_TAB = KEY_SPECIAL | 2;
inline constexpr uint32_t KEY_BACKTAB = KEY_SPECIAL | 3;
inline constexpr uint32_t KEY_BACKSPACE = KEY_SPECIAL | 4;
inline constexpr uint32_t KEY_ENTER = KEY_SPECIAL | 5;
inline constexpr uint32_t KEY_INSERT = KEY_SPECIAL | 7;
inline constexpr uint32_t KEY_DELETE = KEY_SPECIAL | 8;
inline constexpr uint32_t KEY_PAUSE = KEY_SPECIAL | 9;
inline constexpr uint32_t KEY_PRINT = KEY_SPECIAL | 10;
inline constexpr uint32_t KEY_SYSREQ = KEY_SPECIAL | 11;
inline constexpr uint32_t KEY_CLEAR = KEY_SPECIAL | 12;
inline constexpr uint32_t KEY_HOME = KEY_SPECIAL | 13;
inline constexpr uint32_t KEY_END = KEY_SPECIAL | 14;
inline constexpr uint32_t KEY_LEFT = KEY_SPECIAL | 15;
inline constexpr uint32_t KEY_UP = KEY_SPECIAL | 16;
inline constexpr uint32_t KEY_RIGHT = KEY_SPECIAL | 17;
inline constexpr uint32_t KEY_DOWN = KEY_SPECIAL | 18;
inline constexpr uint32_t KEY_PAGEUP = KEY_SPECIAL | 19;
inline constexpr uint32_t KEY_PAGEDOWN = KEY_SPECIAL | 20;
inline constexpr uint32_t KEY_SHIFT = KEY_SPECIAL | 21;
inline constexpr uint32_t KEY_CONTROL = KEY_SPECIAL | 22;
inline constexpr uint32_t KEY_META = KEY_SPECIAL | 23;
inline constexpr uint32_t KEY_ALT = KEY_SPECIAL | 24;
inline constexpr uint32_t KEY_CAPSLOCK = KEY_SPECIAL | 25;
inline constexpr uint32_t KEY_NUMLOCK = KEY_SPECIAL | 26;
inline constexpr uint32_t KEY_SCROLLLOCK = KEY_SPECIAL | 27;
inline constexpr uint32_t KEY_F1 = KEY_SPECIAL | 28; // F1 .. F24 follow one by one
inline constexpr uint32_t KEY_F24 = KEY_F1 + 23;
inline constexpr uint32_t KEY_MENU = KEY_SPECIAL | 64;
inline constexpr uint32_t KEY_HELP = KEY_SPECIAL | 65;
inline constexpr uint32_t KEY_BACK = KEY_SPECIAL | 66;
inline constexpr uint32_t KEY_FORWARD = KEY_SPECIAL | 67;
inline constexpr uint32_t KEY_STOP = KEY_SPECIAL | 68;
inline constexpr uint32_t KEY_REFRESH = KEY_SPECIAL | 69;
inline constexpr uint32_t KEY_VOLUMEDOWN = KEY_SPECIAL | 70;
inline constexpr uint32_t KEY_VOLUMEMUTE = KEY_SPECIAL | 71;
inline constexpr uint32_t KEY_VOLUMEUP = KEY_SPECIAL | 72;
inline constexpr uint32_t KEY_MEDIAPLAY = KEY_SPECIAL | 73;
inline constexpr uint32_t KEY_MEDIASTOP = KEY_SPECIAL | 74;
inline constexpr uint32_t KEY_MEDIAPREVIOUS = KEY_SPECIAL | 75;
inline constexpr uint32_t KEY_MEDIANEXT = KEY_SPECIAL | 76;
inline constexpr uint32_t KEY_HOMEPAGE = KEY_SPECIAL | 77;
inline constexpr uint32_t KEY_SEARCH = KEY_SPECIAL | 78;

inline constexpr uint32_t KEY_SPACE = 32;
inline constexpr uint32_t KEY_0 = '0';
inline constexpr uint32_t KEY_9 = '9';
inline constexpr uint32_t KEY_A = 'A';
inline constexpr uint32_t KEY_Z = 'Z';

inline constexpr uint32_t KEY_KP_ENTER = KEY_ENTER | KEY_MASK_KPAD;
inline constexpr uint32_t KEY_KP_0 = '0' | KEY_MASK_KPAD;
inline constexpr uint32_t KEY_KP_9 = '9' | KEY_MASK_KPAD;

// Mouse buttons as stored (a settings value of -1 is the left button).
enum MouseButton : int {
    MOUSE_BUTTON_NONE = 0,
    MOUSE_BUTTON_LEFT = 1,
    MOUSE_BUTTON_RIGHT = 2,
    MOUSE_BUTTON_MIDDLE = 3,
    MOUSE_BUTTON_WHEEL_UP = 4,
    MOUSE_BUTTON_WHEEL_DOWN = 5,
    MOUSE_BUTTON_WHEEL_LEFT = 6,
    MOUSE_BUTTON_WHEEL_RIGHT = 7,
    MOUSE_BUTTON_XBUTTON1 = 8,
    MOUSE_BUTTON_XBUTTON2 = 9,
};
constexpr int mouse_button_mask(int button) { return button > 0 && button <= 31 ? 1 << (button - 1) : 0; }

// The game's joypad numbering (what the settings call "b3" or "a6"). It is not SDL's
// game-controller enumeration: our own mapping table translates into it.
enum JoyButton : int {
    JOY_BUTTON_A = 0,
    JOY_BUTTON_B = 1,
    JOY_BUTTON_X = 2,
    JOY_BUTTON_Y = 3,
    JOY_BUTTON_LEFT_SHOULDER = 4,
    JOY_BUTTON_RIGHT_SHOULDER = 5,
    // 6 and 7 stay free: the triggers are axes.
    JOY_BUTTON_LEFT_STICK = 8,
    JOY_BUTTON_RIGHT_STICK = 9,
    JOY_BUTTON_BACK = 10,
    JOY_BUTTON_START = 11,
    JOY_BUTTON_DPAD_UP = 12,
    JOY_BUTTON_DPAD_DOWN = 13,
    JOY_BUTTON_DPAD_LEFT = 14,
    JOY_BUTTON_DPAD_RIGHT = 15,
    JOY_BUTTON_GUIDE = 16,
    JOY_BUTTON_MISC1 = 17,
    JOY_BUTTON_PADDLE1 = 18,
    JOY_BUTTON_PADDLE2 = 19,
    JOY_BUTTON_PADDLE3 = 20,
    JOY_BUTTON_PADDLE4 = 21,
    JOY_BUTTON_TOUCHPAD = 22,
    JOY_BUTTON_MAX = 23,
};

enum JoyAxis : int {
    JOY_AXIS_LEFT_X = 0,
    JOY_AXIS_LEFT_Y = 1,
    JOY_AXIS_RIGHT_X = 2,
    JOY_AXIS_RIGHT_Y = 3,
    // 4 and 5 stay free.
    JOY_AXIS_TRIGGER_LEFT = 6,  // 0 .. 1
    JOY_AXIS_TRIGGER_RIGHT = 7, // 0 .. 1
    JOY_AXIS_MAX = 8,
};

// "Control+Alt", "Shift+A", "Tab", "Kp 7". Modifiers come first, in the order Control, Shift,
// Alt, Meta; a modifier key never names itself twice (Alt with the Alt bit is "Alt"). A key
// without a name prints as its character. KEY_NONE prints as "".
std::string key_to_string(uint32_t code_with_modifiers);
// The reverse, case-insensitive, also for chords ("control+alt", "Ctrl+Shift+Tab") and single
// characters ("a", "ñ"). False for anything else, leaving `out` alone.
bool string_to_key(std::string_view text, uint32_t& out);
// KEY_NONE for an unknown text.
uint32_t find_key(std::string_view text);

bool is_modifier_key(uint32_t code);
// The modifier bit a modifier key sets (KEY_SHIFT -> KEY_MASK_SHIFT), else 0.
uint32_t modifier_bit_of_key(uint32_t code);

// SDL's keycodes and scancodes to and from the stored numbering. Unknown keys give KEY_NONE
// (and SDLK_UNKNOWN / SDL_SCANCODE_UNKNOWN the other way round). Letters arrive from SDL in lower
// case and are stored in upper case.
uint32_t key_from_sdl_keycode(int32_t sdl_keycode);
int32_t key_to_sdl_keycode(uint32_t code);
// The key a physical position gives on a US layout, whatever layout is active.
uint32_t key_from_sdl_scancode(int sdl_scancode);
int key_to_sdl_scancode(uint32_t code);
// SDL's modifier state as our bits.
uint32_t modifiers_from_sdl(uint32_t sdl_keymod);

// "a", "leftshoulder", ... (the names of the mapping format), or "" for a number without one.
const char* joy_button_mapping_name(int button);
const char* joy_axis_mapping_name(int axis);
// -1 when the name is not a button (or axis) of the mapping format.
int joy_button_from_mapping_name(std::string_view name);
int joy_axis_from_mapping_name(std::string_view name);

} // namespace eng
