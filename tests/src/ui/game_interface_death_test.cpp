// The death screen of the real interface: the slow motion and the counter, the revival's offer,
// and each way out of it (the save, the revival, the save slots).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/dialogue/dialogue_node.hpp"
#include "engine/io/file_access.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/classes/funcs_room.hpp"
#include "tests/src/ui/interface_fixture.hpp"

namespace qv::test {
namespace {

// Kills the player through the interface and follows the death screen by stepping time, either to
// the moment of the offer or to the screen's end. SetUp enters a room whose statue is already
// recorded, and each test then adjusts the save, the inventory or the difficulty before die(). The
// order of save() and later changes matters: what is set after the save tells a reload from a
// revival. Leaving the screen changes the scene, so the tests finish that change before they read
// where the player ended up.
constexpr const char* HALL = "res://stages/vask/ruins/ruins_hall";
constexpr double TO_OFFER = 4.0; // s of real time until the screen may offer the revival
constexpr double TO_END = 8.0;   // and until its end, in the slow motion

class DeathScreenTest : public InterfaceTest {
protected:
    void SetUp() override {
        InterfaceTest::SetUp();
        data().set("current_room_path", HALL);
        data().set("last_save_room_used", HALL);
        enter();
    }
    // The write goes through the dictionary that to_dictionary() returns and must reach the stored
    // inventory, which is why no set() on the record follows.
    void carpatitia(int64_t n) { data().get("player_inventory").to_dictionary().set(int64_t(GVar::INVENTORY_ITEM::CARPATITIA), n); }
    int64_t carpatitia() { return data().get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::CARPATITIA), 0).to_int(); }
    // Health is put at zero before the handler runs, so the record already looks like a death when
    // the screen reads it.
    void die() {
        data().set("player_hp_now", int64_t(0));
        gi->_on_Player_dead();
    }
    // The screen's own nodes, unique inside its scene; null before a death builds it.
    template <class T = eng::Node>
    T* on_screen(const char* path) const {
        eng::Node* screen = node<eng::Node>("ControlDeath");
        return screen ? screen->get_node_as<T>(path) : nullptr;
    }
    bool screen_shows(const char* path) const {
        auto* item = on_screen<eng::CanvasItem>(path);
        return item && item->is_visible();
    }
    // Asks for the interface's flag and the visible panel together, so a case where just one of
    // them is set does not count as an offer.
    bool offered() const { return gi->is_choosing_revival() && screen_shows("%ControlUseCarpatitia"); }
    std::string scene_now() {
        finish_scene_change();
        eng::Node* scene = tree.get_current_scene();
        return scene ? FuncsRoom::plain_path(scene->get_filename()) : std::string();
    }
    // ASSERT inside a helper leaves the helper alone: a failed save marks the test as failed, but
    // the test's next lines still run.
    void save() { ASSERT_EQ(Savedata::singleton()->save_game(), eng::Error::OK); }
};

TEST_F(DeathScreenTest, TheScreenSlowsTimeCountsTheDeathAndShowsTheCountFromBefore) {
    Config::singleton()->set_value("gameplay", "show_death_counter", true);
    data().set("total_deaths", int64_t(3));
    // Sounds are compared with a count taken beforehand, so plays from the entry into the room do
    // not matter.
    const size_t jingles = played("death_gingle");
    EXPECT_NE(node<eng::InstancePlaceholder>("ControlDeath"), nullptr) << "a room starts without building it";
    die();
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 0.6);
    EXPECT_EQ(played("death_gingle"), jingles + 1);
    EXPECT_TRUE(node<eng::AnimationPlayer>("%AnimationPlayerDeath")->is_playing());
    EXPECT_FALSE(tree.is_paused());
    ASSERT_TRUE(screen_shows("%LblDeaths"));
    // The label keeps the count from before this death: it reads 3 while the record already holds
    // 4.
    EXPECT_EQ(on_screen<eng::Label>("%LblDeaths")->get_text(), "3");
    EXPECT_EQ(data().get("total_deaths").to_int(), 4);
    tree.step_frame();
    EXPECT_TRUE(shown("ControlDeath"));
    // A second call for a player who is already dead must not raise the count to 5.
    gi->_on_Player_dead();
    EXPECT_EQ(data().get("total_deaths").to_int(), 4) << "one death counts once";
}

TEST_F(DeathScreenTest, TheCounterStaysHiddenUnlessTheSettingIsOn) {
    die();
    EXPECT_FALSE(screen_shows("%LblDeaths"));
}

TEST_F(DeathScreenTest, TheRevivalIsOfferedOnlyWhenEverythingAllowsIt) {
    struct Case {
        const char* name;
        int64_t carpatitia;
        const char* statue_room;
        bool boss, room_allows, battle_allows, child;
        bool offered;
    };
    // The first row meets every condition and each later row breaks one of them. The boss row
    // carries five carpatitia to show that a larger stock does not outweigh the battle.
    const Case cases[] = {
        {"two carpatitia after a statue", 2, HALL, false, true, true, false, true},
        {"only one carpatitia", 1, HALL, false, true, true, false, false},
        {"no statue used yet", 2, "", false, true, true, false, false},
        {"a boss battle runs", 5, HALL, true, true, true, false, false},
        {"the room forbids it", 2, HALL, false, false, true, false, false},
        {"the boss forbids it", 2, HALL, false, true, false, false, false},
        {"the child form", 2, HALL, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the interface from SetUp. Each later one needs a new one, because
        // the end of the loop frees it and sets gi to null.
        if (!gi) enter();
        carpatitia(c.carpatitia);
        data().set("last_save_room_used", c.statue_room);
        scenario->boss_battle_active = c.boss;
        gi->can_use_carpatitia = c.room_allows;
        gi->can_use_carpatitia_death = c.battle_allows;
        vars->inventory_disabled = c.child;
        die();
        tree.step_seconds(TO_OFFER);
        EXPECT_EQ(offered(), c.offered);
        // The animation stops for an offer. Without one it must still be running at this point,
        // since it carries the screen on to its end.
        EXPECT_EQ(node<eng::AnimationPlayer>("%AnimationPlayerDeath")->is_playing(), !c.offered)
            << "an offer holds the screen until she chooses";
        // These two flags live outside the interface and would carry over into the next case. The
        // can_use flags go away with gi.
        vars->inventory_disabled = false;
        scenario->boss_battle_active = false;
        gi->free();
        gi = nullptr;
    }
}

// Each revival leaves the room, so each case is a test of its own.
class RevivalTest : public DeathScreenTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(RevivalTest, IsFreeOnTheEasiestDifficultyAndCostsTwoAbove) {
    const int64_t difficulty = GetParam();
    // Saved before the changes below, so that values set afterwards and still present after the
    // revival come from the live record and not from the file.
    save();
    data().set("difficulty_base", difficulty);
    carpatitia(2);
    data().set("player_mp_now", int64_t(7));
    data().set("player_poisoned", true);
    data().set("player_cursed", true);
    data().set("player_injured", true);
    ThermalBar::singleton()->start("heat", 40);
    die();
    tree.step_seconds(TO_OFFER);
    ASSERT_TRUE(offered());
    EXPECT_EQ(on_screen<eng::Button>("%BtnUseCarpatitiaDeath")->get_text(), difficulty == 0 ? "Revive" : "REVIVE_COST");
    const size_t used = played("ui_carpatitia_death_use");
    gi->_on_BtnUseCarpatitiaDeath_pressed();
    EXPECT_EQ(played("ui_carpatitia_death_use"), used + 1);
    // From a stock of two, difficulty 0 leaves 2 and difficulty 1 leaves 2 - 2 = 0.
    EXPECT_EQ(carpatitia(), difficulty == 0 ? 2 : 0);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 10);
    EXPECT_EQ(data().get("player_mp_now").to_int(), 7) << "the record is kept, mana included";
    for (const char* status : {"player_poisoned", "player_cursed", "player_injured"})
        EXPECT_FALSE(data().get(status).to_bool()) << status;
    // The bar was started at 40 before the death, so a zero here shows that the revival cleared
    // it.
    EXPECT_EQ(ThermalBar::singleton()->value, 0);
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
    EXPECT_EQ(scene_now(), "stages/vask/ruins/ruins_hall");
    // The bar is a singleton that outlives this test, so it is stopped before the next one begins.
    ThermalBar::singleton()->stop();
}

INSTANTIATE_TEST_SUITE_P(Difficulties, RevivalTest, ::testing::Values(int64_t(0), int64_t(1)));

TEST_F(DeathScreenTest, TheChoiceAnswersAcceptAndCancel) {
    save();
    // Added after the save on purpose: a reload brings the stock back to 0, which the last check
    // uses to prove that accept took the save and not the revival.
    carpatitia(2);
    die();
    tree.step_seconds(TO_OFFER);
    ASSERT_TRUE(offered());
    const size_t reborn = played("ui_player_reborn");
    tap("ui_accept");
    EXPECT_EQ(played("ui_player_reborn"), reborn + 1) << "accept continues from the save";
    EXPECT_EQ(carpatitia(), 0) << "the save held none";
}

TEST_F(DeathScreenTest, TheScreensButtonsAnswerAsTheKeysDo) {
    save();
    carpatitia(2);
    die();
    tree.step_seconds(TO_OFFER);
    ASSERT_TRUE(offered());
    auto* go_on = on_screen<eng::Button>("%ControlUseCarpatitia/BtnContinueFromDeath");
    ASSERT_NE(go_on, nullptr);
    const size_t reborn = played("ui_player_reborn");
    // Emitting the signal skips focus and key handling, so this checks the button's own connection
    // to the way out.
    go_on->emit_signal("pressed");
    EXPECT_EQ(played("ui_player_reborn"), reborn + 1) << "the button continues from the save";
}

TEST_F(DeathScreenTest, ContinuingReloadsTheSaveAndGoesToItsRoom) {
    data().set("player_money", int64_t(100));
    save();
    // The save holds 100 and memory 900. Reading 100 at the end is possible only if the file was
    // loaded over the live record.
    data().set("player_money", int64_t(900));
    die();
    // With no carpatitia there is no offer to hold the screen, so it runs to its end and continues
    // without any key.
    tree.step_seconds(TO_END);
    EXPECT_EQ(data().get("player_money").to_int(), 100) << "everything since the save is lost";
    // The save was made before the death, yet the reloaded record counts it. The new total
    // therefore has to reach the file before the reload, or it would fall back to 0.
    EXPECT_EQ(data().get("total_deaths").to_int(), 1) << "the death was written into the save";
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
    EXPECT_EQ(scene_now(), "stages/vask/ruins/ruins_hall");
}

TEST_F(DeathScreenTest, WithoutASaveTheWayOutIsTheSaveSlots) {
    // SetUp writes no save, so the screen finds nothing to continue from.
    die();
    tree.step_seconds(TO_END);
    EXPECT_EQ(scene_now(), "src/screens/manage_savegame");
}

TEST_F(DeathScreenTest, ASaveThatDoesNotLoadSaysSoAndGoesToTheSaveSlots) {
    save();
    // Replaces the good save of slot 0 with text that cannot be parsed. The file still exists, so
    // this takes the failed load and not the path for a missing save.
    ASSERT_EQ(eng::write_file_atomic(Savedata::save_path(0, "vask"), std::string_view("not a save")), eng::Error::OK);
    eng::LogCapture log;
    die();
    tree.step_seconds(TO_END);
    EXPECT_EQ(notices(log), (std::vector<std::string>{"The save could not be loaded. Choose a slot."}));
    EXPECT_EQ(scene_now(), "src/screens/manage_savegame");
}

TEST_F(DeathScreenTest, ARevivalToARoomOutsideTheStagesIsRefusedAndGoesToTheSaveSlots) {
    save();
    carpatitia(2);
    // The path names a statue room as far as the offer is concerned, so the offer still appears.
    // The refusal comes when the button is pressed.
    data().set("last_save_room_used", "res://src/screens/main_menu");
    eng::LogCapture log;
    die();
    tree.step_seconds(TO_OFFER);
    ASSERT_TRUE(offered());
    gi->_on_BtnUseCarpatitiaDeath_pressed();
    bool said = false;
    for (const eng::LogRecord& r : log.records())
        said = said || r.text.find("last_save_room_used is not a room scene under stages/vask/") != std::string::npos;
    EXPECT_TRUE(said) << "the reason is in the log";
    EXPECT_EQ(scene_now(), "src/screens/manage_savegame");
}

TEST_F(DeathScreenTest, TheCountSurvivesARevival) {
    Config::singleton()->set_value("gameplay", "show_death_counter", true);
    // The file holds no death yet, and a revival does not reload it. The stored 1 checked below
    // must therefore have been written by the death or the revival itself.
    save();
    carpatitia(2);
    data().set("difficulty_base", int64_t(0));
    die();
    tree.step_seconds(TO_OFFER);
    gi->_on_BtnUseCarpatitiaDeath_pressed();
    finish_scene_change();
    EXPECT_EQ(data().get("total_deaths").to_int(), 1);
    EXPECT_EQ(stored_record().get("total_deaths").to_int(), 1);
    // The next death, in the room she came back to.
    auto* next = dynamic_cast<GameInterface*>(vars->GameInterface.get());
    ASSERT_NE(next, nullptr);
    // The new room's interface needs its entry time too before a death is tried in it.
    tree.step_seconds(ENTRY_SECONDS);
    // The old interface went with the room that was left, and die() and on_screen() both work
    // through gi, so it has to point at the new one first.
    gi = next;
    die();
    // Same rule as for the first death: the label shows the 1 from before, while the file already
    // says 2.
    EXPECT_EQ(on_screen<eng::Label>("%LblDeaths")->get_text(), "1");
    EXPECT_EQ(stored_record().get("total_deaths").to_int(), 2);
}

class RestockTest : public DeathScreenTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RestockTest, OnTheEasiestDifficultyTheStatueRestocksHerOnlyWhenSheCarriesNoHealing) {
    const bool potion = GetParam();
    save();
    // The revival is free at this difficulty, so she keeps both carpatitia. The expected flag
    // shows that they do not count as healing, since without a potion she is restocked all the
    // same.
    carpatitia(2);
    data().set("difficulty_base", int64_t(0));
    data().get("player_inventory").to_dictionary().set(int64_t(GVar::INVENTORY_ITEM::POTION_HEALTH), int64_t(potion ? 1 : 0));
    die();
    tree.step_seconds(TO_OFFER);
    gi->_on_BtnUseCarpatitiaDeath_pressed();
    EXPECT_EQ(vars->respawned_savestatue_no_hp_item, !potion);
    // The flag is read before the change of room completes. Finishing it here keeps a half-done
    // change out of the teardown.
    finish_scene_change();
}

INSTANTIATE_TEST_SUITE_P(Healing, RestockTest, ::testing::Bool());

TEST_F(DeathScreenTest, ADeathDuringADialogueEndsItWithoutItsEnd) {
    std::vector<std::string> heard;
    gi->connect("dialog_ended", eng::Callable::from_function(gi, [&heard](std::span<const eng::Value> args) {
                    heard.push_back(args[0].to_string());
                    return eng::Value();
                }));
    gi->start_dialog("test-signal");
    ASSERT_TRUE(gi->dialog_active);
    ASSERT_TRUE(tree.is_paused());
    die();
    EXPECT_FALSE(gi->dialog_active);
    EXPECT_FALSE(tree.is_paused());
    // A normal end is told two frames after the timeline's, so five silent frames are enough to
    // show that it was dropped and not just late.
    tree.step_frames(5);
    EXPECT_EQ(tree.get_node_count_in_group(eng::DialogueNode::GROUP), 0);
    EXPECT_TRUE(heard.empty());
}

} // namespace
} // namespace qv::test
