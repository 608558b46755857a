#pragma once

#include <string>

#include "engine/core/object_id.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/scene/canvas_layer.hpp"

namespace eng {
class SceneTree;
class Button;
class CheckBox;
class Control;
class InputEvent;
class LineEdit;
class NativeFileDialog;
class TouchScreenButton;
} // namespace eng

namespace qv {

class FPSMonitor;

// Developer tools of debug builds: a menu of cheats, scene jumps and displays, and a one-line
// console. The class does not exist as far as a release build is concerned: create() gives null
// there, and every operation checks the build tag again so that a stray instance does nothing.
class DebugMenu : public eng::CanvasLayer {
    ENG_CLASS(DebugMenu, eng::CanvasLayer)
public:
    static constexpr const char* SCENE = "src/autoload/debug_menu";
    static constexpr const char* EXPLORER_DIR = "stages/vask/";
    static constexpr const char* DEBUG_LABEL_GROUP = "debug_label";
    static constexpr double FREE_MOVE_SPEED = 200.0; // px/s

    bool player_no_death = false;
    bool player_oneshot = false;
    bool using_console = false;

    // Found in the scene when it is ready; null in a bare instance (console only).
    eng::Control* Menu = nullptr;
    eng::TouchScreenButton* BtnOpenMenu = nullptr;
    eng::Button* BtnSceneExplorer = nullptr;
    eng::LineEdit* LnScenePath = nullptr;
    eng::LineEdit* LnCommandConsole = nullptr;
    eng::CheckBox* ChkBxShowFPS = nullptr;
    eng::CheckBox* ChkBxShowInput = nullptr;
    FPSMonitor* FPSMonitorNode = nullptr;
    eng::Control* GamepadInput = nullptr;
    eng::NativeFileDialog* FileDialog = nullptr;

    DebugMenu();
    static void bind_members(eng::ClassBinder<DebugMenu>& b);

    // Null unless the build carries the "debug" tag. Built from its scene; when the scene does
    // not load, a bare instance that only has the console commands.
    static DebugMenu* create();
    static DebugMenu* singleton();

    void _ready() override;
    void _input(const eng::Ref<eng::InputEvent>& event) override;
    void _process(double delta) override;

    bool is_menu_open() const;
    // Opens or closes the menu; with the console focused it only takes the focus away.
    void toggle_menu();
    void close_menu();

    // Runs one console line; true when it was a known command.
    bool run_command(const std::string& text);
    // The scene a go-to value names ("test", "amerithia" ...), or "" for an unknown one.
    static std::string goto_scene_for(const std::string& value);
    // Opens the typed path only when it stays inside the resource tree.
    bool go_to_path(const std::string& path);
    // The leading number of the rest of a command: digits only, other characters skipped.
    static int64_t read_number(const std::string& rest);
    // A file picked on disk as a content path ("stages/vask/a/room"); "" when it is outside the
    // content folder.
    static std::string content_path_of(const std::string& os_path);

    void set_free_movement(bool on);

    // --- handlers the scene connects
    void _on_BtnOpenMenu_pressed();
    void _on_BtnSceneExplorer_pressed();
    void _on_FileDialog_file_selected(const std::string& path);
    void _on_BtnGoToPath_pressed();
    void _on_ChkBxShowFPS_toggled(bool on);
    void _on_ChkBxShowInput_toggled(bool on);
    void _on_ChkBxMovePlayer_toggled(bool on);
    void _on_ChkBxNoDeath_toggled(bool on);
    void _on_ChkBxOneshot_toggled(bool on);
    void _on_ChkBxPause_toggled(bool on);
    void _on_ChkBxDebugLabel_toggled(bool on);
    void _on_BtnFullHP_pressed();
    void _on_BtnFullMP_pressed();
    void _on_BtnFullBL_pressed();
    void _on_BtnClearStatus_pressed();
    void _on_BtnResetSettings_pressed();
    void _on_BtnGoTo_pressed(const std::string& value);
    void _on_LnCommandConsole_text_entered(const std::string& text);
    void _on_LnCommandConsole_focus_entered();
    void _on_LnCommandConsole_focus_exited();
    void _on_tree_node_added(eng::Object* node);

private:
    bool _run(const std::string& text);
    void _refresh_hud();
    void _refill(const char* now_key, const char* max_key);
    void _show_debug_labels(bool show);
    void _show_scene_path();
    void _hold_player(eng::Node* player, bool held);
    void _sound(const char* name);
    void _toast(const std::string& text);

    bool _debug_labels_shown = false;
    eng::ObjectID _held_player; // the heroine whose physics free movement switched off
};

// Adds the debug-only singletons (DebugData, DebugMenu, BugReport) when the build has the "debug"
// tag.
void add_debug_autoloads(eng::SceneTree& tree);

} // namespace qv
