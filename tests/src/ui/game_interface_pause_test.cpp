// The pause frame of the real interface: who may open the menu and when, its two pages and their
// tabs, the quick-set overlay and the sub-weapon switch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/screen_filter.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/ui_elements/gamepad_dpad_echo.hpp"
#include "src/ui_elements/virtual_gamepad.hpp"
#include "tests/src/ui/interface_fixture.hpp"

namespace qv::test {
namespace {

class PauseFrameTest : public InterfaceTest {
protected:
    eng::TabContainer* tabs(const char* which) const { return node<eng::TabContainer>(which); }
    // Gives the name of the page now in front, or an empty string when the container is missing.
    // Comparing names keeps the tests independent of tab indices, which shift when pages are
    // removed.
    std::string page(const char* which) const {
        eng::TabContainer* t = tabs(which);
        return t ? t->get_tab_control(t->get_current_tab())->get_name().str() : std::string();
    }
    int heard_set_changes = 0;
    void listen_sets() {
        // The connection is made on the current interface, so call this after enter(). A test that
        // enters again has to listen again.
        gi->connect("set_changed", eng::Callable::from_function(gi, [this](std::span<const eng::Value>) {
                        ++heard_set_changes;
                        return eng::Value();
                    }));
    }
};

TEST_F(PauseFrameTest, EachRefusalIsSilentOrSaysSoAndLeavesThePlayGoing) {
    struct Case {
        const char* name;
        int64_t what_show;
        std::function<void()> set_up;
        bool refused_aloud;
        bool notice;
    };
    // The set-up functions read gi and room when they are called, so each acts on the interface
    // entered for its own case. The two last columns are separate: a refusal may be silent, may
    // sound, or may sound and also put up a notice, as the map row does.
    const Case cases[] = {
        {"the debug console has the keyboard", 0,
         [this] {
             auto* menu = new DebugMenu();
             room->add_child(menu);
             menu->using_console = true;
         },
         true, false},
        {"the room is still loading", 0, [this] { node<eng::Timer>("TimerLoadedScenario")->start(); }, true, false},
        {"a photograph is open", 0,
         [this] {
             auto* photo = new eng::Node();
             photo->add_to_group("daguerro_overlay");
             room->add_child(photo);
         },
         true, false},
        {"the room locks the pause", 0, [this] { gi->set_can_pause(false); }, false, false},
        {"she has no hit points left", 0, [this] { data().set("player_hp_now", int64_t(0)); }, false, false},
        {"a dialogue runs", 0, [this] { gi->dialog_active = true; }, false, false},
        {"a level-up notice is up", 0,
         [this] {
             auto* card = new eng::Node();
             card->add_to_group("levelup_notif");
             room->add_child(card);
         },
         false, false},
        {"the map is off for the child", 1, [this] { vars->map_button_disabled = true; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(enter(), nullptr);
        c.set_up();
        // Both counts are taken after the set-up, so a sound made while preparing the case is not
        // mistaken for the refusal.
        const size_t refused = played("ui_incorrect"), opened = played("ui_accept");
        eng::LogCapture log;
        gi->pause_game(c.what_show);
        EXPECT_FALSE(tree.is_paused());
        EXPECT_FALSE(shown("CtrlPause"));
        EXPECT_EQ(played("ui_incorrect") - refused, c.refused_aloud ? 1u : 0u);
        EXPECT_EQ(played("ui_accept"), opened);
        // Notices are compared as a whole list. A case without a notice must log none at all, and
        // the map case exactly one.
        EXPECT_EQ(notices(log), c.notice ? std::vector<std::string>{"Not available here"} : std::vector<std::string>{});
        // The next case starts from a plain room.
        if (DebugMenu* menu = DebugMenu::singleton()) menu->free();
        vars->map_button_disabled = false;
        // The case with no hit points leaves 0 in the game data, which outlives the interface;
        // without this the later cases would be refused for that reason instead of their own.
        data().set("player_hp_now", int64_t(50));
        for (const char* group : {"daguerro_overlay", "levelup_notif"})
            for (eng::Node* n : tree.get_nodes_in_group(group)) n->free();
        // The pause lock, the running dialogue and the loading timer belong to the interface and
        // go with it. The next case enters a new one.
        gi->free();
    }
}

TEST_F(PauseFrameTest, TheChildsStartStillOpensThePauseMenu) {
    enter();
    // The same flag refuses the map page in the table above. The start button asks for the other
    // page and must not be caught by it.
    vars->map_button_disabled = true;
    tap("ui_start");
    EXPECT_TRUE(menu_open());
    EXPECT_TRUE(shown("CtrlPause/Equip"));
}

TEST_F(PauseFrameTest, StartWaitsForTheEntryFadeThenForTheLoadingLock) {
    // With false, enter() does not wait for the room's opening, so the black cover is still up at
    // the first press.
    enter(false);
    const size_t refused = played("ui_incorrect");
    tap("ui_start");
    EXPECT_FALSE(tree.is_paused()) << "under the black cover the press goes nowhere";
    EXPECT_EQ(played("ui_incorrect"), refused);
    auto* cover = node<eng::CanvasItem>("BlackRect");
    // The limit of 120 frames keeps a fade that does not finish from hanging the test; the loop
    // normally ends when the cover's alpha reaches 0.
    for (int i = 0; i < 120 && cover->get_modulate().a > 0.0; ++i) tree.step_frame();
    // If the loading timer had already stopped here, the next press would open the menu and the
    // second stage could not be observed.
    ASSERT_FALSE(node<eng::Timer>("TimerLoadedScenario")->is_stopped()) << "the fade ends before the lock";
    tap("ui_start");
    EXPECT_FALSE(tree.is_paused());
    // The two refusals differ: under the cover the press makes no sound, and during the loading
    // lock it plays "ui_incorrect" once.
    EXPECT_EQ(played("ui_incorrect"), refused + 1);
    tree.step_seconds(ENTRY_SECONDS);
    tap("ui_start");
    EXPECT_TRUE(menu_open());
}

TEST_F(PauseFrameTest, EachPageClosesWithItsOwnActionOnly) {
    enter();
    tap("ui_select");
    ASSERT_TRUE(menu_open());
    EXPECT_TRUE(shown("CtrlPause/Map"));
    EXPECT_FALSE(shown("CtrlPause/Equip"));
    ASSERT_EQ(page("%MapTabContainer"), "MAP");
    // On the map page the start button has a job of its own, so the sound is counted to show that
    // the press was used and not merely ignored.
    const size_t centred = played("ui_center_map");
    tap("ui_start");
    EXPECT_TRUE(menu_open()) << "start centres the map instead";
    EXPECT_EQ(played("ui_center_map"), centred + 1);
    tap("ui_select");
    EXPECT_FALSE(tree.is_paused());
    EXPECT_FALSE(shown("CtrlPause"));

    // The same check from the other side: opened with start, the menu ignores select and closes
    // with start.
    tap("ui_start");
    ASSERT_TRUE(shown("CtrlPause/Equip"));
    tap("ui_select");
    EXPECT_TRUE(menu_open()) << "select does not close the pause menu";
    EXPECT_TRUE(shown("CtrlPause/Equip"));
    tap("ui_start");
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(PauseFrameTest, TheMenuNeitherOpensOverNorLiftsAnotherPause) {
    enter();
    auto* notice = new eng::Node();
    room->add_child(notice);
    // The tree is paused through a holder. The menu must respect a pause it does not own, so
    // neither button may open it or end that pause.
    GamePause::singleton()->hold(notice);
    for (const char* action : {"ui_start", "ui_select"}) {
        tap(action);
        EXPECT_TRUE(tree.is_paused()) << action;
        EXPECT_FALSE(shown("CtrlPause")) << action;
    }
    // Freeing the holder is enough to end its hold; nothing calls release() for it.
    notice->free();
    EXPECT_FALSE(tree.is_paused()) << "the game goes on when the notice ends";
    tap("ui_start");
    EXPECT_TRUE(menu_open());
    // Under the open menu another pauser's hold outlives the menu's.
    auto* other = new eng::Node();
    room->add_child(other);
    // Now two holds lie on the tree, the menu's and this one. Closing the menu gives back its own
    // alone, so the menu disappears while the tree stays paused until release(other).
    GamePause::singleton()->hold(other);
    tap("ui_start");
    EXPECT_FALSE(shown("CtrlPause"));
    EXPECT_TRUE(tree.is_paused());
    GamePause::singleton()->release(other);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(PauseFrameTest, OpeningSwitchesTheRepeatOnAndClosingLetsGoOfHeldActions) {
    enter();
    auto* echo = node<GamepadDpadEcho>("%GamepadDpadEcho");
    ASSERT_NE(echo, nullptr);
    EXPECT_FALSE(echo->active);
    tap("ui_start");
    EXPECT_TRUE(echo->active);
    // The actions are pressed while the menu is open and are not let go by the test. If they
    // stayed pressed, play would go on with a direction or a shoulder still held.
    for (const char* action : {"ui_left", "ui_focus_prev", "ui_focus_next"}) hold(action);
    // With the menu open, the same call closes it.
    gi->pause_game(0);
    EXPECT_FALSE(echo->active);
    for (const char* action : {"ui_left", "ui_focus_prev", "ui_focus_next"})
        EXPECT_FALSE(eng::Input::get().is_action_pressed(action)) << action;
}

TEST_F(PauseFrameTest, TheQuickSaveIsAskedAgainAtEveryOpening) {
    ASSERT_EQ(Savedata::singleton()->save_game(), eng::Error::OK);
    enter();
    auto* quicksave = node<eng::BaseButton>("%BtnQuicksaveAndExit");
    ASSERT_NE(quicksave, nullptr);
    ThermalBar* gauge = ThermalBar::singleton();
    gauge->start("heat");
    ASSERT_TRUE(gauge->is_active());
    // The calls alternate between opening and closing. The button is read after the first, third
    // and fifth, each of them an opening, and the conditions are changed while the menu is closed.
    gi->pause_game(0);
    EXPECT_TRUE(quicksave->is_disabled()) << "no quick save while the gauge runs";
    gi->pause_game(0);
    gauge->stop();
    gi->pause_game(0);
    EXPECT_FALSE(quicksave->is_disabled()) << "the gauge stopped since";
    gi->pause_game(0);
    // The gauge is stopped and a normal save exists, so this switch is the one reason left for the
    // button to be disabled.
    gi->enabled_quicksave = false;
    gi->pause_game(0);
    EXPECT_TRUE(quicksave->is_disabled());
}

TEST_F(PauseFrameTest, LosingAGamepadOpensTheMenuAndNeverClosesIt) {
    enter();
    gi->_on_gamepad_connection_changed(false);
    ASSERT_TRUE(menu_open());
    // pause_game(0) would close an open menu. A second loss must therefore be recognised as
    // already handled, or unplugging another pad would resume the game.
    gi->_on_gamepad_connection_changed(false);
    EXPECT_TRUE(menu_open());
    EXPECT_TRUE(shown("CtrlPause/Equip"));
}

TEST_F(PauseFrameTest, TheCurvedFiltersOverlayFollowsItsSetting) {
    enter();
    // Ending with false leaves the shared filter switched off for whatever runs next.
    for (bool on : {true, false}) {
        ScreenFilter::singleton()->vhs_add = on;
        gi->update_vhs_setting();
        EXPECT_EQ(shown("%CRTVHSAdd"), on);
    }
}

TEST_F(PauseFrameTest, TheQuickSaveNeedsANormalSave) {
    // No save was written, the gauge is not started and enabled_quicksave is left alone, so the
    // missing normal save is what disables the button.
    enter();
    gi->pause_game(0);
    EXPECT_TRUE(node<eng::BaseButton>("%BtnQuicksaveAndExit")->is_disabled());
}

TEST_F(PauseFrameTest, TabsWrapBothWaysAFrameLaterAndSkipFreedPages) {
    // Set before the room is entered, because the pages are left out when the interface is built.
    vars->alchemy_equip_disabled = true;
    enter();
    tap("ui_start");
    ASSERT_EQ(tabs("%EquipTabContainer")->get_tab_count(), 3) << "alchemy and equipment are gone";
    struct Step {
        const char* action;
        const char* page;
    };
    // The start is INVENTORY. Two steps forward reach EXIT, the third wraps round to INVENTORY,
    // and one step back wraps the other way to EXIT.
    const Step steps[] = {{"ui_focus_next", "OPTIONS"}, {"ui_focus_next", "EXIT"}, {"ui_focus_next", "INVENTORY"},
                          {"ui_focus_prev", "EXIT"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.page);
        const size_t clicks = played("ui_big_btn_focused");
        eng::Input::get().action_press(s.action);
        // The press is seen in this frame and the page turns by the next one, so the result is
        // read after both. The action is released in between, which keeps one press from counting
        // twice.
        tree.step_frame();
        eng::Input::get().action_release(s.action);
        tree.step_frame();
        EXPECT_EQ(page("%EquipTabContainer"), s.page);
        EXPECT_EQ(played("ui_big_btn_focused"), clicks + 1);
    }
    tap("ui_start");
    tap("ui_start");
    EXPECT_EQ(page("%EquipTabContainer"), "EXIT") << "the page last shown stays for the room";
    tap("ui_start");
    tap("ui_select");
    // One step back from the map's opening page goes to the far end of its tabs, so this container
    // wraps as well.
    tap("ui_focus_prev");
    EXPECT_EQ(page("%MapTabContainer"), "ENEMIES");
}

TEST_F(PauseFrameTest, TheShouldersChangeTheSetOnlyFromARealGamepadWhileTheTouchPadIsUp) {
    own(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT);
    enter();
    listen_sets();
    struct Case {
        const char* name;
        bool touch_pad;
        bool gamepad;
        // Also the number of set_changed signals expected: the set starts at 0, so moving to 1
        // takes one change and staying at 0 takes none.
        int64_t set_after;
    };
    const Case cases[] = {
        {"keyboard, no touch pad", false, false, 1},
        {"touch pad, no gamepad", true, false, 0},
        {"touch pad and a gamepad", true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All the state a case depends on is written afresh, since the three cases share one
        // interface.
        data().set("player_current_set", int64_t(0));
        heard_set_changes = 0;
        Config::singleton()->set_value("touch_screen_btn", "visible", c.touch_pad);
        Gamepad::singleton()->connected_devices = c.gamepad ? eng::Array{int64_t(0)} : eng::Array();
        hold("quickmenu");
        tree.step_frame();
        // The overlay opens in every case, even where the shoulder is then ignored. The rule
        // concerns the shoulder press, not the quick menu.
        EXPECT_TRUE(gi->changing_set);
        EXPECT_TRUE(shown("%ControlChangeSet"));
        tap("ui_focus_next");
        let_go("quickmenu");
        tree.step_frame();
        EXPECT_EQ(data().get("player_current_set").to_int(), c.set_after);
        EXPECT_EQ(heard_set_changes, c.set_after);
        EXPECT_FALSE(gi->changing_set);
        EXPECT_FALSE(shown("%ControlChangeSet"));
    }
    // The last case left set 1 selected, and sets are shown as letters counted from A at 0.
    EXPECT_EQ(node<eng::Label>("%LblSet")->get_text(), "B");
}

TEST_F(PauseFrameTest, TheTouchPadIsBuiltOnlyOnceTheSettingsMayShowIt) {
    Config* config = Config::singleton();
    config->set_value("touch_screen_btn", "visible", false);
    enter();
    EXPECT_NE(node<eng::InstancePlaceholder>("VirtualGamepad"), nullptr) << "hidden by the settings, it waits unbuilt";
    // Asking for the pad is not enough: while the setting is off, the placeholder has to stay in
    // place.
    gi->set_visible_vgamepad(true); // after a cutscene
    EXPECT_NE(node<eng::InstancePlaceholder>("VirtualGamepad"), nullptr);
    config->set_value("touch_screen_btn", "visible", true);
    gi->set_visible_vgamepad(true);
    // The built pad takes over the placeholder's name, so the same path now finds a
    // VirtualGamepad.
    auto* pad = node<VirtualGamepad>("VirtualGamepad");
    ASSERT_NE(pad, nullptr);
    EXPECT_FALSE(pad->edit_mode) << "the room's pad is for play, not the layout editor";
    EXPECT_TRUE(pad->is_visible());
    gi->set_visible_vgamepad(false);
    // Hiding keeps the built pad; the pointer is still used after the call.
    EXPECT_FALSE(pad->is_visible());
    // A room entered with the pad in use has it from the start.
    gi->free();
    enter();
    ASSERT_NE(node<VirtualGamepad>("VirtualGamepad"), nullptr);
    EXPECT_TRUE(node<VirtualGamepad>("VirtualGamepad")->is_visible());
    config->set_value("touch_screen_btn", "visible", false);
}

TEST_F(PauseFrameTest, WithoutSetsTheQuickMenuOnlyMarksTheSubweaponSwitch) {
    enter();
    hold("quickmenu");
    tree.step_frame();
    EXPECT_TRUE(gi->changing_subweapon);
    EXPECT_FALSE(gi->changing_set);
    EXPECT_FALSE(shown("%ControlChangeSet"));
    // Without the ability the shoulder must leave the set alone, although the quick menu is held
    // just as in the test above.
    tap("ui_focus_next");
    EXPECT_EQ(data().get("player_current_set").to_int(), 0);
    let_go("quickmenu");
    tree.step_frame();
    EXPECT_FALSE(gi->changing_subweapon);
}

TEST_F(PauseFrameTest, SelectOnTheAlchemyPageMovesToTheNextSet) {
    own(GVar::EC_ABILITY::MULTIPLE_EQUIPMENT);
    // Set 3 is the last, so the next one wraps to 0, shown as "A".
    data().set("player_current_set", int64_t(3));
    enter();
    listen_sets();
    tap("ui_start");
    ASSERT_TRUE(shown("%ButtonSwitchSetAlchemy"));
    // Index 2 holds only while no page has been removed, which is why the name is checked straight
    // after.
    tabs("%EquipTabContainer")->set_current_tab(2);
    ASSERT_EQ(page("%EquipTabContainer"), "ALCHEMY");
    tap("ui_select");
    EXPECT_TRUE(menu_open());
    EXPECT_EQ(data().get("player_current_set").to_int(), 0);
    EXPECT_EQ(heard_set_changes, 1);
    EXPECT_EQ(node<eng::Label>("%ButtonSwitchSetAlchemy/Label")->get_text(), "A");
}

TEST_F(PauseFrameTest, TheSubweaponSwitchCyclesThroughNoneAndWhatSheOwns) {
    enter();
    auto* icon = node<eng::Sprite>("%CurrentSubweaponSprite");
    ASSERT_NE(icon, nullptr);
    auto selected = [this] { return data().get("player_ec_subweapon_selected").to_array(); };
    data().set("player_ec_subweapon", eng::Array());
    gi->switch_subweapon("next");
    // All four entries change together. With nothing owned, "none" (-1) is the only stop, so the
    // selection lands on it again.
    EXPECT_EQ(selected(), eng::Array({-1, -1, -1, -1}));
    EXPECT_EQ(icon->get_frame(), 9);

    struct Case {
        int64_t from;
        const char* dir;
        int64_t to;
    };
    // With 2 and 5 owned the ring is none, 2, 5 and back to none. From 5, "next" gives -1; from
    // -1, "prev" gives 5.
    const Case cases[] = {{5, "next", -1}, {5, "prev", 2}, {-1, "next", 2}, {2, "next", 5}, {-1, "prev", 5},
                          {7, "prev", -1} /* not owned: lands on none */};
    data().set("player_ec_subweapon", eng::Array({2, 5}));
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat(c.from, " ", c.dir));
        data().set("player_ec_subweapon_selected", eng::Array({c.from, c.from, c.from, c.from}));
        gi->switch_subweapon(c.dir);
        EXPECT_EQ(selected(), eng::Array({c.to, c.to, c.to, c.to}));
        // The icon's frame is the sub-weapon's number, except that -1 is drawn with frame 9.
        EXPECT_EQ(icon->get_frame(), c.to == -1 ? 9 : c.to);
    }
}

TEST_F(PauseFrameTest, TheFindingsScrollWhileHeld) {
    enter();
    tap("ui_select");
    tabs("%MapTabContainer")->set_current_tab(3);
    ASSERT_EQ(page("%MapTabContainer"), "FINDINGS");
    auto* box = node<eng::ScrollContainer>("CtrlPause/Map/MapTabContainer/FINDINGS/%ScrollContainerNote");
    auto* text = new eng::Control();
    // The content is made 600 high so that there is something to scroll; a short one would keep
    // the position at 0.
    text->set_custom_minimum_size({100, 600});
    box->add_child(text);
    // The container gets one frame to take in its new child before scrolling starts.
    tree.step_frame();
    hold("ui_accept");
    // Four frames held give 12, that is 3 a frame.
    tree.step_frames(4);
    let_go("ui_accept");
    EXPECT_EQ(box->get_v_scroll(), 12);
    hold("ui_cancel");
    // Ten frames back would be 30, more than the 12 scrolled, so this also checks that the
    // position stops at 0.
    tree.step_frames(10);
    let_go("ui_cancel");
    EXPECT_EQ(box->get_v_scroll(), 0);
}

} // namespace
} // namespace qv::test
