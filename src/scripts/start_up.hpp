#pragma once

#include <memory>
#include <string>

#include "engine/core/task.hpp"
#include "engine/scene/node.hpp"

namespace eng {
class Control;
class Label;
} // namespace eng

namespace qv {

class ModLoader;

// The first scene the game runs: settings, gamepads and mods come up, then the first splash
// screen (or, from the command line, a given room) takes over.
class StartUp : public eng::Node {
    ENG_CLASS(StartUp, eng::Node)
public:
    static constexpr const char* SPLASH_SCENE = "src/screens/splashscreen";
    static constexpr const char* SWITCH_SPLASH_SCENE = "src/screens/publisher_splashscreen_nintendo";

    // A room to start in instead of the splash screen, without the fade (empty: the splash).
    std::string first_scene;

    eng::Label* LblNewFile = nullptr;
    eng::Control* CtrlLoading = nullptr;

    StartUp();
    ~StartUp() override;
    static void bind_members(eng::ClassBinder<StartUp>& b);

    void _ready() override;
    void _exit_tree() override;

    ModLoader* get_mod_loader() const { return _mod_loader.get(); }
    // The scene start-up hands over to in this build.
    static std::string splash_scene();

private:
    eng::Task _start();
    void _enter_first_scene();

    std::unique_ptr<ModLoader> _mod_loader;
};

} // namespace qv
