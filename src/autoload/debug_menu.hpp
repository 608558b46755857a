#pragma once

#include <string>

#include "engine/scene/node.hpp"

namespace eng {
class SceneTree;
}

namespace qv {

// Developer tools of debug builds: cheats, scene jumps and a one-line console. The class does
// not exist as far as a release build is concerned: create() gives null there, and every
// operation checks the build tag again so that a stray instance does nothing.
class DebugMenu : public eng::Node {
    ENG_CLASS(DebugMenu, eng::Node)
public:
    bool player_no_death = false;
    bool player_oneshot = false;
    bool using_console = false;

    DebugMenu();
    static void bind_members(eng::ClassBinder<DebugMenu>& b);

    // Null unless the build carries the "debug" tag.
    static DebugMenu* create();
    static DebugMenu* singleton();

    // Runs one console line; true when it was a known command.
    bool run_command(const std::string& text);
    // The scene a go-to value names ("test", "amerithia" ...), or "" for an unknown one.
    static std::string goto_scene_for(const std::string& value);
    // Opens the typed path only when it stays inside the resource tree.
    bool go_to_path(const std::string& path);
    // The leading number of the rest of a command: digits only, other characters skipped.
    static int64_t read_number(const std::string& rest);

private:
    bool _run(const std::string& text);
    void _refresh_hud();
    void _sound(const char* name);
};

// Adds the debug-only singletons (DebugMenu, BugReport) when the build has the "debug" tag.
void add_debug_autoloads(eng::SceneTree& tree);

} // namespace qv
