#pragma once

// A running tree whose root is the game's 341 x 192 view (not rendered: the tests read rects,
// signals and draw lists), with Input and the action map reset, and helpers that press things
// the two ways a player's input arrives: from a device, or injected by code.

#include <span>
#include <string>
#include <vector>

#include "engine/core/callable.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/ui/control.hpp"
#include "tests/support/input_fixture.hpp"

namespace eng {

class UiFixture : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        tree.reset();
        tree = std::make_unique<SceneTree>(new Viewport());
        view()->set_render_disabled(true);
    }

    Viewport* view() const { return static_cast<Viewport*>(root()); }

    // A control of class T at `rect` under `parent` (the root when null).
    template <class T = Control>
    T* place(const char* name, Rect2 rect, Node* parent = nullptr) {
        T* c = make<T>(name, parent ? parent : root());
        c->set_position(rect.position);
        c->set_size(rect.size);
        return c;
    }

    // Runs the frame's deferred work: layouts, deferred calls.
    void settle() { tree->step_frame(); }

    // "Name:signal" (and the arguments, when there are any) into `events`, in emission order.
    void record(Object* emitter, const char* signal) {
        std::string label = emitter->get("name").to_string() + ":" + signal;
        std::string key = "ui-record:" + label + ":" + std::to_string(_records++);
        emitter->connect(signal, Callable::from_function(nullptr, [this, label](std::span<const Value> args) -> Value {
                             std::string line = label;
                             for (const Value& a : args) line += " " + a.to_string();
                             events.push_back(line);
                             return {};
                         }, key));
    }

    // --- presses from devices (what the platform layer sends)
    static void tap_key(uint32_t code_with_modifiers) {
        key(code_with_modifiers, true);
        key(code_with_modifiers & KEY_CODE_MASK, false);
    }
    static void tap_joy_button(int button) {
        joy_button(button, true);
        joy_button(button, false);
    }
    static void mouse_button(Vector2 at, bool pressed, int button = MOUSE_BUTTON_LEFT) {
        auto e = InputEventMouseButton::make(button, pressed, at);
        e->set_button_mask(pressed ? mouse_button_mask(button) : 0);
        Input::get().push_device_event(e);
    }
    static void click(Vector2 at, int button = MOUSE_BUTTON_LEFT) {
        mouse_button(at, true, button);
        mouse_button(at, false, button);
    }
    static void move_mouse(Vector2 at, int mask = 0) {
        Ref<InputEventMouseMotion> e(new InputEventMouseMotion());
        e->set_position(at);
        e->set_button_mask(mask);
        Input::get().push_device_event(e);
    }
    static void touch(int finger, Vector2 at, bool pressed) {
        Input::get().push_device_event(InputEventScreenTouch::make(finger, at, pressed));
    }
    static void drag(int finger, Vector2 at, Vector2 relative = {}) {
        Input::get().push_device_event(InputEventScreenDrag::make(finger, at, relative));
    }

    // --- presses injected by code (on-screen buttons, auto-repeat)
    static void inject(const char* action, bool pressed) {
        Input::get().parse_input_event(InputEventAction::make(action, pressed));
    }
    static void inject_tap(const char* action) {
        inject(action, true);
        inject(action, false);
    }

    Control* focus_owner() const {
        for (Node* n : root()->get_children())
            if (auto* c = dynamic_cast<Control*>(n)) return c->get_focus_owner();
        return nullptr;
    }

    std::vector<std::string> events;

private:
    int _records = 0;
};

} // namespace eng
