/*
 * Brings the game up in a fixed order and then hands over to the first real scene. _ready only
 * launches _start, a coroutine that waits for the settings check before it sets up gamepads and
 * mods. _enter_first_scene then picks the splash screen or the room named in first_scene.
 */
#include "src/scripts/start_up.hpp"

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/classes/mod_data.hpp"
#include "src/classes/mod_loader.hpp"

namespace qv {

// Both controls are built in code and start hidden; _start shows them when the settings have not
// been set up before.
StartUp::StartUp() : _mod_loader(std::make_unique<ModLoader>()) {
    LblNewFile = new eng::Label();
    LblNewFile->set_name("LblNewFile");
    LblNewFile->set_visible(false);
    add_child(LblNewFile);
    CtrlLoading = new eng::Control();
    CtrlLoading->set_name("CtrlLoading");
    CtrlLoading->set_visible(false);
    add_child(CtrlLoading);
}

// Defined here because the header only declares ModLoader, and unique_ptr needs the complete type
// to delete it.
StartUp::~StartUp() = default;

void StartUp::bind_members(eng::ClassBinder<StartUp>& b) { b.property("first_scene", &StartUp::first_scene); }

std::string StartUp::splash_scene() { return Features::check("switch") ? SWITCH_SPLASH_SCENE : SPLASH_SCENE; }

void StartUp::_ready() { _start(); }

// From here on get_mod_loader returns null, so callers have to test it.
void StartUp::_exit_tree() { _mod_loader.reset(); }

eng::Task StartUp::_start() {
    // Writes that a crash cut short left their temporary files; the files themselves are whole.
    for (const char* folder : {"user://", Savedata::SAVE_DIR}) eng::remove_write_leftovers(folder);
    if (Config* config = Config::singleton()) {
        config->init_config();
        // Read before check_file, which writes the settings back and could change the answer.
        const bool first_run = !config->is_initial_config_done();
        LblNewFile->set_visible(first_run);
        CtrlLoading->set_visible(first_run);
        // file_is_ok is the task's last word before it writes the file back.
        eng::Task check = config->check_file();
        co_await check;
        LblNewFile->set_visible(false);
    }
    if (Gamepad* pad = Gamepad::singleton()) pad->init_gamepad_conf();
    if (_mod_loader) _mod_loader->load_mods();
    if (!Features::check("debug")) eng::Input::get().set_mouse_mode(eng::MouseMode::HIDDEN);
    eng::Ref<ModData> hooks(new ModData());
    hooks->init_content();
    // Comes last, so mods are loaded and init_content has run before another scene is built.
    _enter_first_scene();
}

void StartUp::_enter_first_scene() {
    if (first_scene.empty()) {
        if (SceneChanger* changer = SceneChanger::singleton()) changer->change_scene(splash_scene());
        return;
    }
    eng::Ref<eng::PackedScene> room;
    std::string why;
    eng::Node* node = nullptr;
    if (eng::ResourceLoader::load_scene(first_scene, room, true, &why) == eng::Error::OK) node = room->instance();
    if (!node) {
        // A scene can load and still give no node, which leaves why empty; the colon is added only
        // when there is a reason to print.
        eng::log_error(eng::cat("start-up: cannot start in ", first_scene, why.empty() ? "" : ": ", why));
        return;
    }
    get_tree()->change_scene_to(node);
}

ENG_REGISTER_CLASS(StartUp);

} // namespace qv
