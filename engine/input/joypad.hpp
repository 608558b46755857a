#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/input/input_event.hpp"

namespace eng {

// What a raw joystick reports about itself.
struct JoyDeviceInfo {
    std::string name;
    std::string guid; // 32 hex digits
    int buttons = 0;
    int axes = 0;
    int hats = 0;
};

// One controller mapping, a line of the common game-controller mapping text:
//   "<guid>,<name>,a:b0,b:b1,leftx:a0,lefttrigger:a2,dpup:h0.1,-leftx:b14,righty:~a3,platform:Linux,"
// Targets are the mapping format's control names, which our numbering follows (keys.hpp). An
// input is "bN" (button), "aN" (axis; "+aN" / "-aN" one half of it, "~" inverts) or "hN.M"
// (hat N, direction bit M). A "+" or "-" before an axis target drives one half of it.
//
// Hats have no events of their own: without a mapping a device reports hat directions as
// buttons after its real ones (buttons + 4 * hat + 0 up, 1 right, 2 down, 3 left), and a
// mapping may name them that way too, so a mapping recorded from raw events works.
class JoyMapping {
public:
    enum class Source { BUTTON, AXIS, HAT };
    struct Bind {
        Source source = Source::BUTTON;
        int index = 0;
        int hat_mask = 0;
        int source_half = 0; // 0 the whole axis, +1 / -1 one half
        bool invert = false;
        bool to_axis = false;
        int target = 0;
        int target_half = 0;
    };

    // ERR_PARSE_ERROR with `error` saying what is wrong; ERR_UNAVAILABLE for a mapping made for
    // another platform. `out` is untouched on error.
    static Error parse(std::string_view line, JoyMapping& out, std::string& error);

    const std::string& guid() const { return _guid; } // lower case
    const std::string& name() const { return _name; }
    const std::vector<Bind>& binds() const { return _binds; }
    // The line as it was given.
    const std::string& text() const { return _text; }

private:
    std::string _guid;
    std::string _name;
    std::vector<Bind> _binds;
    std::string _text;
};

// The operating system as the mapping format's "platform:" field spells it ("Linux").
const char* joy_mapping_platform();
// Lower case; false unless it is 32 hex digits.
bool normalize_joy_guid(std::string_view guid, std::string& out);

// Raw joysticks in, the game's joypad events out. Each connected device gets the smallest
// free device number (the game talks to device 0). The platform layer (or a test's fake
// joystick) reports raw buttons, axes and hats; the mapping in effect for the device's GUID turns
// them into button and axis events in our numbering, sent to the event sink. Without a mapping
// the raw numbers go out as they are. An axis drives nothing until the device first reports
// it, so a trigger read over a whole axis does not start half-way.
//
// The mapping table is our own: a mapping added for a GUID overrides the platform's built-in one,
// removing makes the device raw, restoring goes back to the built-in one. Any change re-maps the
// connected devices at once, releasing what is no longer held.
class Joypads {
public:
    using EventSink = std::function<void(const Ref<InputEvent>&)>;
    using ConnectionSink = std::function<void(int device, bool connected)>;

    Joypads(EventSink events, ConnectionSink connections);

    // `builtin_mapping`: the platform's own mapping line for this device ("" for none); it
    // becomes the built-in mapping of the GUID.
    int connect(const JoyDeviceInfo& info, const std::string& builtin_mapping = "");
    // Releases what the device held, then reports the disconnection.
    void disconnect(int device);
    bool is_connected(int device) const;
    std::vector<int> get_connected() const;
    // Null for a device that is not connected.
    const JoyDeviceInfo* get_info(int device) const;

    void raw_button(int device, int button, bool pressed);
    // -1 .. 1
    void raw_axis(int device, int axis, double value);
    // A mask of 1 up, 2 right, 4 down, 8 left.
    void raw_hat(int device, int hat, int mask);

    // Replaces the mapping of the line's GUID unless `update_existing` is false and one is in
    // effect. Bad lines are refused with the reason in `error` (and logged).
    Error add_mapping(std::string_view line, bool update_existing = true, std::string* error = nullptr);
    void remove_mapping(std::string_view guid);
    void restore_mapping(std::string_view guid);
    // Also a built-in one (the platform layer registers them without a device).
    void set_builtin_mapping(std::string_view line);
    bool has_mapping(std::string_view guid) const;
    // The line in effect for `guid`, "" when it is raw.
    std::string get_mapping(std::string_view guid) const;
    bool is_mapped(int device) const;

    // Drops every device silently and forgets every mapping, built-in ones too (tests, shutdown).
    void clear();

private:
    struct Device {
        JoyDeviceInfo info;
        std::vector<char> buttons;
        std::vector<double> axes;
        std::vector<char> axis_known; // reported at least once; until then an axis drives nothing
        std::vector<int> hats;
        std::optional<JoyMapping> mapping;
        std::map<int, bool> out_buttons;
        std::map<int, double> out_axes;
    };

    Device* _device(int device);
    const JoyMapping* _effective(const std::string& guid) const;
    void _remap_guid(const std::string& guid);
    void _update(int id, Device& d);

    EventSink _events;
    ConnectionSink _connections;
    std::map<int, Device> _devices;
    std::map<std::string, JoyMapping> _builtin;
    std::map<std::string, std::optional<JoyMapping>> _overrides; // nullopt: removed
};

} // namespace eng
