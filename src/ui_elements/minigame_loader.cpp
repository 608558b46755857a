/*
 * Chooses which game fills the overlay's viewport and runs the overlay until it closes. _ready
 * tries the player's module first: _read_accepted_module loads and checks the bytes, and
 * _start_module hands those same bytes to a host node. If either step fails, _start_builtin runs
 * instead. From then on _process watches two button chords, one for the help menu and one for
 * closing, and the on-screen buttons lead to the same two methods. _closed makes closing final.
 */
#include "src/ui_elements/minigame_loader.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/achievments.hpp"
#include "src/classes/mod_loader.hpp"
#include "stages/wasm/wasm_load.hpp"

#ifndef QV_MINIGAME_SHA256
// Used when the build defines no digest of its own; the constructor copies the value into
// expected_digest.
#define QV_MINIGAME_SHA256 ""
#endif

namespace qv {

namespace {

constexpr const char* ACH_EXTERNAL_GAME = "ach14";

// Pressed now while the other one is held, in either order.
bool chord_pressed(const char* a, const char* b) {
    // Fires on the frame that completes the pair: with a held, pressing b counts, and so does
    // pressing both in one frame. Holding them on doesn't repeat it.
    const eng::Input& input = eng::Input::get();
    return (input.is_action_just_pressed(a) && input.is_action_pressed(b)) ||
           (input.is_action_just_pressed(b) && input.is_action_pressed(a));
}

// A null node, or one that isn't a CanvasItem, is skipped, so _ready can pass its lookups straight
// in.
void set_shown(eng::Node* node, bool shown) {
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) item->set_visible(shown);
}

} // namespace

void MinigameLoader::bind_members(eng::ClassBinder<MinigameLoader>& b) {
    b.property("wasm_path", &MinigameLoader::wasm_path);
    b.property("expected_digest", &MinigameLoader::expected_digest);
    b.method("is_running_module", &MinigameLoader::is_running_module);
    b.method("_on_BtnHelp_pressed", &MinigameLoader::_on_BtnHelp_pressed);
    b.method("_on_BtnCloseGame_pressed", &MinigameLoader::_on_BtnCloseGame_pressed);
    b.signal("minigame_exited");
}

MinigameLoader::MinigameLoader()
    : wasm_path(eng::cat(eng::OS::get().get_documents_dir(), "/", ModLoader::MODS_FOLDER_NAME, "/doom.wasm")),
      expected_digest(QV_MINIGAME_SHA256) {}

eng::Node* MinigameLoader::_viewport() const { return get_node_or_null("ViewportContainer/Viewport"); }

eng::Node* MinigameLoader::get_game() const { return _game.get(); }

void MinigameLoader::_ready() {
    // The platform's own tag: a phone shows the touch hints even where the console rule differs.
    const bool mobile = eng::OS::get().has_feature("mobile");
    set_shown(get_node_or_null("HBoxContainer"), !mobile);
    set_shown(get_node_or_null("HBoxContainer2"), mobile);
    set_shown(get_node_or_null("ControlMenu/MarginContainer/VBoxContainer/HBoxContainer4"), !mobile);
    set_shown(get_node_or_null("ControlMenu"), false);

    std::vector<uint8_t> bytes;
    if (_read_accepted_module(bytes)) {
        set_shown(get_node_or_null("ControlMenu/MarginContainer/VBoxContainer/HBoxContainer5"), true);
        // Granted for an accepted file, before the start is tried, so a module that then fails to
        // start still earns it.
        if (Achievments* ach = Achievments::singleton()) ach->obtain_ach(ACH_EXTERNAL_GAME);
        if (_start_module(bytes)) return;
    }
    // Reached also when an accepted module didn't start, so this takes back the row shown above.
    set_shown(get_node_or_null("ControlMenu/MarginContainer/VBoxContainer/HBoxContainer5"), false);
    _start_builtin();
}

bool MinigameLoader::_read_accepted_module(std::vector<uint8_t>& bytes) const {
    // The cheap tests come first, so the file is read and hashed only where a module could run. On
    // false, bytes may still hold what was read, so callers must go by the return value.
    if (!eng::file_exists(wasm_path)) return false;
    if (!eng::OS::get().has_feature("pc")) return false;
    if (expected_digest.empty()) return false;
    // Read once: what is hashed is what runs, whatever happens to the file afterwards.
    const eng::Error e = eng::read_file(wasm_path, bytes, MAX_MODULE_BYTES);
    if (e != eng::Error::OK) {
        eng::log_debug(eng::cat("minigame: cannot read \"", wasm_path, "\" (", eng::error_name(e), ")"));
        return false;
    }
    std::string expected = expected_digest;
    // The hashes are compared as text, so a digest written in capitals has to be lowered first.
    // The unsigned char parameter matters because tolower is undefined for negative values.
    std::transform(expected.begin(), expected.end(), expected.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (eng::sha256_hex(bytes) != expected) {
        eng::log_debug(eng::cat("minigame: \"", wasm_path, "\" is not the expected module"));
        return false;
    }
    return true;
}

bool MinigameLoader::_start_module(const std::vector<uint8_t>& bytes) {
    eng::Node* viewport = _viewport();
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(WASM_GAME);
    auto* host = scene ? dynamic_cast<WasmLoad*>(scene->instance()) : nullptr;
    if (!viewport || !host) {
        eng::log_debug("minigame: the WebAssembly host could not be created");
        // Not yet in the tree, so no parent would free it.
        if (host) host->free();
        return false;
    }
    // The host gets the hashed bytes, never the path: it must not read the file again.
    viewport->add_child(host);
    host->start_module(bytes);
    // Success is asked for separately, because nothing is taken from the start_module call itself.
    if (!host->is_running()) {
        eng::log_debug("minigame: the module did not start; the built-in game runs instead");
        // Freed at once and not queued, so the failed host is gone before _start_builtin adds its
        // game to the same viewport.
        host->free();
        return false;
    }
    // The host's display is 640 x 400: fit it into the view, centred.
    const eng::Vector2 view_size = get_size();
    // The smaller ratio keeps the whole picture in view. In a 1280 x 720 view the ratios are 2 and
    // 1.8, so the scale is 1.8, the picture is 1152 x 720, and it sits at x = (1280 - 1152) / 2 =
    // 64, y = 0.
    const double scale = std::min(view_size.x / WasmLoad::SCREEN_WIDTH, view_size.y / WasmLoad::SCREEN_HEIGHT);
    host->set_scale(eng::Vector2(scale, scale));
    host->set_position(eng::Vector2((view_size.x - WasmLoad::SCREEN_WIDTH * scale) / 2,
                                    (view_size.y - WasmLoad::SCREEN_HEIGHT * scale) / 2));
    // Recorded only once the module runs, so a failed attempt leaves both fields as they were for
    // the built-in game.
    _game = host;
    _running_module = true;
    return true;
}

void MinigameLoader::_start_builtin() {
    eng::Node* viewport = _viewport();
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(BUILTIN_GAME);
    eng::Node* game = scene ? scene->instance() : nullptr;
    if (!viewport || !game) {
        // With no game the overlay stays open and empty; the chords and buttons don't depend on
        // _game, so the player can still leave.
        eng::log_error(eng::cat("minigame: cannot start ", BUILTIN_GAME));
        if (game) game->free();
        return;
    }
    viewport->add_child(game);
    _game = game;
    _running_module = false;
}

void MinigameLoader::_process(double) {
    // queue_free takes effect later, so a frame may still come after closing; it must not act on
    // the chords.
    if (_closed) return;
    if (chord_pressed("ui_start", "ui_select")) _toggle_help();
    if (chord_pressed("ui_accept", "ui_cancel")) _close();
}

void MinigameLoader::_toggle_help() {
    if (auto* menu = get_node_as<eng::CanvasItem>("ControlMenu")) menu->set_visible(!menu->is_visible());
}

void MinigameLoader::_close() {
    if (_closed) return;
    // Set before the signal, so a handler that closes again, or a button and a chord in the same
    // frame, can't emit it twice. The node is queued for freeing after the emit, so handlers still
    // find it alive.
    _closed = true;
    emit_signal("minigame_exited");
    queue_free();
}

void MinigameLoader::_on_BtnHelp_pressed() { _toggle_help(); }

void MinigameLoader::_on_BtnCloseGame_pressed() { _close(); }

ENG_REGISTER_SCRIPT(MinigameLoader, "src/ui_elements/minigame_loader");

} // namespace qv
