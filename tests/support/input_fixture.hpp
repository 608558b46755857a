#pragma once

// A running tree with Input and the action map back to their start: nothing held, the default
// actions, no joypads. FakeJoystick stands in for a device: it reports raw controls the way the
// SDL layer does, so mappings, hot-plug and rumble work without hardware.

#include <string>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/input/input_map.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {

class InputFixture : public TreeFixture {
protected:
    void SetUp() override {
        // Process-wide objects: make them before the base class counts live ones.
        Input::get().reset();
        InputMap::get().load_default();
        TreeFixture::SetUp();
    }

    void TearDown() override {
        Input::get().reset();
        Input::get().set_backend(nullptr);
        InputMap::get().load_default();
        TreeFixture::TearDown();
    }

    static Input& input() { return Input::get(); }
    static InputMap& map() { return InputMap::get(); }

    // Device events, as the platform would send them.
    static void key(uint32_t code_with_modifiers, bool pressed = true, bool echo = false) {
        Input::get().push_device_event(InputEventKey::make(code_with_modifiers, pressed, echo));
    }
    static void joy_button(int button, bool pressed, int device = 0) {
        Input::get().push_device_event(InputEventJoypadButton::make(button, pressed, device));
    }
    static void joy_axis(int axis, double value, int device = 0) {
        Input::get().push_device_event(InputEventJoypadMotion::make(axis, value, device));
    }
};

class FakeJoystick {
public:
    static constexpr const char* GUID = "03000000fade0000c0de000001010000";

    explicit FakeJoystick(std::string name = "Fake Pad", std::string guid = GUID, std::string builtin_mapping = "",
                          int buttons = 16, int axes = 6, int hats = 1) {
        _info.name = std::move(name);
        _info.guid = std::move(guid);
        _info.buttons = buttons;
        _info.axes = axes;
        _info.hats = hats;
        _builtin = std::move(builtin_mapping);
        plug();
    }
    ~FakeJoystick() { unplug(); }
    FakeJoystick(const FakeJoystick&) = delete;
    FakeJoystick& operator=(const FakeJoystick&) = delete;

    void plug() {
        if (_device < 0) _device = Input::get().joypads().connect(_info, _builtin);
    }
    void unplug() {
        if (_device >= 0) Input::get().joypads().disconnect(_device);
        _device = -1;
    }

    int device() const { return _device; }
    const std::string& guid() const { return _info.guid; }
    void button(int raw, bool pressed) { Input::get().joypads().raw_button(_device, raw, pressed); }
    void axis(int raw, double value) { Input::get().joypads().raw_axis(_device, raw, value); }
    void hat(int raw, int mask) { Input::get().joypads().raw_hat(_device, raw, mask); }

private:
    JoyDeviceInfo _info;
    std::string _builtin;
    int _device = -1;
};

} // namespace eng
