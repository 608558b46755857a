#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/image.hpp"
#include "engine/platform/wasm_runtime.hpp"
#include "engine/scene/texture.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Runs a player-supplied WebAssembly game in a 640 x 400 display: the module draws into its
// memory and hands frames over, reads the time, and gets key events made from the game's
// actions. A module that fails to load, traps or spends its budget is stopped for good with a
// short message in the display; the host around it keeps running.
class WasmLoad : public eng::Control {
    ENG_CLASS(WasmLoad, eng::Control)
public:
    static constexpr int SCREEN_WIDTH = 640;
    static constexpr int SCREEN_HEIGHT = 400;
    static constexpr uint64_t FRAME_BYTES = uint64_t(SCREEN_WIDTH) * SCREEN_HEIGHT * 4;
    static constexpr uint32_t MEMORY_PAGES = 108;

    enum class State { IDLE, RUNNING, STOPPED };

    std::string wasm_path;

    static void bind_members(eng::ClassBinder<WasmLoad>& b);
    WasmLoad();
    ~WasmLoad() override;

    void _ready() override;
    void _process(double delta) override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;

    // Loads a module from bytes and starts it; what _ready does with the file at `wasm_path`.
    void start_module(const std::vector<uint8_t>& bytes);

    State get_state() const { return _state; }
    bool is_running() const { return _state == State::RUNNING; }
    // What the display says once the module has stopped ("" while it runs).
    const std::string& get_stop_message() const { return _stop_message; }
    const eng::Ref<eng::Image>& get_screen_image() const { return _image; }
    const eng::Ref<eng::Texture>& get_screen_texture() const { return _texture; }
    // Every call made into the module, `main` included.
    int get_export_calls() const { return _export_calls; }
    // The running module, for tests that read what it recorded; null once stopped.
    eng::WasmInstance* get_runtime() { return is_running() ? &_runtime : nullptr; }

    // The key code of each action, in the order an event is matched against them.
    struct KeyCode {
        const char* action;
        int code;
    };
    static const std::vector<KeyCode>& key_codes();

private:
    std::vector<eng::WasmImport> _imports();
    bool _call(const char* name, const std::vector<int32_t>& args, uint32_t budget);
    void _stop(const std::string& message, const std::string& why);
    void _draw_screen(eng::WasmHostCall& call);

    eng::WasmInstance _runtime;
    State _state = State::IDLE;
    std::string _stop_message;
    eng::Ref<eng::Image> _image;
    eng::Ref<eng::Texture> _texture;
    std::vector<uint8_t> _frame; // the image's next pixels, swapped in whole
    std::vector<bool> _held;     // per key code: what the module was last told
    int _export_calls = 0;
};

} // namespace qv
