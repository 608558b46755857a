/*
 * Turns SDL events into the engine's input events and carries mouse mode and rumble requests back
 * to SDL. handle_event() takes one SDL event at a time; keys, mouse and touch go to Input as event
 * objects, while joystick readings go to its joypads under the engine's own device numbers. A key
 * press that may type is held back until its text arrives, another event comes or flush() runs, so
 * flush() has to be called regularly, after the waiting events are handled. flush() also renews
 * long rumbles. One shared State holds the open sticks, running rumbles, the held key and the
 * touching fingers, from init() until shutdown() empties them.
 */
#include "engine/platform/sdl_input.hpp"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"

namespace eng::sdl_input {

namespace {

constexpr Uint32 MAX_RUMBLE_MS = 0xFFFF;
// Less than MAX_RUMBLE_MS, so a renewal is due 5535 ms before the longest single request runs out
// and the motor does not pause between them.
constexpr Uint32 RUMBLE_RENEW_MS = 60000;
constexpr Vector2 FALLBACK_WINDOW_SIZE{341, 192};

// An open joystick and the number the engine's joypads gave it. The handle is owned here and
// closed by on_joy_removed().
struct Stick {
    SDL_Joystick* joystick = nullptr;
    int device = -1;
};

struct Rumble {
    Uint16 low = 0, high = 0;
    Uint32 until = 0; // SDL ticks; 0 for "until stopped"
    // SDL ticks from which flush() sends the rumble again; set by send_rumble().
    Uint32 renew_at = 0;
};

struct State {
    bool subsystems = false;
    std::map<SDL_JoystickID, Stick> sticks;
    std::map<int, Rumble> rumbles; // by our device number
    // The press waiting for its text; null when none waits.
    Ref<InputEventKey> pending_key;
    std::function<Vector2(Vector2)> to_view;
    // SDL's finger ids mapped to the small touch indices the engine's events carry; a finger is
    // listed only while it is down.
    std::map<SDL_FingerID, int> fingers;
};

// Created on first use and shared by everything here. No lock guards it, so calls must not overlap
// between threads.
State& state() {
    static State s;
    return s;
}

Vector2 to_view(Vector2 window_point) {
    const auto& fn = state().to_view;
    return fn ? fn(window_point) : window_point;
}

SDL_Joystick* joystick_of(int device) {
    for (auto& [id, stick] : state().sticks)
        if (stick.device == device) return stick.joystick;
    return nullptr;
}

void send_rumble(int device, Rumble& r) {
    SDL_Joystick* js = joystick_of(device);
    if (!js) return;
    Uint32 now = SDL_GetTicks();
    Uint32 ms = MAX_RUMBLE_MS;
    // A timed rumble asks for what is left, up to the limit. With 90000 ms to run, the first
    // request is for 65535 ms; renewed at 60000 ms, it asks for the remaining 30000. At zero
    // nothing is sent, since the previous request already ends by then.
    if (r.until) ms = std::min<Uint32>(MAX_RUMBLE_MS, r.until > now ? r.until - now : 0);
    if (ms == 0) return;
    if (SDL_JoystickRumble(js, r.low, r.high, ms) != 0) log_debug(cat("sdl_input: no rumble on device ", device, ": ", SDL_GetError()));
    r.renew_at = now + RUMBLE_RENEW_MS;
}

class SdlBackend : public InputBackend {
public:
    void set_mouse_mode(MouseMode mode) override {
        SDL_ShowCursor(mode == MouseMode::VISIBLE || mode == MouseMode::CONFINED ? SDL_ENABLE : SDL_DISABLE);
        SDL_SetRelativeMouseMode(mode == MouseMode::CAPTURED ? SDL_TRUE : SDL_FALSE);
        // Only a window can be grabbed, so confinement applies to the one with keyboard focus; any
        // other mode releases it.
        if (SDL_Window* w = SDL_GetKeyboardFocus()) SDL_SetWindowGrab(w, mode == MouseMode::CONFINED ? SDL_TRUE : SDL_FALSE);
    }

    void start_joy_vibration(int device, double weak, double strong, double duration) override {
        // SDL's low-frequency motor is the strong one.
        Rumble r;
        r.low = Uint16(std::clamp(strong, 0.0, 1.0) * 0xFFFF);
        r.high = Uint16(std::clamp(weak, 0.0, 1.0) * 0xFFFF);
        // At least 1 ms is kept for a positive duration, so that 0.0004 s does not round down to
        // nothing. Zero or less means until stopped.
        r.until = duration > 0 ? SDL_GetTicks() + std::max<Uint32>(1, Uint32(duration * 1000.0)) : 0;
        send_rumble(device, r);
        // Stored after sending, because send_rumble() fills in renew_at on its argument and
        // flush() needs that value. A new rumble replaces the device's earlier one.
        state().rumbles[device] = r;
    }

    void stop_joy_vibration(int device) override {
        state().rumbles.erase(device);
        if (SDL_Joystick* js = joystick_of(device)) SDL_JoystickRumble(js, 0, 0, 0);
    }
};

SdlBackend& backend() {
    static SdlBackend b;
    return b;
}

int our_mouse_button(Uint8 sdl_button) {
    switch (sdl_button) {
    case SDL_BUTTON_LEFT: return MOUSE_BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE: return MOUSE_BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT: return MOUSE_BUTTON_RIGHT;
    case SDL_BUTTON_X1: return MOUSE_BUTTON_XBUTTON1;
    case SDL_BUTTON_X2: return MOUSE_BUTTON_XBUTTON2;
    default: return MOUSE_BUTTON_NONE;
    }
}

// SDL sets bit b - 1 for button b, in its own numbering (2 is middle, 3 is right). Each set bit is
// therefore translated by button: a state of 4 is SDL's button 3 and gives the engine's mask for
// the right button.
int our_button_mask(Uint32 sdl_state) {
    int mask = 0;
    for (Uint8 b = 1; b <= 5; ++b)
        if (sdl_state & SDL_BUTTON(b)) mask |= mouse_button_mask(our_mouse_button(b));
    return mask;
}

void send(const Ref<InputEvent>& e) { Input::get().push_device_event(e); }

void send_pending_key() {
    // Taken out of the state before it is sent, so the same press cannot go out twice.
    Ref<InputEventKey> k = std::move(state().pending_key);
    state().pending_key = Ref<InputEventKey>();
    if (k) send(k);
}

// Touch positions are scaled by this size, so it must not be zero: without the event's window the
// focused ones are tried, then the fixed size.
Vector2 window_size(Uint32 window_id) {
    SDL_Window* w = SDL_GetWindowFromID(window_id);
    if (!w) w = SDL_GetMouseFocus();
    if (!w) w = SDL_GetKeyboardFocus();
    int width = 0, height = 0;
    if (w) SDL_GetWindowSize(w, &width, &height);
    if (width <= 0 || height <= 0) return FALLBACK_WINDOW_SIZE;
    return Vector2(width, height);
}

// Text from SDL as code points (bad bytes are skipped).
std::vector<uint32_t> codepoints(const char* text) {
    std::vector<uint32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c;
        int extra;
        if (*p < 0x80) {
            c = *p;
            extra = 0;
        } else if ((*p & 0xE0) == 0xC0) {
            c = *p & 0x1F;
            extra = 1;
        } else if ((*p & 0xF0) == 0xE0) {
            c = *p & 0x0F;
            extra = 2;
        } else if ((*p & 0xF8) == 0xF0) {
            c = *p & 0x07;
            extra = 3;
        } else {
            ++p;
            continue;
        }
        ++p;
        bool good = true;
        for (int i = 0; i < extra; ++i, ++p) {
            // Stops without stepping over the offending byte, so it is read again as the start of
            // the next character. The closing zero fails this test as well, which keeps a cut-off
            // sequence from running past the end of the text.
            if ((*p & 0xC0) != 0x80) {
                good = false;
                break;
            }
            // Each following byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9.
            c = (c << 6) | (*p & 0x3F);
        }
        if (good) out.push_back(c);
    }
    return out;
}

void on_key(const SDL_KeyboardEvent& k) {
    uint32_t code = key_from_sdl_keycode(k.keysym.sym);
    auto e = Ref<InputEventKey>::make();
    e->set_scancode(code);
    e->set_physical_scancode(key_from_sdl_scancode(k.keysym.scancode));
    // A modifier key's own event does not carry its own bit: Alt pressed while Control is held
    // reads "Control+Alt".
    e->set_modifiers(modifiers_from_sdl(k.keysym.mod) & ~modifier_bit_of_key(code));
    e->set_pressed(k.type == SDL_KEYDOWN);
    e->set_echo(k.repeat != 0);
    // Only presses of ordinary keys, keypad keys and keys with no known code can be followed by
    // text. Releases and other special keys are sent at once.
    bool may_type = k.type == SDL_KEYDOWN && (code == KEY_NONE || !(code & KEY_SPECIAL) || (code & KEY_MASK_KPAD));
    if (may_type) {
        state().pending_key = e; // the text it types follows as its own SDL event
        return;
    }
    send(e);
}

void on_text(const SDL_TextInputEvent& t) {
    std::vector<uint32_t> cps = codepoints(t.text);
    size_t i = 0;
    // The first code point belongs to the waiting press and completes it; any further ones are
    // sent below as events of their own. Empty text still lets the press go, without a character.
    if (state().pending_key && !cps.empty()) {
        state().pending_key->set_unicode(cps[0]);
        i = 1;
    }
    send_pending_key();
    // Text without a key of its own (an input method): key-less presses that carry the text.
    for (; i < cps.size(); ++i) {
        auto e = Ref<InputEventKey>::make();
        e->set_unicode(cps[i]);
        e->set_pressed(true);
        send(e);
    }
}

// Takes SDL's device index, which is only a position in its current list; the instance id read
// from the open joystick is the lasting key for the later events.
void on_joy_added(int device_index) {
    SDL_Joystick* js = SDL_JoystickOpen(device_index);
    if (!js) {
        log_debug(cat("sdl_input: cannot open joystick ", device_index, ": ", SDL_GetError()));
        return;
    }
    SDL_JoystickID id = SDL_JoystickInstanceID(js);
    if (state().sticks.count(id)) {
        SDL_JoystickClose(js); // already open: SDL counts the second open
        return;
    }
    JoyDeviceInfo info;
    const char* name = SDL_JoystickName(js);
    info.name = name ? name : "";
    char guid[33] = {};
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(js), guid, sizeof guid);
    info.guid = guid;
    info.buttons = SDL_JoystickNumButtons(js);
    info.axes = SDL_JoystickNumAxes(js);
    info.hats = SDL_JoystickNumHats(js);
    std::string builtin;
    char* mapping = SDL_GameControllerMappingForDeviceIndex(device_index);
    if (!mapping) mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUID(js));
    if (mapping) {
        builtin = mapping;
        SDL_free(mapping);
        // SDL may have matched a wider GUID (version or checksum left out); the line is this
        // device's built-in mapping all the same.
        size_t comma = builtin.find(',');
        // Replaces the GUID before the first comma: with this device's GUID "G1", the line
        // "G2,Pad,a:b0" becomes "G1,Pad,a:b0".
        if (comma != std::string::npos) builtin = info.guid + builtin.substr(comma);
    }
    int device = Input::get().joypads().connect(info, builtin);
    state().sticks[id] = Stick{js, device};
    // Controls already off their rest (a trigger SDL reads at -1) arrive as movements.
    for (int axis = 0; axis < info.axes; ++axis) {
        // SDL's lowest reading is -32768, which divides to slightly under -1, hence the clamp.
        Input::get().joypads().raw_axis(device, axis, std::clamp(SDL_JoystickGetAxis(js, axis) / 32767.0, -1.0, 1.0));
    }
}

void on_joy_removed(SDL_JoystickID id) {
    auto it = state().sticks.find(id);
    if (it == state().sticks.end()) return;
    // Copied because erasing the entry ends its life. The stick leaves the maps before the
    // disconnect, so a rumble call made meanwhile finds no joystick, and the handle is closed
    // last.
    Stick stick = it->second;
    state().sticks.erase(it);
    state().rumbles.erase(stick.device);
    Input::get().joypads().disconnect(stick.device);
    SDL_JoystickClose(stick.joystick);
}

int device_of(SDL_JoystickID id) {
    auto it = state().sticks.find(id);
    return it == state().sticks.end() ? -1 : it->second.device;
}

void on_finger(const SDL_TouchFingerEvent& f) {
    Vector2 size = window_size(f.windowID);
    Vector2 position = to_view(Vector2(f.x * size.x, f.y * size.y));
    auto& fingers = state().fingers;
    if (f.type == SDL_FINGERDOWN) {
        // Takes the lowest index no finger holds: with 0 and 1 down, lifting 0 makes the next
        // touch 0 again while the other stays 1.
        int index = 0;
        while (std::any_of(fingers.begin(), fingers.end(), [&](const auto& p) { return p.second == index; })) ++index;
        fingers[f.fingerId] = index;
        send(InputEventScreenTouch::make(index, position, true));
        return;
    }
    auto it = fingers.find(f.fingerId);
    // A finger whose press was not seen has no index, so its movement or release is dropped.
    if (it == fingers.end()) return;
    int index = it->second;
    if (f.type == SDL_FINGERUP) {
        fingers.erase(it);
        send(InputEventScreenTouch::make(index, position, false));
        return;
    }
    // Both ends of the movement go through the view transform, so the drag distance is in view
    // units too; SDL gives finger positions as fractions of the window, 0.5 of 1280 being 640.
    Vector2 before = to_view(Vector2((f.x - f.dx) * size.x, (f.y - f.dy) * size.y));
    send(InputEventScreenDrag::make(index, position, position - before));
}

} // namespace

// May be called again: the subsystems are started once, and later calls only install the backend.
// On failure no backend is set.
bool init() {
    State& s = state();
    if (!s.subsystems) {
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
            log_error(cat("sdl_input: no joysticks: ", SDL_GetError()));
            return false;
        }
        SDL_JoystickEventState(SDL_ENABLE);
        s.subsystems = true;
    }
    Input::get().set_backend(&backend());
    return true;
}

void shutdown() {
    State& s = state();
    send_pending_key();
    std::vector<SDL_JoystickID> ids;
    // The ids are collected first because on_joy_removed() erases from the map, which would break
    // a loop running over it.
    for (const auto& [id, stick] : s.sticks) ids.push_back(id);
    for (SDL_JoystickID id : ids) on_joy_removed(id);
    s.rumbles.clear();
    s.fingers.clear();
    // Another backend may have been installed since; only this one is taken out.
    if (Input::get().get_backend() == &backend()) Input::get().set_backend(nullptr);
    // Comes after the joysticks are closed, as they belong to the subsystem being shut down.
    if (s.subsystems) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        s.subsystems = false;
    }
}

bool handle_event(const SDL_Event& e) {
    // Any event but text means the held press will get none, so it goes out first. This keeps a
    // press ahead of its own release and leaves the slot free for the next key.
    if (state().pending_key && e.type != SDL_TEXTINPUT) send_pending_key();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: on_key(e.key); return true;
    case SDL_TEXTINPUT: on_text(e.text); return true;
    case SDL_MOUSEMOTION: {
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true; // the finger events carry it
        auto m = Ref<InputEventMouseMotion>::make();
        Vector2 at = to_view(Vector2(e.motion.x, e.motion.y));
        m->set_position(at);
        // The difference of two transformed points cancels any offset in the transform and keeps
        // its scale: at half size, 10 window pixels become 5.
        m->set_relative(at - to_view(Vector2(e.motion.x - e.motion.xrel, e.motion.y - e.motion.yrel)));
        m->set_button_mask(our_button_mask(e.motion.state));
        m->set_modifiers(modifiers_from_sdl(SDL_GetModState()));
        send(m);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        int button = our_mouse_button(e.button.button);
        if (button == MOUSE_BUTTON_NONE) return true;
        bool pressed = e.button.type == SDL_MOUSEBUTTONDOWN;
        auto b = InputEventMouseButton::make(button, pressed, to_view(Vector2(e.button.x, e.button.y)));
        int mask = Input::get().get_mouse_button_mask();
        // The mask is made to include this change whatever Input has counted so far: a press adds
        // its button's bit, a release removes it.
        b->set_button_mask(pressed ? mask | mouse_button_mask(button) : mask & ~mouse_button_mask(button));
        // Exactly 2, so the third click of a quick series is an ordinary press.
        b->set_doubleclick(pressed && e.button.clicks == 2);
        b->set_modifiers(modifiers_from_sdl(SDL_GetModState()));
        send(b);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        // Undoes a system's reversed scrolling, so the same wheel movement gives the same button.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        float dy = e.wheel.preciseY * flip, dx = e.wheel.preciseX * flip;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        Vector2 at = to_view(Vector2(x, y));
        // A wheel notch is a press and a release of its button, as bindings expect.
        auto notch = [&](int button, float amount) {
            for (bool pressed : {true, false}) {
                auto b = InputEventMouseButton::make(button, pressed, at);
                b->set_factor(amount);
                b->set_button_mask(Input::get().get_mouse_button_mask() | (pressed ? mouse_button_mask(button) : 0));
                b->set_modifiers(modifiers_from_sdl(SDL_GetModState()));
                send(b);
            }
        };
        // The amount is passed on as a positive factor, with the sign choosing the button: a dy of
        // -1.5 gives a wheel-down press and release of factor 1.5. A diagonal scroll sends a pair
        // for each axis.
        if (dy > 0) notch(MOUSE_BUTTON_WHEEL_UP, dy);
        if (dy < 0) notch(MOUSE_BUTTON_WHEEL_DOWN, -dy);
        if (dx > 0) notch(MOUSE_BUTTON_WHEEL_RIGHT, dx);
        if (dx < 0) notch(MOUSE_BUTTON_WHEEL_LEFT, -dx);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: on_finger(e.tfinger); return true;
    case SDL_JOYDEVICEADDED: on_joy_added(e.jdevice.which); return true;
    // Here the field holds the instance id, whereas for the added event above it is a device
    // index.
    case SDL_JOYDEVICEREMOVED: on_joy_removed(e.jdevice.which); return true;
    case SDL_JOYAXISMOTION:
        Input::get().joypads().raw_axis(device_of(e.jaxis.which), e.jaxis.axis,
                                        std::clamp(e.jaxis.value / 32767.0, -1.0, 1.0));
        return true;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
        Input::get().joypads().raw_button(device_of(e.jbutton.which), e.jbutton.button, e.jbutton.state == SDL_PRESSED);
        return true;
    case SDL_JOYHATMOTION:
        Input::get().joypads().raw_hat(device_of(e.jhat.which), e.jhat.hat, e.jhat.value);
        return true;
    default: return false;
    }
}

void flush() {
    send_pending_key();
    Uint32 now = SDL_GetTicks();
    for (auto it = state().rumbles.begin(); it != state().rumbles.end();) {
        Rumble& r = it->second;
        // No stop is sent, since the last request was cut to end at this time. erase() returns the
        // next entry, so the loop must not step forward again.
        if (r.until && now >= r.until) {
            it = state().rumbles.erase(it);
            continue;
        }
        if (now >= r.renew_at) send_rumble(it->first, r);
        ++it;
    }
}

void set_pointer_transform(std::function<Vector2(Vector2)> window_to_view) { state().to_view = std::move(window_to_view); }

} // namespace eng::sdl_input
