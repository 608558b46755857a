#include "stages/wasm/wasm_load.hpp"

#include <cstring>
#include <utility>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/io/file_access.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/texture_rect.hpp"

namespace qv {

namespace {

// Units of work a call may spend (one per function entry or loop turn). A frame of a real game
// is about a loop turn a pixel plus its calls, well under a million; five million still ends an
// endless step within about half a second on the interpreter.
constexpr uint32_t STEP_BUDGET = 5'000'000;
constexpr uint32_t EVENT_BUDGET = 1'000'000;
// `main` sets the whole game up, once; an endless one is stopped within a few seconds.
constexpr uint32_t MAIN_BUDGET = 50'000'000;

struct Export {
    const char* name;
    int params;
};
constexpr Export EXPORTS[] = {{"main", 2}, {"doom_loop_step", 0}, {"add_browser_event", 2}};

constexpr int EVENT_PRESS = 0;
constexpr int EVENT_RELEASE = 1;

constexpr const char* MESSAGE_LOAD_FAILED = "The game could not be loaded.";
constexpr const char* MESSAGE_TRAPPED = "The game stopped after an error.";
constexpr const char* MESSAGE_OUT_OF_BUDGET = "The game stopped: it stopped answering.";

} // namespace

const std::vector<WasmLoad::KeyCode>& WasmLoad::key_codes() {
    static const std::vector<KeyCode> table = {
        {"attack", 157},   {"ui_accept", 13}, {"quickmenu", 32}, {"ui_select", 9},
        {"circuit", 16},   {"ui_start", 27},  {"backdash", 184}, {"ui_left", 172},
        {"ui_right", 174}, {"ui_up", 173},    {"ui_down", 175},
    };
    return table;
}

void WasmLoad::bind_members(eng::ClassBinder<WasmLoad>& b) {
    b.property("wasm_path", &WasmLoad::wasm_path);
    b.method("is_running", &WasmLoad::is_running);
}

WasmLoad::WasmLoad() : _held(key_codes().size(), false) {}

WasmLoad::~WasmLoad() = default;

void WasmLoad::_ready() {
    _image = eng::Ref<eng::Image>::make();
    _image->create(SCREEN_WIDTH, SCREEN_HEIGHT);
    _texture = eng::Ref<eng::Texture>::make();
    _texture->set_image(_image);
    if (auto* rect = get_node_as<eng::TextureRect>("TextureRect")) rect->set_texture(_texture);
    for (const char* name : {"LblMessage", "StoppedScreen"})
        if (auto* item = get_node_as<eng::CanvasItem>(name)) item->hide();
    if (wasm_path.empty()) return; // started by start_module
    std::vector<uint8_t> bytes;
    const eng::Error e = eng::read_file(wasm_path, bytes);
    if (e != eng::Error::OK) {
        _stop(MESSAGE_LOAD_FAILED, eng::cat("cannot read \"", wasm_path, "\" (", eng::error_name(e), ")"));
        return;
    }
    start_module(bytes);
}

void WasmLoad::start_module(const std::vector<uint8_t>& bytes) {
    if (_state != State::IDLE) return;
    eng::WasmLoadOptions options;
    options.memory_pages = MEMORY_PAGES;
    options.start_budget = MAIN_BUDGET;
    std::string why;
    if (!_runtime.load(bytes.data(), bytes.size(), _imports(), options, why)) {
        _stop(MESSAGE_LOAD_FAILED, why);
        return;
    }
    for (const auto& [name, params] : EXPORTS) {
        if (_runtime.export_params(name) != params) {
            _stop(MESSAGE_LOAD_FAILED, eng::cat("the module exports no function ", name, " taking ", params, " arguments"));
            return;
        }
    }
    _state = State::RUNNING;
    if (!_call("main", {0, 0}, MAIN_BUDGET)) return;
    if (auto* music = get_node_as<eng::MidiPlayer>("MidiPlayer")) music->play();
}

void WasmLoad::_process(double) {
    if (_state == State::RUNNING) _call("doom_loop_step", {}, STEP_BUDGET);
}

void WasmLoad::_input(const eng::Ref<eng::InputEvent>& event) {
    if (_state != State::RUNNING || !event || event->is_echo()) return;
    const eng::InputMap& map = eng::InputMap::get();
    const auto& table = key_codes();
    std::vector<std::pair<size_t, bool>> matches; // table index, pressed
    for (size_t i = 0; i < table.size(); ++i) {
        const eng::ActionMatch m = map.event_get_action_status(*event, table[i].action);
        if (m.matched) matches.emplace_back(i, m.pressed);
    }
    for (const auto& [i, pressed] : matches) {
        if (pressed && !_held[i] && std::strcmp(table[i].action, "attack") == 0) {
            if (auto* pistol = get_node_as<eng::AudioStreamPlayer>("AudioShootPistol")) pistol->play();
        }
    }
    // An event of two actions of the table is left out whole: the module would read it as two
    // keys. Nothing is marked handled, so the loader's close chord sees every event.
    if (matches.size() != 1) return;
    const auto [i, pressed] = matches.front();
    // Only changes go to the module: a stick that keeps reporting while held is one press.
    if (pressed == _held[i]) return;
    _held[i] = pressed;
    _call("add_browser_event", {pressed ? EVENT_PRESS : EVENT_RELEASE, table[i].code}, EVENT_BUDGET);
}

std::vector<eng::WasmImport> WasmLoad::_imports() {
    // Text the module writes is read (its range checked) and dropped.
    auto drop_text = [](eng::WasmHostCall& call) { call.bytes(call.arg_u32(0), call.arg_u32(1)); };
    return {
        {"js", "js_console_log", 2, false, drop_text},
        {"js", "js_stdout", 2, false, drop_text},
        {"js", "js_stderr", 2, false, drop_text},
        {"js", "js_draw_screen", 1, false, [this](eng::WasmHostCall& call) { _draw_screen(call); }},
        {"js", "js_milliseconds_since_start", 0, true,
         [](eng::WasmHostCall& call) { call.set_result(int32_t(uint32_t(eng::clock().ticks_msec()))); }},
    };
}

void WasmLoad::_draw_screen(eng::WasmHostCall& call) {
    const uint8_t* pixels = call.bytes(call.arg_u32(0), FRAME_BYTES);
    if (!pixels || !_image) return;
    _frame.resize(FRAME_BYTES);
    std::memcpy(_frame.data(), pixels, FRAME_BYTES);
    _image->exchange_data(SCREEN_WIDTH, SCREEN_HEIGHT, _frame);
    _texture->set_image(_image);
}

bool WasmLoad::_call(const char* name, const std::vector<int32_t>& args, uint32_t budget) {
    ++_export_calls;
    const eng::WasmCallResult r = _runtime.call(name, args, budget);
    if (r.ok()) return true;
    _stop(r.status == eng::WasmCallStatus::OUT_OF_BUDGET ? MESSAGE_OUT_OF_BUDGET : MESSAGE_TRAPPED,
          eng::cat(name, ": ", r.message));
    return false;
}

void WasmLoad::_stop(const std::string& message, const std::string& why) {
    eng::log_debug(eng::cat("WasmLoad: the module stopped: ", why));
    _state = State::STOPPED;
    _stop_message = message;
    _runtime.unload();
    if (auto* music = get_node_as<eng::MidiPlayer>("MidiPlayer")) music->stop();
    if (auto* label = get_node_as<eng::Label>("LblMessage")) {
        label->set_text(message);
        label->show();
    }
    if (auto* screen = get_node_as<eng::CanvasItem>("StoppedScreen")) screen->show();
}

ENG_REGISTER_SCRIPT(WasmLoad, "stages/wasm/wasm_load");

} // namespace qv
