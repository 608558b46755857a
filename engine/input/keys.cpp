/*
 * Translates keys between the engine's numbers, their printed names and SDL's keycodes and
 * scancodes, and joypad controls between numbers and mapping names. Named keys come from one table
 * that is searched in both directions; other keys are their own character, stored in upper case. A
 * chord is a key number with modifier bits added, written as names joined by "+". The functions
 * keep no state, and failure shows as false, KEY_NONE, SDLK_UNKNOWN, -1 or an empty string,
 * depending on the result type.
 */
#include "engine/input/keys.hpp"

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <cctype>

namespace eng {

namespace {

// The one table of named keys: stored number, printed name, SDL keycode and a second SDL
// keycode that means the same key (right-hand modifiers, the other Enter). Keys without a row
// (letters, digits, other characters) are named by their character.
struct KeyRow {
    uint32_t code;
    const char* name;
    // 0 in rows without an SDL keycode. That equals SDLK_UNKNOWN, so key_from_sdl_keycode has to
    // turn SDLK_UNKNOWN away before it searches.
    int32_t sdl;
    // Used only when reading from SDL; the way back gives `sdl`. A right Shift thus becomes
    // KEY_SHIFT and goes back as the left one.
    int32_t sdl_alt;
};

// Searches take the first row that matches, so codes, names and keycodes should each appear once.
// Names must not contain "+", where string_to_key splits a chord.
constexpr KeyRow KEY_ROWS[] = {
    {KEY_ESCAPE, "Escape", SDLK_ESCAPE, 0},
    {KEY_TAB, "Tab", SDLK_TAB, 0},
    {KEY_BACKTAB, "Backtab", 0, 0},
    {KEY_BACKSPACE, "Backspace", SDLK_BACKSPACE, 0},
    {KEY_ENTER, "Enter", SDLK_RETURN, SDLK_RETURN2},
    {KEY_INSERT, "Insert", SDLK_INSERT, 0},
    {KEY_DELETE, "Delete", SDLK_DELETE, 0},
    {KEY_PAUSE, "Pause", SDLK_PAUSE, 0},
    {KEY_PRINT, "Print", SDLK_PRINTSCREEN, 0},
    {KEY_SYSREQ, "SysReq", SDLK_SYSREQ, 0},
    {KEY_CLEAR, "Clear", SDLK_CLEAR, SDLK_KP_CLEAR},
    {KEY_HOME, "Home", SDLK_HOME, 0},
    {KEY_END, "End", SDLK_END, 0},
    {KEY_LEFT, "Left", SDLK_LEFT, 0},
    {KEY_UP, "Up", SDLK_UP, 0},
    {KEY_RIGHT, "Right", SDLK_RIGHT, 0},
    {KEY_DOWN, "Down", SDLK_DOWN, 0},
    {KEY_PAGEUP, "PageUp", SDLK_PAGEUP, 0},
    {KEY_PAGEDOWN, "PageDown", SDLK_PAGEDOWN, 0},
    {KEY_SHIFT, "Shift", SDLK_LSHIFT, SDLK_RSHIFT},
    {KEY_CONTROL, "Control", SDLK_LCTRL, SDLK_RCTRL},
    {KEY_META, "Meta", SDLK_LGUI, SDLK_RGUI},
    {KEY_ALT, "Alt", SDLK_LALT, SDLK_RALT},
    {KEY_CAPSLOCK, "CapsLock", SDLK_CAPSLOCK, 0},
    {KEY_NUMLOCK, "NumLock", SDLK_NUMLOCKCLEAR, 0},
    {KEY_SCROLLLOCK, "ScrollLock", SDLK_SCROLLLOCK, 0},
    {KEY_F1 + 0, "F1", SDLK_F1, 0},
    {KEY_F1 + 1, "F2", SDLK_F2, 0},
    {KEY_F1 + 2, "F3", SDLK_F3, 0},
    {KEY_F1 + 3, "F4", SDLK_F4, 0},
    {KEY_F1 + 4, "F5", SDLK_F5, 0},
    {KEY_F1 + 5, "F6", SDLK_F6, 0},
    {KEY_F1 + 6, "F7", SDLK_F7, 0},
    {KEY_F1 + 7, "F8", SDLK_F8, 0},
    {KEY_F1 + 8, "F9", SDLK_F9, 0},
    {KEY_F1 + 9, "F10", SDLK_F10, 0},
    {KEY_F1 + 10, "F11", SDLK_F11, 0},
    {KEY_F1 + 11, "F12", SDLK_F12, 0},
    {KEY_F1 + 12, "F13", SDLK_F13, 0},
    {KEY_F1 + 13, "F14", SDLK_F14, 0},
    {KEY_F1 + 14, "F15", SDLK_F15, 0},
    {KEY_F1 + 15, "F16", SDLK_F16, 0},
    {KEY_F1 + 16, "F17", SDLK_F17, 0},
    {KEY_F1 + 17, "F18", SDLK_F18, 0},
    {KEY_F1 + 18, "F19", SDLK_F19, 0},
    {KEY_F1 + 19, "F20", SDLK_F20, 0},
    {KEY_F1 + 20, "F21", SDLK_F21, 0},
    {KEY_F1 + 21, "F22", SDLK_F22, 0},
    {KEY_F1 + 22, "F23", SDLK_F23, 0},
    {KEY_F1 + 23, "F24", SDLK_F24, 0},
    {KEY_MENU, "Menu", SDLK_APPLICATION, SDLK_MENU},
    {KEY_HELP, "Help", SDLK_HELP, 0},
    {KEY_BACK, "Back", SDLK_AC_BACK, 0},
    {KEY_FORWARD, "Forward", SDLK_AC_FORWARD, 0},
    {KEY_STOP, "Stop", SDLK_AC_STOP, SDLK_STOP},
    {KEY_REFRESH, "Refresh", SDLK_AC_REFRESH, 0},
    {KEY_VOLUMEDOWN, "VolumeDown", SDLK_VOLUMEDOWN, 0},
    {KEY_VOLUMEMUTE, "VolumeMute", SDLK_MUTE, SDLK_AUDIOMUTE},
    {KEY_VOLUMEUP, "VolumeUp", SDLK_VOLUMEUP, 0},
    {KEY_MEDIAPLAY, "MediaPlay", SDLK_AUDIOPLAY, 0},
    {KEY_MEDIASTOP, "MediaStop", SDLK_AUDIOSTOP, 0},
    {KEY_MEDIAPREVIOUS, "MediaPrevious", SDLK_AUDIOPREV, 0},
    {KEY_MEDIANEXT, "MediaNext", SDLK_AUDIONEXT, 0},
    {KEY_HOMEPAGE, "HomePage", SDLK_AC_HOME, 0},
    {KEY_SEARCH, "Search", SDLK_AC_SEARCH, 0},

    // Printable keys whose character would make a poor name (and "+" would break chords).
    {KEY_SPACE, "Space", SDLK_SPACE, 0},
    {'!', "Exclam", SDLK_EXCLAIM, 0},
    {'"', "QuoteDbl", SDLK_QUOTEDBL, 0},
    {'#', "NumberSign", SDLK_HASH, 0},
    {'$', "Dollar", SDLK_DOLLAR, 0},
    {'%', "Percent", SDLK_PERCENT, 0},
    {'&', "Ampersand", SDLK_AMPERSAND, 0},
    {'\'', "Apostrophe", SDLK_QUOTE, 0},
    {'(', "ParenLeft", SDLK_LEFTPAREN, 0},
    {')', "ParenRight", SDLK_RIGHTPAREN, 0},
    {'*', "Asterisk", SDLK_ASTERISK, 0},
    {'+', "Plus", SDLK_PLUS, 0},
    {',', "Comma", SDLK_COMMA, 0},
    {'-', "Minus", SDLK_MINUS, 0},
    {'.', "Period", SDLK_PERIOD, 0},
    {'/', "Slash", SDLK_SLASH, 0},
    {':', "Colon", SDLK_COLON, 0},
    {';', "Semicolon", SDLK_SEMICOLON, 0},
    {'<', "Less", SDLK_LESS, 0},
    {'=', "Equal", SDLK_EQUALS, 0},
    {'>', "Greater", SDLK_GREATER, 0},
    {'?', "Question", SDLK_QUESTION, 0},
    {'@', "At", SDLK_AT, 0},
    {'[', "BracketLeft", SDLK_LEFTBRACKET, 0},
    {'\\', "Backslash", SDLK_BACKSLASH, 0},
    {']', "BracketRight", SDLK_RIGHTBRACKET, 0},
    {'^', "AsciiCircum", SDLK_CARET, 0},
    {'_', "Underscore", SDLK_UNDERSCORE, 0},
    {'`', "QuoteLeft", SDLK_BACKQUOTE, 0},
    {'{', "BraceLeft", 0, 0},
    {'|', "Bar", 0, 0},
    {'}', "BraceRight", 0, 0},
    {'~', "AsciiTilde", 0, 0},

    {KEY_KP_ENTER, "Kp Enter", SDLK_KP_ENTER, 0},
    {'0' | KEY_MASK_KPAD, "Kp 0", SDLK_KP_0, 0},
    {'1' | KEY_MASK_KPAD, "Kp 1", SDLK_KP_1, 0},
    {'2' | KEY_MASK_KPAD, "Kp 2", SDLK_KP_2, 0},
    {'3' | KEY_MASK_KPAD, "Kp 3", SDLK_KP_3, 0},
    {'4' | KEY_MASK_KPAD, "Kp 4", SDLK_KP_4, 0},
    {'5' | KEY_MASK_KPAD, "Kp 5", SDLK_KP_5, 0},
    {'6' | KEY_MASK_KPAD, "Kp 6", SDLK_KP_6, 0},
    {'7' | KEY_MASK_KPAD, "Kp 7", SDLK_KP_7, 0},
    {'8' | KEY_MASK_KPAD, "Kp 8", SDLK_KP_8, 0},
    {'9' | KEY_MASK_KPAD, "Kp 9", SDLK_KP_9, 0},
    {'.' | KEY_MASK_KPAD, "Kp Period", SDLK_KP_PERIOD, SDLK_KP_DECIMAL},
    {'/' | KEY_MASK_KPAD, "Kp Divide", SDLK_KP_DIVIDE, 0},
    {'*' | KEY_MASK_KPAD, "Kp Multiply", SDLK_KP_MULTIPLY, 0},
    {'-' | KEY_MASK_KPAD, "Kp Subtract", SDLK_KP_MINUS, 0},
    {'+' | KEY_MASK_KPAD, "Kp Add", SDLK_KP_PLUS, 0},
    {'=' | KEY_MASK_KPAD, "Kp Equal", SDLK_KP_EQUALS, 0},
};

// Chords print their modifiers in this order.
struct ModifierRow {
    // The bit a chord carries while the modifier is held.
    uint32_t bit;
    // The modifier as a key of its own. It needs a row in KEY_ROWS, because key_to_string takes
    // its name from there without a null check.
    uint32_t key;
};
constexpr ModifierRow MODIFIER_ORDER[] = {
    {KEY_MASK_CTRL, KEY_CONTROL},
    {KEY_MASK_SHIFT, KEY_SHIFT},
    {KEY_MASK_ALT, KEY_ALT},
    {KEY_MASK_META, KEY_META},
};

constexpr uint32_t MAX_CODEPOINT = 0x10FFFF;

// Null for keys without a row, such as letters and digits. `code` has to come without modifier
// bits, as the comparison is exact.
const KeyRow* row_for_code(uint32_t code) {
    for (const KeyRow& r : KEY_ROWS)
        if (r.code == code) return &r;
    return nullptr;
}

bool equals_ignore_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for negative values, which bytes above 127 are
    // where char is signed.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Upper case for the letters that have a one-to-one upper case in Latin-1; other characters
// are stored as they come.
uint32_t upper_char(uint32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // Skips 0xF7, the division sign, which sits among the letters. 0xFF is left out since its
    // upper case lies outside Latin-1. Example: 0xE9 becomes 0xC9.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
}

uint32_t lower_char(uint32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // The reverse of upper_char, leaving out the multiplication sign 0xD7: whatever one changes,
    // the other restores.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
}

bool is_plain_character(uint32_t code) {
    // Leaves out control characters, the space (which has a row), DEL, the 0x80 .. 0x9F controls
    // and the surrogates, which UTF-8 can't hold.
    return code > 32 && code != 127 && code <= MAX_CODEPOINT && !(code >= 0x80 && code < 0xA0) &&
           !(code >= 0xD800 && code <= 0xDFFF);
}

// Expects a valid code point and checks nothing itself; key_to_string tests with
// is_plain_character first. Example: 0xC9 becomes the bytes C3 89.
void append_utf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

// The one code point `text` holds, or false.
bool single_codepoint(std::string_view text, uint32_t& out) {
    if (text.empty()) return false;
    auto b = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t len;
    uint32_t c;
    // The first byte tells the length of the sequence and holds the top bits of the code point.
    if (b(0) < 0x80) {
        len = 1;
        c = b(0);
    } else if ((b(0) & 0xE0) == 0xC0) {
        len = 2;
        c = b(0) & 0x1F;
    } else if ((b(0) & 0xF0) == 0xE0) {
        len = 3;
        c = b(0) & 0x0F;
    } else if ((b(0) & 0xF8) == 0xF0) {
        len = 4;
        c = b(0) & 0x07;
    } else {
        return false;
    }
    // Refuses text with more than one character, and also keeps the loop below from reading past
    // the end of a cut-off sequence.
    if (text.size() != len) return false;
    for (size_t i = 1; i < len; ++i) {
        if ((b(i) & 0xC0) != 0x80) return false;
        c = (c << 6) | (b(i) & 0x3F);
    }
    // The smallest code point that needs each length. Longer spellings of a smaller one are
    // refused: C0 AF decodes to 0x2F, below 0x80.
    static constexpr uint32_t MIN_FOR_LEN[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < MIN_FOR_LEN[len] || c > MAX_CODEPOINT) return false;
    out = c;
    return true;
}

// A single key's name, without modifiers.
bool key_from_name(std::string_view name, uint32_t& out) {
    // Table names come first and ignore case. What is left may be a short modifier name or a
    // single character.
    for (const KeyRow& r : KEY_ROWS) {
        if (equals_ignore_case(name, r.name)) {
            out = r.code;
            return true;
        }
    }
    // These spellings are accepted on input only; key_to_string prints "Control" and "Meta".
    if (equals_ignore_case(name, "Ctrl")) {
        out = KEY_CONTROL;
        return true;
    }
    if (equals_ignore_case(name, "Cmd") || equals_ignore_case(name, "Command")) {
        out = KEY_META;
        return true;
    }
    uint32_t c;
    if (single_codepoint(name, c) && is_plain_character(c)) {
        // "a" and "A" give the same key, because letters are stored in upper case.
        out = upper_char(c);
        return true;
    }
    return false;
}

// Takes off outer spaces only, so the space inside "Kp 1" survives.
std::string_view trim(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

} // namespace

bool is_modifier_key(uint32_t code) { return modifier_bit_of_key(code) != 0; }

// Modifier bits in `code` are masked off, so only the key itself counts: Control held with Shift
// as the key gives the Shift bit. 0 for a key that is no modifier.
uint32_t modifier_bit_of_key(uint32_t code) {
    for (const ModifierRow& m : MODIFIER_ORDER)
        if ((code & KEY_CODE_MASK) == m.key) return m.bit;
    return 0;
}

std::string key_to_string(uint32_t code_with_modifiers) {
    uint32_t key = code_with_modifiers & KEY_CODE_MASK;
    uint32_t mods = code_with_modifiers & KEY_MODIFIER_MASK;
    std::string out;
    for (const ModifierRow& m : MODIFIER_ORDER) {
        // A modifier that is itself the key isn't listed again: Shift with its own bit set prints
        // "Shift", not "Shift+Shift".
        if (!(mods & m.bit) || m.key == key) continue;
        if (!out.empty()) out += '+';
        out += row_for_code(m.key)->name;
    }
    // Modifiers without a key print as just their names, and 0 prints as an empty string.
    if (key == KEY_NONE) return out;
    if (!out.empty()) out += '+';
    if (const KeyRow* r = row_for_code(key)) {
        out += r->name;
    } else if (!(key & KEY_SPECIAL) && !(key & KEY_MASK_KPAD) && is_plain_character(key)) {
        append_utf8(out, key);
    } else {
        out += "Unknown";
    }
    return out;
}

bool string_to_key(std::string_view text, uint32_t& out) {
    text = trim(text);
    if (text.empty()) return false;
    uint32_t mods = 0;
    // Each round takes one modifier off the front. "ctrl+shift+a" collects two bits and leaves "a"
    // as the key. Order and repeats don't matter, since the bits are or-ed.
    while (true) {
        size_t plus = text.find('+');
        // A last part of "+" on its own is the plus key ("Shift++").
        if (plus == std::string_view::npos || plus + 1 == text.size()) break;
        if (plus == 0) return false;
        uint32_t mod_key;
        if (!key_from_name(trim(text.substr(0, plus)), mod_key)) return false;
        uint32_t bit = modifier_bit_of_key(mod_key);
        // Only the last part may be an ordinary key, so "A+B" is refused.
        if (!bit) return false;
        mods |= bit;
        text = trim(text.substr(plus + 1));
        if (text.empty()) return false;
    }
    uint32_t key;
    if (!key_from_name(text, key)) return false;
    // Written only on success. A modifier can be the key too: "Control+Shift" is the Shift key
    // with the Control bit.
    out = key | mods;
    return true;
}

// For callers that need no separate failure result: text that can't be read gives KEY_NONE.
uint32_t find_key(std::string_view text) {
    uint32_t code = KEY_NONE;
    return string_to_key(text, code) ? code : KEY_NONE;
}

uint32_t key_from_sdl_keycode(int32_t sdl_keycode) {
    if (sdl_keycode == SDLK_UNKNOWN) return KEY_NONE;
    for (const KeyRow& r : KEY_ROWS)
        if (r.sdl == sdl_keycode || (r.sdl_alt != 0 && r.sdl_alt == sdl_keycode)) return r.code;
    // This bit marks keycodes made from a scancode. They stand for no character, so without a row
    // they have no number here.
    if (sdl_keycode & SDLK_SCANCODE_MASK) return KEY_NONE;
    uint32_t c = uint32_t(sdl_keycode);
    // SDL gives letters in lower case, so 'a' is stored as 'A'. A negative keycode turns into a
    // huge number and is refused as a character.
    return is_plain_character(c) ? upper_char(c) : KEY_NONE;
}

int32_t key_to_sdl_keycode(uint32_t code) {
    code &= KEY_CODE_MASK;
    // A row without an SDL keycode gives 0, which is SDLK_UNKNOWN.
    if (const KeyRow* r = row_for_code(code)) return r->sdl;
    if ((code & (KEY_SPECIAL | KEY_MASK_KPAD)) || !is_plain_character(code)) return SDLK_UNKNOWN;
    // Back to the lower case that SDL uses for letters.
    return int32_t(lower_char(code));
}

uint32_t key_from_sdl_scancode(int sdl_scancode) {
    // SDL numbers the letters in one run and the digits 1 to 9 in another. 0 comes after 9 there,
    // so it has its own case below.
    if (sdl_scancode >= SDL_SCANCODE_A && sdl_scancode <= SDL_SCANCODE_Z)
        return KEY_A + uint32_t(sdl_scancode - SDL_SCANCODE_A);
    if (sdl_scancode >= SDL_SCANCODE_1 && sdl_scancode <= SDL_SCANCODE_9)
        return '1' + uint32_t(sdl_scancode - SDL_SCANCODE_1);
    // The keys whose SDL keycode is a character rather than derived from the scancode.
    switch (sdl_scancode) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_RETURN: return KEY_ENTER;
    case SDL_SCANCODE_ESCAPE: return KEY_ESCAPE;
    case SDL_SCANCODE_BACKSPACE: return KEY_BACKSPACE;
    case SDL_SCANCODE_TAB: return KEY_TAB;
    case SDL_SCANCODE_SPACE: return KEY_SPACE;
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    case SDL_SCANCODE_NONUSHASH: return '#';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    case SDL_SCANCODE_DELETE: return KEY_DELETE;
    default: break;
    }
    // The macro below only sets a bit and checks no range, so numbers outside SDL's scancodes are
    // stopped here.
    if (sdl_scancode <= SDL_SCANCODE_UNKNOWN || sdl_scancode >= SDL_NUM_SCANCODES) return KEY_NONE;
    // Works for keys whose SDL keycode is the scancode plus that bit: the F1 scancode becomes
    // SDLK_F1, which the table turns into KEY_F1.
    return key_from_sdl_keycode(SDL_SCANCODE_TO_KEYCODE(sdl_scancode));
}

int key_to_sdl_scancode(uint32_t code) {
    code &= KEY_CODE_MASK;
    // Needed because scancodes without a key also give KEY_NONE, so the search would return the
    // first of those.
    if (code == KEY_NONE) return SDL_SCANCODE_UNKNOWN;
    // Searches the forward translation, so the two can't disagree. The lowest scancode wins:
    // Control gives the left key and Enter the main one. Each step may scan the key table, which
    // makes this much dearer than the forward call.
    for (int sc = SDL_SCANCODE_A; sc < SDL_NUM_SCANCODES; ++sc)
        if (key_from_sdl_scancode(sc) == code) return sc;
    return SDL_SCANCODE_UNKNOWN;
}

uint32_t modifiers_from_sdl(uint32_t sdl_keymod) {
    uint32_t mods = 0;
    // SDL's combined masks cover the left and the right key, and either one sets the bit. Lock
    // states such as Caps Lock are dropped.
    if (sdl_keymod & KMOD_SHIFT) mods |= KEY_MASK_SHIFT;
    if (sdl_keymod & KMOD_ALT) mods |= KEY_MASK_ALT;
    if (sdl_keymod & KMOD_GUI) mods |= KEY_MASK_META;
    if (sdl_keymod & KMOD_CTRL) mods |= KEY_MASK_CTRL;
    return mods;
}

namespace {

// The position is the button number, so the empty strings must stay to keep later names in place.
// Each slot up to JOY_BUTTON_MAX needs a string, as a slot left out would be a null pointer that
// the name search can't compare.
constexpr std::array<const char*, JOY_BUTTON_MAX> BUTTON_NAMES = {
    "a", "b", "x", "y", "leftshoulder", "rightshoulder", "", "", "leftstick", "rightstick", "back", "start",
    "dpup", "dpdown", "dpleft", "dpright", "guide", "misc1", "paddle1", "paddle2", "paddle3", "paddle4",
    "touchpad",
};
// Indexed by axis number in the same way: 4 and 5 have no mapping name, and the triggers are 6 and
// 7.
constexpr std::array<const char*, JOY_AXIS_MAX> AXIS_NAMES = {
    "leftx", "lefty", "rightx", "righty", "", "", "lefttrigger", "righttrigger",
};

} // namespace

// An empty string means either a number out of range or a button without a mapping name.
const char* joy_button_mapping_name(int button) {
    return button >= 0 && button < JOY_BUTTON_MAX ? BUTTON_NAMES[size_t(button)] : "";
}

const char* joy_axis_mapping_name(int axis) {
    return axis >= 0 && axis < JOY_AXIS_MAX ? AXIS_NAMES[size_t(axis)] : "";
}

int joy_button_from_mapping_name(std::string_view name) {
    // Without this, an empty name would match the first unnamed slot, button 6. Names are compared
    // exactly, case included.
    if (name.empty()) return -1;
    for (size_t i = 0; i < BUTTON_NAMES.size(); ++i)
        if (name == BUTTON_NAMES[i]) return int(i);
    return -1;
}

int joy_axis_from_mapping_name(std::string_view name) {
    // An empty name would match axis 4 here. JoyMapping::parse relies on -1 from both lookups to
    // skip fields that name no control.
    if (name.empty()) return -1;
    for (size_t i = 0; i < AXIS_NAMES.size(); ++i)
        if (name == AXIS_NAMES[i]) return int(i);
    return -1;
}

} // namespace eng
