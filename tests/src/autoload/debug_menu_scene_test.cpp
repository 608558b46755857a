/*
 * Drives the debug menu the way a player does, through keys, touches and focus-plus-accept
 * presses, and checks what follows on screen, in the game record, in the log and in the toasts. A
 * test first puts any room or label it needs into the tree, then calls start(), which adds the
 * singletons under the chosen build tags and fills the menu and vars pointers. Tests that work the
 * controls then open the menu with escape(), since its buttons are pressed while it is open. State
 * persists within a test, so the later steps build on whether the menu, a check box or the pause
 * was left on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/keys.hpp"
#include "engine/io/file_access.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/touch_screen_button.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/fps_monitor.hpp"
#include "src/autoload/scene_changer.hpp"
#include "tests/src/autoload/debug_tools_fixture.hpp"

namespace qv {
namespace {

// The heroine as free movement sees her: a body with a velocity.
class FreeMoveBody : public eng::Node2D {
    ENG_CLASS(FreeMoveBody, eng::Node2D)
public:
    // Starts non-zero so that the later comparisons with a zero vector show that switching on free
    // movement cleared it.
    eng::Vector2 velocity{30, -40};
    // The class is local to this file, so the menu cannot name its type; binding the field gives
    // code that holds only a node a way to reach the velocity by name.
    static void bind_members(eng::ClassBinder<FreeMoveBody>& b) { b.property("velocity", &FreeMoveBody::velocity); }
    // Does nothing, so the body never moves itself and any distance a test measures comes from the
    // menu.
    void _physics_process(double) override {}
};

// Adds the lookups and the one key press that these tests share. menu is null until start() has
// run, and menu_panel() and control() both go through it, so neither may be called earlier.
class DebugMenuSceneTest : public test::DebugToolsTest {
protected:
    eng::Control* menu_panel() const { return menu->Menu; }
    // Looks up "%" plus the name from the menu, so control("BtnFullHP") asks for "%BtnFullHP". The
    // result is null both when there is no such node and when it is not a T; press() reports that
    // null, but its assertion ends only press(), not the calling test.
    template <class T = eng::Control>
    T* control(const char* name) const {
        return node<T>(menu, name);
    }
    // The same key opens a closed menu, closes an open one or leaves the console, so what a call
    // does depends on the state the test has reached.
    void escape() {
        tap_key(eng::KEY_ESCAPE);
        settle();
    }
};

// The two builds differ in which button they show: a desktop gets the scene explorer, a phone gets
// the touch button that opens the menu. The rest starts hidden in both.
TEST_F(DebugMenuSceneTest, StartsClosedWithTheButtonsOfItsBuild) {
    struct Case {
        const char* build;
        bool pc;
        bool open_button, explorer;
    };
    const Case cases[] = {{"desktop", true, false, true}, {"phone", false, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.build);
        // start() adds a full set of singletons to the current tree, so each build needs a tree of
        // its own.
        tree = std::make_unique<eng::SceneTree>(new eng::Viewport());
        add_scene("res://stages/vask/ruins/ruins_entrance");
        // This label is in the tree before the menu exists, so hiding it must reach nodes that are
        // already there, not only those that enter later.
        auto* label = make<eng::Label>("DebugInfo", tree->get_current_scene());
        label->add_to_group(DebugMenu::DEBUG_LABEL_GROUP);
        if (c.pc) start({"debug", "pc"}, {"release"});
        else start({"debug", "mobile"}, {"release", "pc"});
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(menu_panel(), nullptr) << "the menu scene did not load";
        EXPECT_FALSE(menu->is_menu_open());
        EXPECT_EQ(menu->BtnOpenMenu->is_visible(), c.open_button);
        EXPECT_EQ(menu->BtnSceneExplorer->is_visible(), c.explorer);
        EXPECT_FALSE(label->is_visible());
        EXPECT_FALSE(menu->FPSMonitorNode->is_visible());
        EXPECT_FALSE(menu->GamepadInput->is_visible());
        // The path line is prefilled with the file name of the current scene, which is why
        // add_scene() comes before start().
        EXPECT_EQ(menu->LnScenePath->get_text(), "res://stages/vask/ruins/ruins_entrance");
        // Drops this build's tags before the next round makes its tree. If an assertion leaves the
        // loop early, TearDown() resets them instead.
        tags.reset();
    }
}

TEST_F(DebugMenuSceneTest, EscapeThePadChordAndTheTouchButtonToggleTheMenu) {
    start({"debug", "mobile"}, {"release", "pc"}); // the touch button shows only off desktops
    escape();
    EXPECT_TRUE(menu->is_menu_open());
    escape();
    EXPECT_FALSE(menu->is_menu_open());

    // Both focus buttons held, then accept.
    input().action_press("ui_focus_next");
    input().action_press("ui_focus_prev");
    inject_tap("ui_accept");
    settle();
    EXPECT_TRUE(menu->is_menu_open());
    input().action_release("ui_focus_next");
    input().action_release("ui_focus_prev");

    // Accept alone is just accept.
    inject_tap("ui_accept");
    settle();
    EXPECT_TRUE(menu->is_menu_open());
    // The chord left the menu open, so the first tap has to close it and the second to open it
    // again, hence the order false, true.
    const eng::Vector2 button = menu->BtnOpenMenu->get_global_position();
    for (bool open : {false, true}) {
        // A tap is a press and a release of the same finger at the same point; both are sent
        // before the state is read.
        touch(0, button, true);
        touch(0, button, false);
        settle();
        EXPECT_EQ(menu->is_menu_open(), open);
    }
}

// One escape does one thing: with the console focused it gives up the focus and discards the typed
// text, and only the next one closes the menu.
TEST_F(DebugMenuSceneTest, EscapeInTheConsoleOnlyLeavesTheConsole) {
    start();
    escape();
    ASSERT_TRUE(menu->is_menu_open());
    eng::LineEdit* console = menu->LnCommandConsole;
    console->grab_focus();
    settle();
    EXPECT_TRUE(menu->using_console);
    // An unfinished line that was never entered, so the empty text checked below can only come
    // from leaving the console.
    console->set_text("seth");
    escape();
    EXPECT_FALSE(console->has_focus());
    EXPECT_FALSE(menu->using_console);
    EXPECT_EQ(console->get_text(), "");
    EXPECT_TRUE(menu->is_menu_open()) << "the escape that leaves the console must not close the menu";
    escape();
    EXPECT_FALSE(menu->is_menu_open());
}

// A line that ran is cleared, while one that was not understood stays in place: "sethp 250" leaves
// an empty console, "fly away" is still there after Enter.
TEST_F(DebugMenuSceneTest, ConsoleLineRunsCommandsAndKeepsWhatItDoesNotKnow) {
    start();
    escape();
    eng::LineEdit* console = menu->LnCommandConsole;
    console->grab_focus();
    console->set_text("sethp 250");
    tap_key(eng::KEY_ENTER);
    settle();
    EXPECT_EQ(vars->game_data.get("player_hp_now").to_int(), 250);
    EXPECT_EQ(console->get_text(), "");
    console->set_text("fly away");
    tap_key(eng::KEY_ENTER);
    settle();
    EXPECT_EQ(console->get_text(), "fly away");
}

TEST_F(DebugMenuSceneTest, EachControlDoesWhatItsLabelSays) {
    add_scene();
    auto* label = make<eng::Label>("DebugInfo", tree->get_current_scene());
    label->add_to_group(DebugMenu::DEBUG_LABEL_GROUP);
    start();
    escape();
    ASSERT_TRUE(menu->is_menu_open());
    // A reference to the live record, so the lambdas below see what a button writes and the menu
    // sees what they prepare.
    eng::Dictionary& data = vars->game_data;
    auto num = [&](const char* key) { return data.get(key).to_int(); };

    // before() brings about a state in which done() is false, and done() tells whether the press
    // had its effect.
    struct Case {
        const char* control;
        std::function<void()> before;
        std::function<bool()> done;
    };
    // The stat buttons copy the maximum into the current value: with 3 of 90 health, BtnFullHP
    // must leave 90. The check boxes need no preparation because they start switched off.
    const Case cases[] = {
        {"BtnFullHP", [&] { data.set("player_hp_now", 3); data.set("player_hp_max", 90); },
         [&] { return num("player_hp_now") == 90; }},
        {"BtnFullMP", [&] { data.set("player_mp_now", 0); data.set("player_mp_max", 75); },
         [&] { return num("player_mp_now") == 75; }},
        {"BtnFullBL", [&] { data.set("player_bl_now", 1); data.set("player_bl_max", 640); },
         [&] { return num("player_bl_now") == 640; }},
        {"BtnClearStatus",
         [&] { for (const char* k : {"player_injured", "player_poisoned", "player_cursed"}) data.set(k, true); },
         [&] {
             return !data.get("player_injured").to_bool() && !data.get("player_poisoned").to_bool() &&
                    !data.get("player_cursed").to_bool();
         }},
        {"ChkBxNoDeath", [] {}, [&] { return menu->player_no_death; }},
        {"ChkBxOneshot", [] {}, [&] { return menu->player_oneshot; }},
        {"ChkBxShowFPS", [] {}, [&] { return menu->FPSMonitorNode->is_visible() && menu->FPSMonitorNode->is_enabled(); }},
        {"ChkBxShowInput", [] {}, [&] { return menu->GamepadInput->is_visible(); }},
        {"ChkBxDebugLabel", [] {}, [&] { return label->is_visible(); }},
        {"ChkBxPause", [] {}, [&] { return tree->is_paused(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        c.before();
        // Without this a row whose goal was already met would pass even if its control did
        // nothing.
        ASSERT_FALSE(c.done());
        press(control(c.control));
        EXPECT_TRUE(c.done());
    }
    // The check boxes switch back off the same way, the pause too.
    for (const char* box : {"ChkBxNoDeath", "ChkBxOneshot", "ChkBxShowFPS", "ChkBxShowInput", "ChkBxDebugLabel", "ChkBxPause"})
        press(control(box));
    // ChkBxPause comes last in both rounds, so the other five boxes are switched off while the
    // tree is paused. The menu therefore has to keep answering input in a paused tree.
    EXPECT_FALSE(menu->player_no_death);
    EXPECT_FALSE(menu->player_oneshot);
    EXPECT_FALSE(menu->FPSMonitorNode->is_visible());
    EXPECT_FALSE(menu->GamepadInput->is_visible());
    EXPECT_FALSE(label->is_visible());
    EXPECT_FALSE(tree->is_paused());
}

TEST_F(DebugMenuSceneTest, DebugLabelsOfLaterRoomsFollowTheCheckBox) {
    start();
    // The label joins its group before the room enters the tree, as in a loaded scene, and the
    // tree owns both from then on. No settle() follows, so the visibility must be right as soon as
    // add_child() returns.
    auto enter_room_with_label = [&] {
        auto* room = new eng::Node2D();
        auto* label = new eng::Label();
        label->add_to_group(DebugMenu::DEBUG_LABEL_GROUP);
        room->add_child(label);
        root()->add_child(room);
        return label;
    };
    EXPECT_FALSE(enter_room_with_label()->is_visible());
    escape();
    press(control("ChkBxDebugLabel"));
    EXPECT_TRUE(enter_room_with_label()->is_visible());
}

TEST_F(DebugMenuSceneTest, GoToButtonsCloseTheMenuAndAskForTheirScene) {
    start();
    struct Case {
        const char* button;
        const char* scene;
    };
    const Case cases[] = {
        {"BtnGoToTest", "stages/dev_room/test_room"},
        {"BtnGoToStralsund", "stages/vask/stralsund/stralsund34"},
        {"BtnGoToClocktowertop", "stages/vask/clock_tower/clocktower_top"},
        {"BtnGoToMarimba", "stages/vask/tahuatepet/tahua33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Every press below closes the menu, so each round has to open it again.
        escape();
        ASSERT_TRUE(menu->is_menu_open());
        // Created after the menu is open and anew for each button, so a message from an earlier
        // round cannot satisfy the check.
        eng::LogCapture log;
        press(control(c.button));
        EXPECT_FALSE(menu->is_menu_open());
        // None of these rooms is in the repository yet, so the changer refuses by name.
        EXPECT_TRUE(log.contains(eng::cat("Failed to change scene, ", c.scene, " doesn't exists.")));
    }
}

TEST_F(DebugMenuSceneTest, GoToPathOpensTheTypedScene) {
    start();
    escape();
    menu->LnScenePath->set_text("stages/vask/ruins/ruins_entrance");
    press(control("BtnGoToPath"));
    EXPECT_TRUE(SceneChanger::singleton()->changing_scene);
    // The press only begins the change, which changing_scene shows; the stepped seconds let it
    // finish before the current scene is read.
    tree->step_seconds(3.0);
    ASSERT_NE(tree->get_current_scene(), nullptr);
    EXPECT_EQ(tree->get_current_scene()->get_filename(), "res://stages/vask/ruins/ruins_entrance");
}

TEST_F(DebugMenuSceneTest, FreeMovementFliesTheHeroineWithoutHerPhysics) {
    add_scene();
    auto* body = make<FreeMoveBody>("Voduvez", tree->get_current_scene());
    body->set_position({100, 100});
    settle();
    // Confirms that the physics was running, so that finding it off later is the menu's doing.
    ASSERT_TRUE(body->is_physics_processing());
    start();
    vars->Player = body;
    escape();
    press(control("ChkBxMovePlayer"));
    escape(); // the menu closes; free movement stays on
    EXPECT_FALSE(body->is_physics_processing());
    EXPECT_EQ(body->velocity, eng::Vector2());

    // direction is a unit vector. Held for one second it must move the body by FREE_MOVE_SPEED
    // along that axis and by nothing along the other.
    struct Case {
        const char* name;
        std::vector<const char*> held;
        eng::Vector2 direction;
    };
    // Movement is never diagonal: when a vertical and a horizontal action are held together the
    // vertical one wins, so right plus up gives {0, -1}. Up is negative because y grows downwards.
    const Case cases[] = {
        {"right", {"ui_right"}, {1, 0}},
        {"left", {"ui_left"}, {-1, 0}},
        {"down", {"ui_down"}, {0, 1}},
        {"up beats right", {"ui_right", "ui_up"}, {0, -1}},
        {"down beats left", {"ui_left", "ui_down"}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case measures from where the last one ended, so the body need not be put back.
        const eng::Vector2 from = body->get_position();
        for (const char* a : c.held) input().action_press(a);
        tree->step_seconds(1.0);
        for (const char* a : c.held) input().action_release(a);
        const eng::Vector2 moved = body->get_position() - from;
        // The distance is the sum of many small frame steps, so rounding rules out an exact
        // comparison.
        EXPECT_NEAR(moved.x, c.direction.x * DebugMenu::FREE_MOVE_SPEED, 1e-6);
        EXPECT_NEAR(moved.y, c.direction.y * DebugMenu::FREE_MOVE_SPEED, 1e-6);
    }
    escape();
    press(control("ChkBxMovePlayer"));
    EXPECT_TRUE(body->is_physics_processing());
    // With free movement off and an empty physics step nothing may move the body, so here the
    // positions must match exactly.
    const eng::Vector2 at = body->get_position();
    input().action_press("ui_right");
    tree->step_seconds(0.5);
    input().action_release("ui_right");
    EXPECT_EQ(body->get_position(), at);
}

TEST_F(DebugMenuSceneTest, FreeMovementTakesOverTheHeroineOfTheNextRoom) {
    add_scene();
    auto* first = make<FreeMoveBody>("Voduvez", tree->get_current_scene());
    settle();
    start();
    vars->Player = first;
    escape();
    press(control("ChkBxMovePlayer"));
    escape();

    // A room change brings a new heroine with her physics running and her own speed.
    auto* next = make<FreeMoveBody>("Voduvez2", tree->get_current_scene());
    next->set_position({50, 50});
    // Only this pointer changes; the check box is not touched and the first body stays in the
    // tree. The menu has to notice the new heroine by itself and stop her physics and velocity.
    vars->Player = next;
    settle();
    EXPECT_FALSE(next->is_physics_processing());
    EXPECT_EQ(next->velocity, eng::Vector2());
    input().action_press("ui_left");
    tree->step_seconds(0.5);
    input().action_release("ui_left");
    // Half a second to the left from x = 50 takes away half of FREE_MOVE_SPEED.
    EXPECT_NEAR(next->get_position().x, 50 - 0.5 * DebugMenu::FREE_MOVE_SPEED, 1e-6);

    escape();
    press(control("ChkBxMovePlayer"));
    EXPECT_TRUE(next->is_physics_processing()) << "switching off gives back the heroine it holds now";
}

TEST_F(DebugMenuSceneTest, ResetSettingsRemovesTheFileOrSaysWhyNot) {
    start();
    Config* config = Config::singleton();
    ASSERT_NE(config, nullptr);
    std::ofstream(dir.file("settings.json")) << "{}";
    ASSERT_EQ(config->get_path(), "user://settings.json");
    escape();
    press(control("BtnResetSettings"));
    EXPECT_FALSE(eng::file_exists("user://settings.json"));
    EXPECT_EQ(toast(), "Settings removed. Re-start game.");
    EXPECT_FALSE(menu->is_menu_open());
    EXPECT_TRUE(tree->is_paused());

    // A successful reset closes the menu and leaves the tree paused. The pause is lifted here so
    // that the second attempt starts like the first.
    tree->set_pause(false);
    escape();
    press(control("BtnResetSettings"));
    // The file is already gone, so this removal fails. rfind() from position 0 tests for the
    // prefix only, because the reason after it is not fixed.
    EXPECT_EQ(toast().rfind("Error removing file: ", 0), 0u) << toast();
    EXPECT_TRUE(menu->is_menu_open());
}

TEST_F(DebugMenuSceneTest, SceneExplorerFillsThePathOnlyWithContentScenes) {
    struct Case {
        std::string picked;
        std::string line;
    };
    const std::string content = test::repository_root();
    // A picked file inside the content loses the repository root and ".scene.json", and
    // "vask/../vask" is folded to "vask". The last row begins with the content root yet climbs out
    // of it, so comparing prefixes before resolving ".." would not be enough.
    const Case cases[] = {
        {"/etc/passwd", "unchanged"},
        {content + "/stages/vask/ruins/ruins_entrance.scene.json", "stages/vask/ruins/ruins_entrance"},
        {content + "/stages/vask/../vask/ruins/ruins_entrance.scene.json", "stages/vask/ruins/ruins_entrance"},
        {content + "/../outside.scene.json", "unchanged"},
    };
    start();
    escape();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picked);
        // The path line and the toast are both reset, so nothing left by an earlier case can pass
        // for the answer to this one.
        menu->LnScenePath->set_text("unchanged");
        dynamic_cast<Notification*>(root()->get_node_or_null("Notification"))->get_label()->set_text("");
        // Must exist before the press, which looks for the dialog tool on the search path. Its
        // destructor clears up the helper and restores the path at the end of each round.
        test::FakeDialogTool tool(c.picked);
        press(control("BtnSceneExplorer"));
        // The stand-in answers at once; its answer may already have come during the press.
        menu->FileDialog->wait_until_closed();
        settle();
        EXPECT_EQ(menu->LnScenePath->get_text(), c.line);
        if (c.line == "unchanged") {
            EXPECT_EQ(toast(), "Only scenes inside the game's content can be opened.");
        }
    }
}

TEST_F(DebugMenuSceneTest, FrameCounterCountsTheFramesOfTheLastSecond) {
    start();
    FPSMonitor* fps = menu->FPSMonitorNode;
    ASSERT_NE(fps, nullptr);
    tree->step_frames(30);
    EXPECT_EQ(fps->get_count(), 0u) << "it starts disabled";
    fps->set_enabled(true);
    tree->step_frames(30);
    // Thirty frames of 1/60 s are half a second, so all of them still lie within the counted
    // second.
    EXPECT_EQ(fps->get_text(), "30");
    tree->step_frames(120);
    // A second of the manual clock holds 60 frames of 1/60 s; the frame exactly 1000 ms old is out.
    EXPECT_EQ(fps->get_text(), "60");
    // Switching off also empties the count, which stood at 60, and the five frames that follow add
    // nothing.
    fps->set_enabled(false);
    EXPECT_FALSE(fps->is_visible());
    tree->step_frames(5);
    EXPECT_EQ(fps->get_count(), 0u);
}

TEST_F(DebugMenuSceneTest, InputDisplayListsTheHeldActionsInItsOwnOrder) {
    start();
    escape();
    press(control("ChkBxShowInput"));
    // The display keeps working with the menu closed.
    escape();
    auto* display = dynamic_cast<eng::Label*>(menu->GamepadInput);
    ASSERT_NE(display, nullptr);
    struct Case {
        std::vector<const char*> held;
        const char* shown;
    };
    // The order of the held actions does not matter: attack is pressed before ui_left, yet "< ATK"
    // shows the direction first. The last row holds nothing and checks that the text empties after
    // a release.
    const Case cases[] = {
        {{"jump"}, "JMP"},
        {{"attack", "ui_left"}, "< ATK"},
        {{"quickmenu", "ui_right", "ui_up"}, "^ > QM"},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        for (const char* a : c.held) input().action_press(a);
        settle();
        EXPECT_EQ(display->get_text(), c.shown);
        for (const char* a : c.held) input().action_release(a);
    }
}

// start() leaves menu null here, so the test may use only the tree and the key press. Escape must
// have no effect, the pause included.
TEST_F(DebugMenuSceneTest, ReleaseBuildHasNoMenuAndIgnoresItsKeys) {
    add_scene();
    start({"release", "pc"}, {"debug"});
    EXPECT_EQ(menu, nullptr);
    EXPECT_EQ(root()->get_node_or_null("DebugMenu"), nullptr);
    EXPECT_EQ(root()->get_node_or_null("DebugData"), nullptr);
    escape();
    EXPECT_FALSE(tree->is_paused());
}

} // namespace
} // namespace qv
