/*
 * Turns raw joystick reports into the game's button and axis events, using mapping lines keyed by
 * controller GUID. A line is parsed into binds, kept in the built-in or the override table, and
 * copied into the connected devices it applies to. The raw_* calls store one changed input and
 * hand over to _update, which works out the device's whole output again, compares it with what was
 * last reported and sends the differences. A device has to be connected first, since reports for
 * unknown device numbers are dropped. The sinks are called once the new state is stored, so a call
 * back from one of them sees that state.
 */
#include "engine/input/joypad.hpp"

#include <SDL_platform.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

namespace {

// The comparison is strict: an axis at exactly 0.5 leaves the button up.
constexpr double AXIS_BUTTON_THRESHOLD = 0.5;
// Bounds the numbers a mapping may name as well as the button and axis counts a device may claim,
// so a wild count cannot make connect allocate huge vectors.
constexpr int MAX_RAW_INDEX = 255;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    // Line ends go too, so a line read from a text file with CR LF endings parses like any other.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

// The whole of `s` must be a number from 0 to 255: "12x" stops early, "-1" fails the range test,
// and a number too big for an int fails in from_chars. `out` may have been written even when the
// result is false.
bool parse_index(std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= 0 && out <= MAX_RAW_INDEX;
}

// "b3", "a2", "+a2", "-a2~", "a3~", "h0.4"
bool parse_source(std::string_view v, JoyMapping::Bind& b) {
    // The sign is taken off before the kind letter is read: "-a2~" leaves source_half -1, then
    // kind 'a', then invert, then index 2. On failure `b` is left half filled, so the caller has
    // to drop it.
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        b.source_half = v.front() == '+' ? 1 : -1;
        v.remove_prefix(1);
    }
    if (v.empty()) return false;
    char kind = v.front();
    v.remove_prefix(1);
    if (kind == 'a') {
        // The "~" has to go before parse_index, which accepts nothing but digits.
        if (!v.empty() && v.back() == '~') {
            b.invert = true;
            v.remove_suffix(1);
        }
        b.source = JoyMapping::Source::AXIS;
        return parse_index(v, b.index);
    }
    if (b.source_half != 0) return false; // only axes have halves
    if (kind == 'b') {
        b.source = JoyMapping::Source::BUTTON;
        return parse_index(v, b.index);
    }
    if (kind == 'h') {
        size_t dot = v.find('.');
        if (dot == std::string_view::npos) return false;
        b.source = JoyMapping::Source::HAT;
        if (!parse_index(v.substr(0, dot), b.index) || !parse_index(v.substr(dot + 1), b.hat_mask)) return false;
        // A mask of 0 could never match a hat. Several bits may be set: _update tests for any of
        // them, so "h0.3" is on for up as well as for right.
        return b.hat_mask > 0 && b.hat_mask <= 15;
    }
    return false;
}

bool is_trigger_axis(int axis) { return axis == JOY_AXIS_TRIGGER_LEFT || axis == JOY_AXIS_TRIGGER_RIGHT; }

// The range a target axis covers: triggers rest at 0, sticks in the middle; a half target
// covers one side.
void target_range(const JoyMapping::Bind& b, double& lo, double& hi) {
    if (b.target_half > 0) {
        lo = 0;
        hi = 1;
    } else if (b.target_half < 0) {
        // For a negative half the range runs backwards: `lo` is the rest position and `hi` full
        // deflection, so t = 0.25 gives -0.25.
        lo = 0;
        hi = -1;
    } else if (is_trigger_axis(b.target)) {
        lo = 0;
        hi = 1;
    } else {
        lo = -1;
        hi = 1;
    }
}

} // namespace

// ---------------------------------------------------------------- mapping lines

const char* joy_mapping_platform() { return SDL_GetPlatform(); }

// Both mapping tables are keyed by the result, so a GUID written in either case finds the same
// entry. `out` is assigned only after every character has passed.
bool normalize_joy_guid(std::string_view guid, std::string& out) {
    guid = trim(guid);
    if (guid.size() != 32) return false;
    std::string g;
    for (char c : guid) {
        if (c >= 'A' && c <= 'F') c = char(c - 'A' + 'a');
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
        g.push_back(c);
    }
    out = std::move(g);
    return true;
}

Error JoyMapping::parse(std::string_view line, JoyMapping& out, std::string& error) {
    line = trim(line);
    // The loop below eats `line`, so the trimmed text is kept here for text().
    const std::string_view whole = line;
    std::vector<std::string_view> fields;
    while (!line.empty()) {
        size_t comma = line.find(',');
        fields.push_back(trim(line.substr(0, comma)));
        // The last field has no comma after it. A line that ends in a comma leaves nothing to read
        // and adds no empty field.
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    if (fields.size() < 2) {
        error = "a mapping needs a GUID and a name";
        return Error::ERR_PARSE_ERROR;
    }
    // Everything is gathered in a local mapping and moved to `out` at the very end, which keeps
    // `out` untouched on each early return.
    JoyMapping m;
    if (!normalize_joy_guid(fields[0], m._guid)) {
        error = cat("\"", fields[0], "\" is not a controller GUID");
        return Error::ERR_PARSE_ERROR;
    }
    m._name = std::string(fields[1]);
    for (size_t i = 2; i < fields.size(); ++i) {
        std::string_view f = fields[i];
        if (f.empty()) continue;
        size_t colon = f.find(':');
        if (colon == std::string_view::npos) {
            error = cat("\"", f, "\" is not a control:input pair");
            return Error::ERR_PARSE_ERROR;
        }
        std::string_view key = f.substr(0, colon);
        std::string_view value = f.substr(colon + 1);
        if (key == "platform") {
            // The spelling must match exactly, case included. Fields are read in order, so a
            // malformed field before this one is reported first, as a parse error.
            if (value != joy_mapping_platform()) {
                error = cat("the mapping is for ", value, ", not ", joy_mapping_platform());
                return Error::ERR_UNAVAILABLE;
            }
            continue;
        }
        // A control with nothing after the colon is simply left unbound. This comes after the
        // platform test, so an empty platform still counts as a mismatch.
        if (value.empty()) continue;
        Bind b;
        if (!key.empty() && (key.front() == '+' || key.front() == '-')) {
            b.target_half = key.front() == '+' ? 1 : -1;
            key.remove_prefix(1);
        }
        // A name is looked up among the axes and then the buttons; both lookups give -1 for a name
        // they don't have.
        int axis = joy_axis_from_mapping_name(key);
        int button = joy_button_from_mapping_name(key);
        if (axis < 0 && button < 0) {
            // Hints and fields of newer formats ("crc", "hint", "sdk>=") carry no control.
            continue;
        }
        if (axis < 0 && b.target_half != 0) {
            error = cat("\"", f, "\": only an axis has halves");
            return Error::ERR_PARSE_ERROR;
        }
        b.to_axis = axis >= 0;
        b.target = axis >= 0 ? axis : button;
        if (!parse_source(value, b)) {
            error = cat("\"", f, "\": bad input \"", value, "\"");
            return Error::ERR_PARSE_ERROR;
        }
        m._binds.push_back(b);
    }
    m._text = std::string(whole);
    out = std::move(m);
    return Error::OK;
}

// ---------------------------------------------------------------- Joypads

Joypads::Joypads(EventSink events, ConnectionSink connections)
    : _events(std::move(events)), _connections(std::move(connections)) {}

// The pointer stays good while other devices come and go, as std::map doesn't move its elements,
// but not past the erasing of this device.
Joypads::Device* Joypads::_device(int device) {
    auto it = _devices.find(device);
    return it == _devices.end() ? nullptr : &it->second;
}

// An override entry decides even when it holds nullopt: that marks a removed mapping and hides the
// built-in one. Without an override entry the built-in table is asked.
const JoyMapping* Joypads::_effective(const std::string& guid) const {
    auto o = _overrides.find(guid);
    if (o != _overrides.end()) return o->second ? &*o->second : nullptr;
    auto b = _builtin.find(guid);
    return b == _builtin.end() ? nullptr : &b->second;
}

int Joypads::connect(const JoyDeviceInfo& info, const std::string& builtin_mapping) {
    Device d;
    d.info = info;
    if (!normalize_joy_guid(info.guid, d.info.guid)) {
        log_debug(cat("Joypads: \"", info.name, "\" has no usable GUID (\"", info.guid, "\"); it stays unmapped"));
        // The GUID is kept as reported. It can't match a table key, since those are all
        // normalized, so no mapping is found for it.
        d.info.guid = info.guid;
    }
    d.info.buttons = std::clamp(info.buttons, 0, MAX_RAW_INDEX);
    d.info.axes = std::clamp(info.axes, 0, MAX_RAW_INDEX);
    d.info.hats = std::clamp(info.hats, 0, 16);
    d.buttons.assign(size_t(d.info.buttons), 0);
    d.axes.assign(size_t(d.info.axes), 0.0);
    d.axis_known.assign(size_t(d.info.axes), 0);
    d.hats.assign(size_t(d.info.hats), 0);
    if (!builtin_mapping.empty()) {
        JoyMapping m;
        std::string error;
        // A line that names another GUID than the device's is not registered.
        if (ok(JoyMapping::parse(builtin_mapping, m, error)) && m.guid() == d.info.guid) _builtin[m.guid()] = m;
        else log_debug(cat("Joypads: the platform's mapping for \"", info.name, "\" is unusable: ", error));
    }
    // The device gets its own copy, so a later change in the tables reaches it through
    // _remap_guid.
    if (const JoyMapping* m = _effective(d.info.guid)) d.mapping = *m;
    // With devices 0 and 2 connected, the next one becomes 1. A number is free again as soon as
    // its device disconnects.
    int id = 0;
    while (_devices.count(id)) ++id;
    _devices.emplace(id, std::move(d));
    // Called after the device is stored, so the sink can already ask for its info.
    if (_connections) _connections(id, true);
    return id;
}

void Joypads::disconnect(int device) {
    Device* d = _device(device);
    if (!d) return;
    // Everything the device held lets go and every axis goes to 0 (not through the mapping:
    // a trigger on a whole axis would read half-way for a raw 0).
    std::vector<Ref<InputEvent>> events;
    for (const auto& [index, pressed] : d->out_buttons)
        if (pressed) events.push_back(InputEventJoypadButton::make(index, false, device));
    for (const auto& [index, value] : d->out_axes)
        if (value != 0.0) events.push_back(InputEventJoypadMotion::make(index, 0.0, device));
    // The events were built first because the out_ maps go away with the device. The sinks then
    // see the number as free while they receive the releases, and the disconnection comes last.
    _devices.erase(device);
    if (_events)
        for (const auto& e : events) _events(e);
    if (_connections) _connections(device, false);
}

bool Joypads::is_connected(int device) const { return _devices.count(device) != 0; }

std::vector<int> Joypads::get_connected() const {
    std::vector<int> out;
    for (const auto& [id, d] : _devices) out.push_back(id);
    return out;
}

// The pointer leads into the device entry, so it must not be kept past disconnect or clear.
const JoyDeviceInfo* Joypads::get_info(int device) const {
    auto it = _devices.find(device);
    return it == _devices.end() ? nullptr : &it->second.info;
}

void Joypads::raw_button(int device, int button, bool pressed) {
    Device* d = _device(device);
    if (!d || button < 0 || button >= int(d->buttons.size())) return;
    // Repeated reports of the same state end here and send nothing.
    if (bool(d->buttons[size_t(button)]) == pressed) return;
    d->buttons[size_t(button)] = pressed;
    _update(device, *d);
}

void Joypads::raw_axis(int device, int axis, double value) {
    Device* d = _device(device);
    // Infinity and NaN are refused. NaN would never equal the stored value, so each report of it
    // would count as a change.
    if (!d || axis < 0 || axis >= int(d->axes.size()) || !std::isfinite(value)) return;
    value = std::clamp(value, -1.0, 1.0);
    // The first report passes even if it equals the initial 0.0, because it is what makes the axis
    // known. For a trigger bound to a whole axis, a first raw 0 has to come out as 0.5.
    if (d->axis_known[size_t(axis)] && d->axes[size_t(axis)] == value) return;
    d->axes[size_t(axis)] = value;
    d->axis_known[size_t(axis)] = 1;
    _update(device, *d);
}

void Joypads::raw_hat(int device, int hat, int mask) {
    Device* d = _device(device);
    if (!d || hat < 0 || hat >= int(d->hats.size())) return;
    // Bits above the four directions are dropped. Diagonals are sums: up and right together are 3.
    mask &= 15;
    if (d->hats[size_t(hat)] == mask) return;
    d->hats[size_t(hat)] = mask;
    _update(device, *d);
}

// Builds the complete output from the raw state instead of following single inputs, so a new
// mapping needs nothing more than another call.
void Joypads::_update(int id, Device& d) {
    std::map<int, bool> buttons;
    std::map<int, double> axes;
    auto raw_pressed = [&](int index) -> bool {
        if (index < int(d.buttons.size())) return d.buttons[size_t(index)];
        // Numbers past the real buttons address hat directions, four to a hat. With 10 buttons,
        // index 13 is slot 3: hat 0, bit 8, left. Index 14 is the up direction of hat 1.
        int hat_slot = index - int(d.buttons.size());
        int hat = hat_slot / 4;
        if (hat >= int(d.hats.size())) return false;
        return d.hats[size_t(hat)] & (1 << (hat_slot % 4));
    };
    if (!d.mapping) {
        for (int i = 0; i < int(d.buttons.size()) + 4 * int(d.hats.size()); ++i) buttons[i] = raw_pressed(i);
        for (int i = 0; i < int(d.axes.size()); ++i)
            if (d.axis_known[size_t(i)]) axes[i] = d.axes[size_t(i)];
    } else {
        for (const JoyMapping::Bind& b : d.mapping->binds()) {
            bool digital = false;  // a pressed button or hat
            bool analog = false;   // an axis that lies in the bind's half
            double t = 0;          // how far along the source range, 0 .. 1
            double v = 0;          // the axis value, inverted if asked
            if (b.source == JoyMapping::Source::AXIS) {
                // The device may have fewer axes than the mapping names; such a bind contributes
                // nothing, like one whose axis hasn't reported yet.
                if (b.index >= int(d.axes.size()) || !d.axis_known[size_t(b.index)]) continue;
                v = d.axes[size_t(b.index)];
                // Inversion comes before the half is chosen: "+a2~" with a raw -0.7 gives v = 0.7,
                // which lies in the positive half.
                if (b.invert) v = -v;
                if (b.source_half > 0) {
                    analog = v >= 0;
                    t = v;
                } else if (b.source_half < 0) {
                    analog = v <= 0;
                    t = -v;
                } else {
                    analog = true;
                    // Maps -1 .. 1 onto 0 .. 1. For a trigger target, raw -1 gives 0, raw 0 gives
                    // 0.5 and raw 1 gives 1.
                    t = (v + 1) / 2;
                }
                t = std::clamp(t, 0.0, 1.0);
            } else if (b.source == JoyMapping::Source::HAT) {
                if (b.index >= int(d.hats.size())) continue;
                digital = d.hats[size_t(b.index)] & b.hat_mask;
            } else {
                digital = raw_pressed(b.index);
            }
            bool is_axis_source = b.source == JoyMapping::Source::AXIS;
            if (!b.to_axis) {
                // A whole axis is judged by v, not t: a stick at rest has t = 0.5, and a small
                // push to 0.1 would already make t 0.55 and press the button.
                bool pressed = is_axis_source
                                   ? analog && (b.source_half != 0 ? t > AXIS_BUTTON_THRESHOLD : v > AXIS_BUTTON_THRESHOLD)
                                   : digital;
                // Inputs that share a button are or-ed, so it is released when the last of them
                // lets go.
                buttons[b.target] = buttons[b.target] || pressed;
                continue;
            }
            double lo, hi;
            target_range(b, lo, hi);
            double out;
            if (is_axis_source) {
                if (!analog) {
                    // An axis in its other half counts as 0, but try_emplace leaves a value that
                    // an earlier bind gave this target.
                    axes.try_emplace(b.target, 0.0);
                    continue;
                }
                out = lo + t * (hi - lo);
            } else {
                // A released button means 0, not `lo`, which for a whole stick would be -1.
                out = digital ? hi : 0.0;
            }
            // Several inputs on one axis (two buttons for its two halves): the strongest wins.
            auto [it, added] = axes.try_emplace(b.target, out);
            // On a tie the earlier bind stays: with both halves pressed, -1 and 1 are equally
            // strong and the one first in the line wins.
            if (!added && std::abs(out) > std::abs(it->second)) it->second = out;
        }
    }

    // Report what changed: buttons first, then axes, each in index order.
    std::vector<Ref<InputEvent>> events;
    // Releases go out before presses, so a held input that a new mapping moves from button 0 to
    // button 1 lets go of 0 first.
    for (auto& [index, was] : d.out_buttons) {
        auto it = buttons.find(index);
        bool now = it != buttons.end() && it->second;
        if (was && !now) events.push_back(InputEventJoypadButton::make(index, false, id));
    }
    for (const auto& [index, now] : buttons) {
        auto it = d.out_buttons.find(index);
        bool was = it != d.out_buttons.end() && it->second;
        if (now && !was) events.push_back(InputEventJoypadButton::make(index, true, id));
    }
    // Collected in a map so that axes that dropped out of the output and axes that changed come
    // out in one index order.
    std::map<int, Ref<InputEvent>> axis_events;
    for (const auto& [index, was] : d.out_axes)
        if (was != 0.0 && !axes.count(index)) axis_events[index] = InputEventJoypadMotion::make(index, 0.0, id);
    for (const auto& [index, now] : axes) {
        auto it = d.out_axes.find(index);
        double was = it == d.out_axes.end() ? 0.0 : it->second;
        if (now != was) axis_events[index] = InputEventJoypadMotion::make(index, now, id);
    }
    for (auto& [index, e] : axis_events) events.push_back(e);
    // Stored before the sink is called, so raw input fed from inside it is compared with this
    // state and doesn't report the same change twice. `d` isn't used after this, as the sink may
    // disconnect the device.
    d.out_buttons = std::move(buttons);
    d.out_axes = std::move(axes);
    if (!_events) return;
    for (const auto& e : events) _events(e);
}

void Joypads::_remap_guid(const std::string& guid) {
    // The numbers are gathered first because _update calls the event sink, which may connect or
    // disconnect devices while a loop over _devices would be running. For the same reason each
    // device is looked up again below.
    std::vector<int> ids;
    for (const auto& [id, d] : _devices)
        if (d.info.guid == guid) ids.push_back(id);
    for (int id : ids) {
        Device* d = _device(id);
        if (!d) continue;
        const JoyMapping* m = _effective(guid);
        if (m) d->mapping = *m;
        else d->mapping.reset();
        _update(id, *d);
    }
}

Error Joypads::add_mapping(std::string_view line, bool update_existing, std::string* error) {
    JoyMapping m;
    std::string why;
    Error err = JoyMapping::parse(line, m, why);
    if (!ok(err)) {
        log_debug(cat("Joypads: mapping refused: ", why));
        if (error) *error = why;
        return err;
    }
    // A mapping removed by remove_mapping is not in effect, so a line for its GUID is added even
    // when update_existing is false.
    if (!update_existing && _effective(m.guid())) return Error::OK;
    // Copied before the move, which would leave m.guid() unusable as a key.
    std::string guid = m.guid();
    _overrides[guid] = std::move(m);
    _remap_guid(guid);
    return Error::OK;
}

void Joypads::remove_mapping(std::string_view guid) {
    std::string g;
    if (!normalize_joy_guid(guid, g)) {
        log_debug(cat("Joypads: \"", guid, "\" is not a controller GUID"));
        return;
    }
    // The empty entry stays in the table, so the GUID is still raw if a device brings a built-in
    // mapping later.
    _overrides[g] = std::nullopt;
    _remap_guid(g);
}

void Joypads::restore_mapping(std::string_view guid) {
    std::string g;
    if (!normalize_joy_guid(guid, g)) return;
    // Drops an added mapping as well as a removal mark. Without a built-in mapping the devices
    // turn raw.
    _overrides.erase(g);
    _remap_guid(g);
}

void Joypads::set_builtin_mapping(std::string_view line) {
    JoyMapping m;
    std::string why;
    if (!ok(JoyMapping::parse(line, m, why))) {
        log_debug(cat("Joypads: built-in mapping refused: ", why));
        return;
    }
    std::string guid = m.guid();
    _builtin[guid] = std::move(m);
    // An override for the GUID still wins, in which case the output is unchanged and no event goes
    // out.
    _remap_guid(guid);
}

bool Joypads::has_mapping(std::string_view guid) const {
    std::string g;
    return normalize_joy_guid(guid, g) && _effective(g) != nullptr;
}

std::string Joypads::get_mapping(std::string_view guid) const {
    std::string g;
    if (!normalize_joy_guid(guid, g)) return "";
    const JoyMapping* m = _effective(g);
    return m ? m->text() : "";
}

// Asks the device's own copy rather than the tables.
bool Joypads::is_mapped(int device) const {
    auto it = _devices.find(device);
    return it != _devices.end() && it->second.mapping.has_value();
}

// The sinks stay set, and numbering starts at 0 again with the next device.
void Joypads::clear() {
    _devices.clear();
    _builtin.clear();
    _overrides.clear();
}

} // namespace eng
