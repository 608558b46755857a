#pragma once

// The front end's screens as the game runs them: FrontEndTest's singletons and scenes, every
// interface sound of these screens in the bank, fakes of the store and cloud services (both
// "not running" until a test says otherwise), and ways to wait for the scene changer.

#include <optional>
#include <string>

#include "engine/input/input_event.hpp"
#include "engine/scene/scene_tree.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"
#include "tests/support/fake_platform_services.hpp"

namespace qv::test {

class ScreenTest : public FrontEndTest {
protected:
    void SetUp() override {
        FrontEndTest::SetUp();
        fakes.emplace();
        fakes->store().running = false;
        fakes->cloud().running = false;
    }
    void TearDown() override {
        fakes.reset();
        FrontEndTest::TearDown();
    }
    // start() with the screens' sounds in the bank.
    void begin(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {}) {
        start(present, absent);
        load_sounds();
    }
    void begin_again(std::initializer_list<std::string> present = {"pc"}, std::initializer_list<std::string> absent = {}) {
        restart(present, absent);
        load_sounds();
    }
    static void load_sounds() {
        Audio::singleton()->load_bank(R"({"sfx": ["ui_accept", "ui_cancel", "ui_success", "ui_incorrect", "ui_changed_value",
            "ui_big_btn_focused", "ui_btn_calibrate_pressed", "ui_put_object", "ui_erase", "cinematic_hit", "chiptune_jingle"],
            "music": ["main_menu_theme", "crimson_moon"], "voice": []})");
    }

    // The resource path of the current scene, "" for none or one made in code.
    std::string scene_path() const {
        eng::Node* scene = tree->get_current_scene();
        return scene ? scene->get_filename() : std::string();
    }
    // Steps until the scene changer has nothing under way (at most `seconds` of game time).
    void let_changes_finish(double seconds = 3.0) {
        SceneChanger* changer = SceneChanger::singleton();
        for (int i = 0; i < int(seconds * 60) && changer && changer->changing_scene; ++i) tree->step_frame();
        settle();
    }
    // A physical key pressed and let go, `typed` being what the layout makes of it.
    static void tap_physical(uint32_t physical, uint32_t typed, bool echo = false) {
        auto down = eng::InputEventKey::make(typed, true, echo);
        down->set_physical_scancode(physical);
        eng::Input::get().push_device_event(down);
        auto up = eng::InputEventKey::make(typed, false);
        up->set_physical_scancode(physical);
        eng::Input::get().push_device_event(up);
    }
    // Writes settings as set_value does, before a screen reads them.
    void set_marks(bool firstrun, bool mapped) {
        config->set_value("misc", "firstrun", firstrun);
        config->set_value("misc", "controller_mapped_first_time", mapped);
    }
    static VarsGlobal* vars() { return VarsGlobal::singleton(); }
    bool mark(const char* key) const { return config->get_value("misc", key, false).to_bool(); }

    std::optional<eng::test::ScopedPlatformFakes> fakes;
};

} // namespace qv::test
