// The splash: two logos, each skipped by ui_accept and both by ui_start, then one routing by
// platform and by the two first-run marks, to the title, the wizard or the pad prompt.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/scene/animation_player.hpp"
#include "src/screens/splashscreen.hpp"
#include "tests/src/screens/screen_fixture.hpp"

namespace qv {
namespace {

using Phase = Splashscreen::Phase;

// Opens the splash under faked platforms, skips or waits out its two logos, and checks the phase
// it reaches and the screen it leads to. Tests begin with begin() or begin_again(), which load the
// sounds, then set the two first-run marks where the route matters, and only then open the splash.
// The phase turns to ROUTED as soon as the route is chosen, so the destination is read only after
// let_changes_finish().
class SplashscreenTest : public test::ScreenTest {};

TEST_F(SplashscreenTest, RoutesByPlatformAndMarks) {
    struct Case {
        const char* what;
        std::initializer_list<std::string> present, absent;
        bool store, handheld, pad, firstrun, mapped;
        const char* to;
        // The marks are checked after routing as well, because choosing a route can also write
        // them.
        bool firstrun_after, mapped_after;
    };
    const char* title = "res://src/screens/title_screen";
    const char* wizard = "res://src/screens/initial_pc_config_wizard";
    const char* prompt = "res://src/game_objects/first_run_map_control";
    // Each route leaves its own marks. Whichever rule led to the title, both end up true; the
    // wizard leaves both false; the pad prompt sets firstrun but leaves the mapping mark false.
    // The prompt needs a phone, a connected pad and both marks false: changing any one of these
    // leads to the title.
    const Case cases[] = {
        {"a console, whatever the marks", {"switch", "console"}, {"pc"}, false, false, true, false, false, title, true, true},
        {"another console", {"xbox", "console"}, {"pc"}, false, false, false, false, true, title, true, true},
        {"a computer's first run", {"pc"}, {}, false, false, false, false, false, wizard, false, false},
        {"under the store client", {"pc"}, {}, true, false, false, false, false, wizard, false, false},
        {"on the store's handheld", {"pc"}, {}, true, true, false, false, false, title, true, true},
        {"a computer set up before", {"pc"}, {}, false, false, true, true, false, title, true, true},
        {"a phone with a pad", {"mobile"}, {"pc"}, false, false, true, false, false, prompt, true, false},
        {"a phone without one", {"mobile"}, {"pc"}, false, false, false, false, false, title, true, true},
        {"a phone that answered no", {"mobile"}, {"pc"}, false, false, true, true, false, title, true, true},
        {"a phone whose pad is mapped", {"mobile"}, {"pc"}, false, false, true, false, true, title, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<eng::FakeJoystick> pad;
        // Connected before the restart, so the game finds the pad as it comes up. The pointer
        // lives in the loop body, so the pad is gone before the next row.
        if (c.pad) pad = std::make_unique<eng::FakeJoystick>();
        begin_again(c.present, c.absent);
        fakes->store().running = c.store;
        fakes->store().handheld = c.handheld;
        // Confirms the setup, since a pad left over or not detected would send the row down
        // another route.
        ASSERT_EQ(gamepad->is_controller_connected(), c.pad);
        // Both marks are written for every row, so nothing the previous route stored carries over.
        set_marks(c.firstrun, c.mapped);
        auto* splash = open<Splashscreen>("src/screens/splashscreen");
        ASSERT_NE(splash, nullptr);
        // Start skips both logos at once, so the routing is reached without waiting for the
        // animations.
        inject_tap("ui_start");
        settle();
        EXPECT_EQ(splash->get_phase(), Phase::ROUTED);
        let_changes_finish();
        EXPECT_EQ(scene_path(), c.to);
        EXPECT_EQ(mark("firstrun"), c.firstrun_after);
        EXPECT_EQ(mark("controller_mapped_first_time"), c.mapped_after);
    }
}

TEST_F(SplashscreenTest, EachLogoIsSkippedAloneOrBothAtOnce) {
    begin();
    // With both marks set on a computer the route is the title, which keeps the wizard out of this
    // test.
    set_marks(true, true);
    struct Case {
        const char* what;
        std::vector<const char*> presses;
        double then; // seconds stepped after the presses
        Phase phase;
        const char* playing;
    };
    // The times tell the logos apart: after 1.0 s the first is still playing, 2.3 s is enough for
    // the second alone, and 5.0 s covers both.
    const Case cases[] = {
        {"nothing pressed yet", {}, 1.0, Phase::MAKER_LOGO, Splashscreen::MAKER_LOGO},
        {"accept during the maker's logo", {"ui_accept"}, 0.0, Phase::ENGINE_LOGO, Splashscreen::ENGINE_LOGO},
        {"accept during the engine's logo", {"ui_accept", "ui_accept"}, 0.0, Phase::ROUTED, ""},
        {"start during the maker's logo", {"ui_start"}, 0.0, Phase::ROUTED, ""},
        {"both logos to their end", {}, 5.0, Phase::ROUTED, ""},
        {"the engine's logo to its end", {"ui_accept"}, 2.3, Phase::ROUTED, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* splash = open<Splashscreen>("src/screens/splashscreen");
        ASSERT_NE(splash, nullptr);
        // The scene change that follows routing may free the splash while time is stepped, so this
        // reference is checked before the plain pointer is used again.
        eng::ObjectRef<Splashscreen> ref(splash);
        for (const char* action : c.presses) {
            inject_tap(action);
            settle();
        }
        tree->step_seconds(c.then);
        ASSERT_TRUE(ref.is_valid());
        EXPECT_EQ(splash->get_phase(), c.phase);
        auto* anim = splash->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        // After routing no logo is expected to be playing, so the animation is checked only for
        // the other phases and those rows leave its name empty.
        if (c.phase != Phase::ROUTED) {
            EXPECT_TRUE(anim->is_playing());
            EXPECT_EQ(std::string(anim->get_current_animation()), c.playing);
        }
        let_changes_finish();
        // Whichever screen it led to goes too, so that it does not answer the next case's keys.
        tree->get_current_scene()->queue_free();
        // queue_free() only marks the scene for deletion, so frames must pass before the next case
        // opens its splash.
        settle();
    }
}

TEST_F(SplashscreenTest, TheLogosTracksPlayTheirSounds) {
    begin();
    open<Splashscreen>("src/screens/splashscreen");
    // Half a second into the first logo its jingle has played once, and the second logo's sound
    // has not been heard.
    tree->step_seconds(0.5);
    EXPECT_EQ(sounds("chiptune_jingle"), 1u);
    EXPECT_EQ(sounds("cinematic_hit"), 0u);
    // Skipping to the second logo starts its track from the beginning, so its sound follows within
    // the next half second.
    inject_tap("ui_accept");
    tree->step_seconds(0.5);
    EXPECT_EQ(sounds("cinematic_hit"), 1u);
}

} // namespace
} // namespace qv
