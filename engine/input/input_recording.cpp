#include "engine/input/input_recording.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

namespace {

constexpr uint64_t MAX_FRAMES = uint64_t(1) << 40;

bool read_whole(const Value& v, uint64_t& out, uint64_t max) {
    if (!v.is_num()) return false;
    double r = v.to_real();
    if (!std::isfinite(r) || r < 0 || r != std::floor(r) || r > double(max)) return false;
    out = v.type() == ValueType::INT ? uint64_t(v.to_int()) : uint64_t(r);
    return true;
}

Ref<InputEvent> with_device(const Ref<InputEvent>& e, int device) {
    if (e->get_device() == device) return e;
    Ref<InputEvent> c = e->copy();
    c->set_device(device);
    return c;
}

} // namespace

// ---------------------------------------------------------------- the file

std::string InputRecording::to_text() const {
    std::string out = cat("{\n  \"format\": \"", FORMAT, "\",\n  \"version\": ", VERSION, ",\n  \"frames\": ", frames,
                          ",\n  \"entries\": [");
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        Dictionary d;
        d["frame"] = int64_t(e.frame);
        switch (e.kind) {
        case Entry::Kind::EVENT:
            d["event"] = e.event ? event_to_value(*e.event) : Dictionary();
            break;
        case Entry::Kind::JOY_CONNECTED:
            d["joy_connected"] = Dictionary{{"device", e.device}, {"name", e.name}, {"guid", e.guid}};
            break;
        case Entry::Kind::JOY_DISCONNECTED:
            d["joy_disconnected"] = e.device;
            break;
        }
        out += i ? ",\n    " : "\n    ";
        out += to_json(d);
    }
    out += entries.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

Error InputRecording::from_text(std::string_view text, InputRecording& out, std::string& error) {
    Value root;
    JsonError json_error;
    JsonOptions options;
    options.integers_as_int = true;
    if (!ok(parse_json(text, root, &json_error, options))) {
        error = cat("not JSON (line ", json_error.line, ", column ", json_error.column, ": ", json_error.message, ")");
        return Error::ERR_FILE_UNRECOGNIZED;
    }
    const Dictionary* d = root.as_dictionary();
    if (!d || d->get("format").to_string() != FORMAT || !d->get("format").is_string()) {
        error = cat("not an input recording (no \"format\": \"", FORMAT, "\")");
        return Error::ERR_FILE_UNRECOGNIZED;
    }
    uint64_t version = 0;
    if (!read_whole(d->get("version"), version, 1u << 30) || version < 1) {
        error = "\"version\" must be a whole number from 1";
        return Error::ERR_FILE_CORRUPT;
    }
    if (version > uint64_t(VERSION)) {
        error = cat("made by a newer build (version ", version, "; this one reads ", VERSION, ")");
        return Error::ERR_FILE_UNRECOGNIZED;
    }
    for (const auto& [key, value] : *d) {
        std::string k = key.to_string();
        if (k != "format" && k != "version" && k != "frames" && k != "entries") {
            error = cat("unknown field \"", k, "\"");
            return Error::ERR_FILE_CORRUPT;
        }
    }
    InputRecording rec;
    if (!read_whole(d->get("frames"), rec.frames, MAX_FRAMES)) {
        error = "\"frames\" must be a whole number of frames";
        return Error::ERR_FILE_CORRUPT;
    }
    const Value* entries_value = d->find("entries");
    const Array* entries = entries_value ? entries_value->as_array() : nullptr;
    if (!entries) {
        error = "\"entries\" must be a list";
        return Error::ERR_FILE_CORRUPT;
    }
    uint64_t last = 0;
    for (size_t i = 0; i < entries->size(); ++i) {
        auto fail = [&](const std::string& why) {
            error = cat("entry ", i, ": ", why);
            return Error::ERR_FILE_CORRUPT;
        };
        const Dictionary* e = (*entries)[i].as_dictionary();
        if (!e) return fail("must be an object");
        Entry entry;
        if (!read_whole(e->get("frame"), entry.frame, MAX_FRAMES)) return fail("\"frame\" must be a whole number");
        if (entry.frame < last) return fail(cat("frame ", entry.frame, " comes after frame ", last));
        if (entry.frame >= rec.frames) return fail(cat("frame ", entry.frame, " is past the end (", rec.frames, " frames)"));
        last = entry.frame;
        int kinds = 0;
        for (const auto& [key, value] : *e) {
            std::string k = key.to_string();
            if (k == "frame") continue;
            ++kinds;
            if (k == "event") {
                std::string why;
                entry.kind = Entry::Kind::EVENT;
                entry.event = event_from_value(value, why);
                if (!entry.event) return fail(why);
            } else if (k == "joy_connected") {
                const Dictionary* c = value.as_dictionary();
                uint64_t device = 0;
                if (!c || c->size() != 3 || !read_whole(c->get("device"), device, 1u << 16) ||
                    !c->get("name").is_string() || !c->get("guid").is_string())
                    return fail("\"joy_connected\" needs exactly a \"device\", a \"name\" and a \"guid\"");
                entry.kind = Entry::Kind::JOY_CONNECTED;
                entry.device = int(device);
                entry.name = c->get("name").to_string();
                entry.guid = c->get("guid").to_string();
            } else if (k == "joy_disconnected") {
                uint64_t device = 0;
                if (!read_whole(value, device, 1u << 16)) return fail("\"joy_disconnected\" must be a device number");
                entry.kind = Entry::Kind::JOY_DISCONNECTED;
                entry.device = int(device);
            } else {
                return fail(cat("unknown field \"", k, "\""));
            }
        }
        if (kinds != 1) return fail("needs exactly one of \"event\", \"joy_connected\" and \"joy_disconnected\"");
        rec.entries.push_back(std::move(entry));
    }
    out = std::move(rec);
    return Error::OK;
}

Error InputRecording::save(std::string_view path) const {
    Error err = write_file_atomic(path, to_text());
    if (!ok(err)) log_error(cat(path, ": cannot write the input recording: ", error_name(err)));
    return err;
}

Error InputRecording::load(std::string_view path, InputRecording& out, std::string* error) {
    std::string text, why;
    Error err = read_file_text(path, text);
    if (!ok(err)) {
        why = cat("cannot read it: ", error_name(err));
    } else {
        err = from_text(text, out, why);
    }
    if (ok(err)) return err;
    std::string message = cat(path, ": ", why);
    log_debug(message);
    if (error) *error = message;
    return err;
}

// ---------------------------------------------------------------- recorder

InputRecorder::InputRecorder(SceneTree& tree) : _tree(tree), _start(tree.get_frame()) {
    _listener = Input::get().add_device_listener(
        [this](const Ref<InputEvent>& e) {
            InputRecording::Entry entry;
            entry.frame = _now();
            entry.event = e->copy();
            _recording.entries.push_back(std::move(entry));
        },
        [this](int device, bool connected) {
            InputRecording::Entry entry;
            entry.frame = _now();
            entry.device = device;
            if (connected) {
                entry.kind = InputRecording::Entry::Kind::JOY_CONNECTED;
                entry.name = Input::get().get_joy_name(device);
                entry.guid = Input::get().get_joy_guid(device);
            } else {
                entry.kind = InputRecording::Entry::Kind::JOY_DISCONNECTED;
            }
            _recording.entries.push_back(std::move(entry));
        });
}

InputRecorder::~InputRecorder() { stop(); }

void InputRecorder::stop() {
    if (!_listener) return;
    _recording.frames = _now();
    Input::get().remove_device_listener(_listener);
    _listener = 0;
}

uint64_t InputRecorder::_now() const { return _tree.get_frame() - _start; }

InputRecording InputRecorder::get_recording() const {
    InputRecording r = _recording;
    if (_listener) r.frames = _now();
    // An entry on the last frame still needs that frame to run.
    if (!r.entries.empty() && r.frames <= r.entries.back().frame) r.frames = r.entries.back().frame + 1;
    return r;
}

// ---------------------------------------------------------------- player

InputPlayer::InputPlayer(SceneTree& tree, InputRecording recording)
    : _tree(tree), _recording(std::move(recording)), _start(tree.get_frame()) {}

void InputPlayer::feed() {
    uint64_t now = _tree.get_frame() - _start;
    Input& input = Input::get();
    while (_next < _recording.entries.size() && _recording.entries[_next].frame <= now) {
        const InputRecording::Entry& e = _recording.entries[_next++];
        switch (e.kind) {
        case InputRecording::Entry::Kind::EVENT: {
            // Joypad events follow their pad to whatever number it got this time.
            bool joypad = dynamic_cast<const InputEventJoypadButton*>(e.event.get()) ||
                          dynamic_cast<const InputEventJoypadMotion*>(e.event.get());
            auto it = joypad ? _devices.find(e.event->get_device()) : _devices.end();
            input.push_device_event(it == _devices.end() ? e.event : with_device(e.event, it->second));
            break;
        }
        case InputRecording::Entry::Kind::JOY_CONNECTED: {
            JoyDeviceInfo info;
            info.name = e.name;
            info.guid = e.guid;
            _devices[e.device] = input.joypads().connect(info);
            break;
        }
        case InputRecording::Entry::Kind::JOY_DISCONNECTED: {
            auto it = _devices.find(e.device);
            input.joypads().disconnect(it == _devices.end() ? e.device : it->second);
            break;
        }
        }
    }
}

void InputPlayer::play_to_end() {
    while (!is_done() && !_tree.is_quit_requested()) {
        feed();
        _tree.step_frame();
    }
}

bool InputPlayer::is_done() const { return _tree.get_frame() - _start >= _recording.frames; }

} // namespace eng
