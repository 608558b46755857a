// The OPTIONS and EXIT pages of the real interface: volumes set before they are heard, the option
// buttons' handlers, the buttons of other builds, and leaving play with and without a quick save.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/range.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/stopwatch.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/classes/funcs_room.hpp"
#include "tests/src/ui/interface_fixture.hpp"
#include "tests/support/game_state.hpp"

namespace qv::test {
namespace {

// The exit tests add this flag with 1 before leaving and look it up with the same 1, so both
// arguments must agree. It has to survive a failed quick save and be gone after either way out.
constexpr const char* SPELL_FLAG = "lux_tenebris_started";

class OptionsExitTest : public InterfaceTest {
protected:
    // The OPTIONS page, built as the menu's first opening would; its names are its own.
    eng::Node* options() const {
        if (!gi) return nullptr;
        // Runs again at each option lookup, because option() starts here. A test can therefore
        // read a slider or a button right after enter(), without opening the menu first.
        gi->build_pause_pages();
        return node<eng::Node>("%EquipTabContainer/OPTIONS");
    }
    template <class T = eng::Node>
    T* option(const std::string& path) const {
        eng::Node* page = options();
        return page ? page->get_node_as<T>(eng::NodePath(path)) : nullptr;
    }
    bool option_shown(const char* path) const {
        auto* item = option<eng::CanvasItem>(path);
        // A button that is not found and one that is hidden both give false, so a path passed here
        // has to name a real button for a false to mean "hidden".
        return item && item->is_visible();
    }
    eng::Range* slider(const std::string& key) const { return option<eng::Range>("%HBox_" + key + "/HSlider"); }
    std::string shown_percent(const std::string& key) const {
        auto* label = option<eng::Label>("%HBox_" + key + "/LblNum");
        // The placeholder text cannot equal a percentage, so a missing label shows up as a failed
        // comparison with a readable value instead of a crash.
        return label ? label->get_text() : "<none>";
    }
    // Counts the settings written under `section` from now on.
    void count_writes(const char* section) {
        // When the count starts before enter() there is no interface yet, and the callable is
        // bound to Config itself. The lambda keeps the `section` pointer, not a copy of the text,
        // so pass a string literal.
        Config::singleton()->connect("value_changed",
                                     eng::Callable::from_function(gi ? static_cast<eng::Object*>(gi) : Config::singleton(),
                                                                  [this, section](std::span<const eng::Value> args) {
                                                                      // The first signal argument is the section. A change
                                                                      // in another section, or a signal without arguments,
                                                                      // leaves the count as it is.
                                                                      if (!args.empty() && args[0].to_string() == section) ++writes;
                                                                      return eng::Value();
                                                                  }));
    }
    std::string scene_now() {
        // The scene change has to be carried through first, or the current scene could still be
        // the one being left. The result is the plain path, such as "src/screens/main_menu", and
        // an empty string when no scene is current.
        finish_scene_change();
        eng::Node* scene = tree.get_current_scene();
        return scene ? FuncsRoom::plain_path(scene->get_filename()) : std::string();
    }
    // The menu open on its EXIT page, the game paused under it.
    void open_exit_page() {
        gi->pause_game(0);
        // A failed assertion here ends only this helper; the calling test goes on with the menu
        // closed.
        ASSERT_TRUE(menu_open());
        auto* tabs = node<eng::TabContainer>("%EquipTabContainer");
        // EXIT is looked up by name because its index depends on which pages exist: without the
        // alchemy and equipment pages the container holds three tabs.
        for (int i = 0; i < tabs->get_tab_count(); ++i)
            if (tabs->get_tab_control(i)->get_name() == "EXIT") tabs->set_current_tab(i);
    }
    void save() { ASSERT_EQ(Savedata::singleton()->save_game(), eng::Error::OK); }
    // Slot and stage are read from vars at the moment of the call, so a test that changes
    // selected_slot also changes which save is asked for.
    bool quick_saved() const { return Savedata::singleton()->game_exists(vars->selected_slot, vars->selected_stage, true); }

    int writes = 0;
};

TEST_F(OptionsExitTest, SlidersShowTheStoredVolumesWithoutWritingThem) {
    Config* config = Config::singleton();
    config->set_value("audio", "sfx", 50);    // kept as 0.5
    config->set_value("audio", "bgm", "loud"); // not a number: the slider falls back to full
    config->set_value("audio", "voice", 0);
    // Counting starts after the three values above are stored and before the room is entered. What
    // it can catch is therefore a write made while the interface and its page are being built.
    count_writes("audio");
    enter();
    struct Case {
        const char* key;
        double at;
        const char* label;
    };
    // Voice at 0 has to stay 0: silence is a valid volume and must not be taken for a missing
    // value, unlike "loud", which ends at 100.
    for (const Case& c : {Case{"sfx", 50, "50"}, Case{"bgm", 100, "100"}, Case{"voice", 0, "0"}}) {
        ASSERT_NE(slider(c.key), nullptr) << c.key;
        EXPECT_DOUBLE_EQ(slider(c.key)->get_value(), c.at) << c.key;
        EXPECT_EQ(shown_percent(c.key), c.label) << c.key;
    }
    EXPECT_EQ(writes, 0) << "setting the sliders stores nothing";
}

TEST_F(OptionsExitTest, MovingASliderStoresTheFractionShowsThePercentAndSounds) {
    enter();
    for (const char* key : {"sfx", "bgm", "voice"}) {
        // The count is taken anew for each slider, so every move has to add exactly one sound of
        // its own.
        const size_t before = played("ui_changed_value");
        slider(key)->set_value(35);
        // The default of 1.0 differs from the expected 0.35, so a slider that stored nothing would
        // fail here rather than pass by way of the default.
        EXPECT_DOUBLE_EQ(Config::singleton()->get_value("audio", key, 1.0).to_real(), 0.35) << key;
        EXPECT_EQ(shown_percent(key), "35") << key;
        EXPECT_EQ(played("ui_changed_value"), before + 1) << key;
    }
}

TEST_F(OptionsExitTest, TheMinimapButtonsStoreTheirPairAndReapplyTheOpacity) {
    enter();
    auto* minimap = dynamic_cast<eng::CanvasItem*>(gi->get_control_minimap());
    ASSERT_NE(minimap, nullptr);
    // The value arrives as the text "0.5", yet it must read back as a number and reach the
    // minimap's alpha within the same call.
    gi->_on_BtnVisibilityMinimap_value_changed("BtnVisibilityMinimap", false, eng::Value("0.5"), "gameplay", "minimap_opacity");
    EXPECT_DOUBLE_EQ(Config::singleton()->get_value("gameplay", "minimap_opacity", 0.0).to_real(), 0.5);
    EXPECT_DOUBLE_EQ(minimap->get_modulate().a, 0.5);
    // A button without its pair stores nothing and still re-applies the setting.
    gi->_on_BtnShowMinimap_value_changed("BtnShowMinimap", true, eng::Value(true), "", "");
    EXPECT_DOUBLE_EQ(minimap->get_modulate().a, 0.5);
}

TEST_F(OptionsExitTest, TheOptionButtonsReachTheInterfaceFromTheBuiltPage) {
    enter();
    auto* minimap = dynamic_cast<eng::CanvasItem*>(gi->get_control_minimap());
    ASSERT_NE(minimap, nullptr);
    auto* button = option("%BtnVisibilityMinimap");
    ASSERT_NE(button, nullptr);
    // The five arguments follow the handler's order: button name, flag, value, section, key.
    // Emitting from the button proves the connection made when the page was built, which the
    // direct handler calls of the previous test do not touch.
    button->emit_signal("value_changed", eng::Value("BtnVisibilityMinimap"), eng::Value(false), eng::Value("0.7"),
                        eng::Value("gameplay"), eng::Value("minimap_opacity"));
    EXPECT_DOUBLE_EQ(minimap->get_modulate().a, 0.7);
    EXPECT_DOUBLE_EQ(Config::singleton()->get_value("gameplay", "minimap_opacity", 0.0).to_real(), 0.7);
}

TEST_F(OptionsExitTest, ButtonsOfOtherBuildsAreHidden) {
    struct Case {
        std::string build;
        bool filter, fps, floaty;
    };
    // A pc build hides just the floaty jump, a mobile build just the screen filter, and the two
    // console rows keep the filter alone.
    for (const Case& c : {Case{"pc", true, true, false}, Case{"mobile", false, true, true}, Case{"switch", true, false, false},
                          Case{"ps", true, false, false}}) {
        FeatureTags tags({c.build}, {"editor"});
        // The other platform tags are forced off one by one; otherwise the tag of the machine
        // running the tests could stay on beside the case's own.
        for (const char* other : {"pc", "mobile", "switch", "xbox", "ps"})
            if (c.build != other) eng::OS::get().set_feature_override(other, false);
        // The room is entered after the tags are in place, so the interface and its page are built
        // under them.
        enter();
        EXPECT_EQ(option_shown("%BtnScreenFilter"), c.filter) << c.build;
        EXPECT_EQ(option_shown("%BtnFPSLimit"), c.fps) << c.build;
        EXPECT_EQ(option_shown("%BtnPlayerJumpFloaty"), c.floaty) << c.build;
        gi->free();
        // The pointer is cleared with the node, so options() would give null instead of touching a
        // freed interface before the next enter().
        gi = nullptr;
    }
}

TEST_F(OptionsExitTest, TheQuickSaveIsWrittenBeforeTheFlagGoesAndPlayIsLeft) {
    // A normal save has to exist before a quick save is offered.
    save();
    enter();
    vars->add_flag(SPELL_FLAG, 1);
    ThermalBar::singleton()->start("cold");
    // This owner lives until the end of the test. The 1.0 checked below thus comes from the exit
    // dropping it, not from its destructor.
    eng::TimeScaleOwner slow(0.5);
    open_exit_page();
    // Both start at the opposite of what is expected, so a game_exited that is not emitted fails
    // the test too.
    bool saved_before_exit = false, flag_at_exit = true;
    // The state is read inside the signal because the order is the point: at that moment the quick
    // save must already exist and the flag must already be gone.
    gi->connect("game_exited", eng::Callable::from_function(gi, [&](std::span<const eng::Value>) {
                    saved_before_exit = quick_saved();
                    flag_at_exit = vars->has_flag(SPELL_FLAG, 1);
                    return eng::Value();
                }));
    node<eng::BaseButton>("%BtnQuicksaveAndExit")->set_disabled(false); // the gauge disabled it at the opening
    node<eng::BaseButton>("%BtnQuicksaveAndExit")->emit_signal("pressed");
    EXPECT_TRUE(saved_before_exit);
    EXPECT_FALSE(flag_at_exit);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(GamePause::singleton()->is_paused());
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0) << "every owner of the time scale is dropped";
    EXPECT_FALSE(ThermalBar::singleton()->is_active());
    EXPECT_FALSE(Stopwatch::singleton()->is_active);
    EXPECT_EQ(scene_now(), "src/screens/main_menu");
}

TEST_F(OptionsExitTest, AFailedQuickSaveKeepsTheMenuTheFlagAndThePlayThrough) {
    save();
    enter();
    vars->add_flag(SPELL_FLAG, 1);
    open_exit_page();
    // The slot is spoilt after the menu has opened, so the failure comes from the writing itself
    // and not from a button refused at the opening.
    vars->selected_slot = -1; // nowhere to write
    bool exited = false;
    gi->connect("game_exited", eng::Callable::from_function(gi, [&](std::span<const eng::Value>) {
                    exited = true;
                    return eng::Value();
                }));
    // Capturing starts just before the exit is tried, which keeps earlier notices out of the
    // count.
    eng::LogCapture log;
    gi->_on_BtnExit_pressed(true);
    const std::vector<std::string> said = notices(log);
    // This has to stop the test when nothing was said, since the next lines index said[0].
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0].rfind("Error with quicksave: ", 0), 0u) << said[0];
    EXPECT_GT(said[0].size(), std::string("Error with quicksave: ").size()) << "the error number follows";
    EXPECT_TRUE(vars->has_flag(SPELL_FLAG, 1));
    EXPECT_TRUE(menu_open());
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(exited);
    EXPECT_TRUE(Stopwatch::singleton()->is_active);
    EXPECT_FALSE(SceneChanger::singleton()->changing_scene) << "no way out was taken";
}

TEST_F(OptionsExitTest, ThePlainExitNeedsNoSaveAndStopsTheGaugeAndTheClock) {
    enter();
    vars->add_flag(SPELL_FLAG, 1);
    ThermalBar::singleton()->start("heat");
    open_exit_page();
    // No normal save was made here, so the plain exit must work where a quick save would not be
    // offered.
    node<eng::BaseButton>("%BtnExit")->emit_signal("pressed");
    EXPECT_FALSE(quick_saved());
    EXPECT_FALSE(vars->has_flag(SPELL_FLAG, 1));
    EXPECT_FALSE(ThermalBar::singleton()->is_active());
    EXPECT_FALSE(Stopwatch::singleton()->is_active);
    EXPECT_EQ(scene_now(), "src/screens/main_menu");
}

TEST_F(OptionsExitTest, ReturnClosesTheMenuAndTheExitPageFocusesItsFirstButton) {
    save();
    enter();
    open_exit_page();
    // One frame passes before the focus is checked. The normal save made above keeps the first
    // button enabled.
    tree.step_frame();
    auto* quicksave = node<eng::Control>("%BtnQuicksaveAndExit");
    EXPECT_TRUE(quicksave->has_focus());
    node<eng::BaseButton>("%BtnReturn")->emit_signal("pressed");
    EXPECT_FALSE(menu_open());
    EXPECT_FALSE(tree.is_paused());
}

} // namespace
} // namespace qv::test
