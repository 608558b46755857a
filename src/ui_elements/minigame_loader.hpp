#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// The arcade machine's overlay: runs the player's own WebAssembly game when its file is exactly
// the one this build expects, else the built-in shooter, inside its viewport; shows the control
// hints and a help menu, and leaves on the close chord.
class MinigameLoader : public eng::Control {
    ENG_CLASS(MinigameLoader, eng::Control)
public:
    static constexpr const char* WASM_GAME = "stages/wasm/wasm_load";
    static constexpr const char* BUILTIN_GAME = "stages/doomclone/main";
    // Bigger than any game the host could run in its memory; refused before it is read.
    static constexpr size_t MAX_MODULE_BYTES = size_t(64) << 20;

    std::string wasm_path;
    // SHA-256 of the one module this build runs, 64 hex digits; empty runs none.
    std::string expected_digest;

    static void bind_members(eng::ClassBinder<MinigameLoader>& b);
    MinigameLoader();

    void _ready() override;
    void _process(double delta) override;

    // The game in the viewport (null before ready).
    eng::Node* get_game() const;
    bool is_running_module() const { return _running_module; }

    void _on_BtnHelp_pressed();
    void _on_BtnCloseGame_pressed();

private:
    // The module's bytes when every test passes: the file exists, the build is a "pc" one, and
    // the bytes read once hash to the expected digest.
    bool _read_accepted_module(std::vector<uint8_t>& bytes) const;
    bool _start_module(const std::vector<uint8_t>& bytes);
    void _start_builtin();
    void _toggle_help();
    void _close();
    eng::Node* _viewport() const;

    eng::ObjectRef<eng::Node> _game;
    bool _running_module = false;
    bool _closed = false;
};

} // namespace qv
