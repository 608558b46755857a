/*
 * Uses inventory items against a real GameInterface in a test room and checks what is left behind.
 * A test writes a starting state into the record behind data(), sets an item's count with give,
 * calls use, then reads the record, the remaining count and the played sounds. Buffs, candies and
 * the teleport finish part of their work later, so their tests step the tree after the use. Buff
 * seconds are also kept in vars->buffs, which outlasts the interface and lets a second one carry
 * on.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/timer.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/item_effects.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

using I = GVar::INVENTORY_ITEM;

// Items used from the inventory with the real interface in a headless room.
class ItemUseTest : public WorldTest {
protected:
    // The base setup comes first because it makes the room and the ui that is freed here to make
    // way for the real interface. Vitals and statuses are written after the entry wait, so nothing
    // done during the entry can disturb the starting 50 of 100 HP and 10 of 50 MP.
    void SetUp() override {
        WorldTest::SetUp();
        ui->free();
        ui = nullptr;
        gi = make_interface();
        // Past the room's entry wait.
        tree.step_seconds(1);
        vitals(50, 100, 10, 50);
        for (const char* s : {"player_poisoned", "player_cursed", "player_injured"}) data().set(s, false);
    }
    // The name and reparent_scenario are set before add_child, so they already hold when the
    // interface enters the tree. The room owns the result; a test that wants a second interface
    // frees the first one before calling this again.
    GameInterface* make_interface() {
        auto* g = new GameInterface();
        g->set_name("GameInterface");
        g->reparent_scenario = false;
        room->add_child(g);
        return g;
    }
    void vitals(int64_t hp, int64_t hp_max, int64_t mp, int64_t mp_max) {
        data().set("player_hp_now", hp);
        data().set("player_hp_max", hp_max);
        data().set("player_mp_now", mp);
        data().set("player_mp_max", mp_max);
    }
    static void give(I item, int64_t n) { ItemEffects::set_count(int64_t(item), n); }
    static int64_t count(I item) { return ItemEffects::count_of(int64_t(item)); }
    bool use(I item) { return ItemEffects::use_from_inventory(int64_t(item), gi); }
    int64_t rec(const char* key) { return data().get(key).to_int(); }
    bool flag(const char* key) { return data().get(key).to_bool(); }

    GameInterface* gi = nullptr;
};

struct UseCase {
    const char* name;
    I item;
    std::function<void(eng::Dictionary&)> before;
    bool accepted;
    std::function<void(const eng::Dictionary&)> check;
};

TEST_F(ItemUseTest, EachRowOfTheUseTableAppliesOrRefuses) {
    // These helpers return the closures the rows hold. The inner lambdas capture by value because
    // want, key and v are gone once the helper has returned, before the loop runs them.
    const auto hp = [](int64_t want) { return [want](const eng::Dictionary& d) { EXPECT_EQ(d.get("player_hp_now").to_int(), want); }; };
    const auto mp = [](int64_t want) { return [want](const eng::Dictionary& d) { EXPECT_EQ(d.get("player_mp_now").to_int(), want); }; };
    const auto set = [](const char* key, eng::Value v) { return [key, v](eng::Dictionary& d) { d.set(key, v); }; };
    const auto off = [](const char* key) { return [key](const eng::Dictionary& d) { EXPECT_FALSE(d.get(key).to_bool()); }; };
    const auto none = [](eng::Dictionary&) {};
    const std::vector<UseCase> cases = {
        {"potion", I::POTION_HEALTH, none, true, hp(90)},
        {"potion at full", I::POTION_HEALTH, set("player_hp_now", int64_t(100)), false, hp(100)},
        {"super potion", I::SUPERPOTIONHEALTH, none, true, hp(100)},
        {"melon bread", I::MELONPAN, none, true, hp(100)},
        {"bread", I::PAN, none, true, hp(75)},
        {"chicken", I::CHIKEN_LEG, none, true, hp(90)},
        {"beer stops at the maximum", I::BEER, none, true, hp(100)},
        {"beer at full", I::BEER, set("player_hp_now", int64_t(100)), false, hp(100)},
        {"rotten leg at full", I::ROTTEN_CHIKEN_LEG, set("player_hp_now", int64_t(100)), true, hp(1)},
        {"flesh", I::STINKING_FLESH, none, true, hp(1)},
        {"skull fruit", I::CALAVERAFRUIT, none, true, hp(1)},
        {"mana", I::POTION_MANA, none, true, mp(40)},
        {"mana at full", I::POTION_MANA, set("player_mp_now", int64_t(50)), false, mp(50)},
        {"super mana", I::SUPERPOTIONMANA, none, true, mp(50)},
        {"antidote", I::POTION_POISON, set("player_poisoned", true), true, off("player_poisoned")},
        {"antidote unpoisoned", I::POTION_POISON, none, false, off("player_poisoned")},
        {"anti-curse", I::POTION_CURSE, set("player_cursed", true), true, off("player_cursed")},
        {"anti-curse uncursed", I::POTION_CURSE, none, false, off("player_cursed")},
        {"kit", I::FIRST_AID_KIT, set("player_injured", true), true, off("player_injured")},
        {"kit uninjured", I::FIRST_AID_KIT, none, false, off("player_injured")},
        {"chicha with one status", I::CHICHA, set("player_cursed", true), true, off("player_cursed")},
        {"chicha healthy", I::CHICHA, none, false, hp(50)},
        {"coffee out of the cold", I::COFEE, none, false, hp(50)},
        {"dizzy medicine", I::DIZZY_MEDICINE, none, true, hp(50)},
        {"plate without the camera", I::DAGERROPLATE, none, false, hp(50)},
        {"a material", I::MINERAL_FE, none, false, hp(50)},
        {"a photograph", I::FOTOGRAPHY_B, none, false, hp(50)},
    };
    for (const UseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one room, so vitals, statuses and count are put back for each of them;
        // otherwise a potion's 90 HP would leak into the next row.
        vitals(50, 100, 10, 50);
        for (const char* s : {"player_poisoned", "player_cursed", "player_injured"}) data().set(s, false);
        // The row writes through d while the use reads the record, which works because the copied
        // Dictionary shares its contents with the one it came from. With a separate copy, "potion
        // at full" would still find 50 HP and be accepted.
        eng::Dictionary d = data();
        c.before(d);
        give(c.item, 2);
        const size_t used = played("ui_item_use"), wrong = played("ui_incorrect");
        EXPECT_EQ(use(c.item), c.accepted);
        EXPECT_EQ(count(c.item), c.accepted ? 1 : 2);
        EXPECT_EQ(played("ui_item_use") - used, c.accepted ? 1u : 0u);
        EXPECT_EQ(played("ui_incorrect") - wrong, c.accepted ? 0u : 1u);
        c.check(data());
    }
}

// The potion heals 40 percent of the maximum. From 99 of 100 that would make 139 and is held at
// 100; from 10 of 51 the share loses its fraction and 10 + 20 gives 30.
TEST_F(ItemUseTest, ThePotionCutsItsShareAndStopsAtTheMaximum) {
    give(I::POTION_HEALTH, 3);
    vitals(99, 100, 0, 0);
    EXPECT_TRUE(use(I::POTION_HEALTH));
    EXPECT_EQ(rec("player_hp_now"), 100);
    vitals(10, 51, 0, 0);
    EXPECT_TRUE(use(I::POTION_HEALTH));
    EXPECT_EQ(rec("player_hp_now"), 30); // 20.4 cut to 20
}

// 50 of 100 HP would allow the potion, so the refusal comes from the count alone, which stays at 0
// and does not go negative.
TEST_F(ItemUseTest, AnEmptySlotIsRefused) {
    give(I::POTION_HEALTH, 0);
    EXPECT_FALSE(use(I::POTION_HEALTH));
    EXPECT_EQ(count(I::POTION_HEALTH), 0);
    EXPECT_EQ(rec("player_hp_now"), 50);
}

// The antidote starts the poison timer and leaves the curse one stopped. The chicha then has a
// single status to cure, the injury, yet the curse timer runs afterwards as well.
TEST_F(ItemUseTest, CuresStartTheirImmunityAndChichaStartsAllThree) {
    data().set("player_poisoned", true);
    give(I::POTION_POISON, 1);
    ASSERT_TRUE(use(I::POTION_POISON));
    EXPECT_FALSE(gi->TimerNoNegStatusPoison->is_stopped());
    EXPECT_TRUE(gi->TimerNoNegStatusCurse->is_stopped());
    data().set("player_injured", true);
    give(I::CHICHA, 1);
    ASSERT_TRUE(use(I::CHICHA));
    for (eng::Timer* t : {gi->TimerNoNegStatusPoison, gi->TimerNoNegStatusCurse, gi->TimerNoNegStatusInjury})
        EXPECT_FALSE(t->is_stopped()) << t->get_name();
}

TEST_F(ItemUseTest, ARunningBuffRefusesItsFoodAndIsNotExtended) {
    give(I::GALLOPINTO, 2);
    ASSERT_TRUE(use(I::GALLOPINTO));
    EXPECT_TRUE(gi->is_buff_active("ATK"));
    EXPECT_DOUBLE_EQ(vars->buffs.get("ATK").to_real(), 30.0);
    tree.step_seconds(10);
    EXPECT_FALSE(use(I::GALLOPINTO));
    EXPECT_EQ(count(I::GALLOPINTO), 1);
    // Calls set_buff directly, past the item's own refusal. Ten seconds have run, so 20.2 more
    // make 30.2 and end the first 30; had this call restarted the timer, ATK would last until
    // second 40.
    gi->set_buff("ATK", 30);
    tree.step_seconds(20.2);
    EXPECT_FALSE(gi->is_buff_active("ATK"));
    EXPECT_DOUBLE_EQ(vars->buffs.get("ATK").to_real(), 0.0);
}

TEST_F(ItemUseTest, ABuffCarriesItsSecondsIntoTheNextRoom) {
    give(I::PINOL, 1);
    ASSERT_TRUE(use(I::PINOL));
    tree.step_seconds(47.5);
    // While it runs the stored value is the one of the start.
    EXPECT_DOUBLE_EQ(vars->buffs.get("LCK").to_real(), 60.0);
    // Freeing the interface writes the rest back: 60 - 47.5 leaves 12.5 seconds.
    gi->free();
    EXPECT_NEAR(vars->buffs.get("LCK").to_real(), 12.5, 0.05);
    gi = make_interface();
    // Stepping stops at the first frame where the new interface has taken the buff up, so the 12.3
    // and 0.3 seconds below are measured from there. The limit of 30 frames keeps a buff that does
    // not resume from hanging the test.
    for (int i = 0; i < 30 && !gi->is_buff_active("LCK"); ++i) tree.step_frame();
    ASSERT_TRUE(gi->is_buff_active("LCK"));
    tree.step_seconds(12.3);
    EXPECT_TRUE(gi->is_buff_active("LCK"));
    tree.step_seconds(0.3);
    EXPECT_FALSE(gi->is_buff_active("LCK"));
    EXPECT_DOUBLE_EQ(vars->buffs.get("LCK").to_real(), 0.0);
}

// Six paused seconds exceed the whole 5 of the buff, so a timer that ran on would have ended it.
// After the pause 5.1 seconds use it up.
TEST_F(ItemUseTest, BuffTimersHoldWhileTheGameIsPaused) {
    gi->set_buff("DEF", 5);
    tree.set_pause(true);
    tree.step_seconds(6);
    EXPECT_TRUE(gi->is_buff_active("DEF"));
    tree.set_pause(false);
    tree.step_seconds(5.1);
    EXPECT_FALSE(gi->is_buff_active("DEF"));
}

// A candy works in two steps: the difficulty changes at once while pausing and the heroine's input
// are blocked, and within 0.6 seconds both come back and the count drops from 3 straight to 0. The
// level is set to 2 again for the second candy, since the first leaves it at 0.
TEST_F(ItemUseTest, BothCandiesEndAtNoneWithTheirOwnNotice) {
    struct Case {
        I item;
        int64_t level;
        const char* notice;
    };
    for (const Case& c : {Case{I::CANDYDIFF, 0, "DIFFCHANGEDTOEASY"}, Case{I::CANDYDIFFB, 1, "DIFFCHANGEDTONORMAL"}}) {
        SCOPED_TRACE(c.notice);
        data().set("difficulty_base", int64_t(2));
        give(c.item, 3);
        FakeHeroine* her = add_heroine();
        eng::LogCapture log;
        ASSERT_TRUE(use(c.item));
        EXPECT_FALSE(gi->get_can_pause());
        EXPECT_FALSE(her->enabled_input);
        EXPECT_EQ(rec("difficulty_base"), c.level);
        EXPECT_EQ(count(c.item), 3);
        tree.step_seconds(0.6);
        EXPECT_TRUE(gi->get_can_pause());
        EXPECT_TRUE(her->enabled_input);
        EXPECT_EQ(count(c.item), 0);
        EXPECT_EQ(notices(log), std::vector<std::string>{eng::tr(c.notice)});
        her->free();
    }
}

// CARPATITIA needs the real heroine standing on a floor.
class CarpatitiaTest : public ItemUseTest {
protected:
    void SetUp() override {
        ItemUseTest::SetUp();
        add_floor();
        her = spawn_heroine(0);
        ASSERT_TRUE(her);
        data().set("last_save_room_used", "res://stages/vask/refuge.scene.json");
        give(I::CARPATITIA, 2);
    }
    Voduvez* her = nullptr;
};

TEST_F(CarpatitiaTest, EachBarRefusesAndKeepsTheItem) {
    const std::vector<std::pair<const char*, std::function<void()>>> bars = {
        {"in the air", [this] { her->set_position({0, -200}); tree.step_frames(2); }},
        {"no hit points", [this] { data().set("player_hp_now", int64_t(0)); }},
        {"no statue yet", [this] { data().set("last_save_room_used", ""); }},
        {"boss battle", [this] { scenario->boss_battle_active = true; }},
        {"the room forbids it", [this] { gi->can_use_carpatitia = false; }},
        {"no map", [this] { vars->map_button_disabled = true; }},
    };
    for (const auto& [name, bar] : bars) {
        SCOPED_TRACE(name);
        bar();
        const size_t wrong = played("ui_incorrect");
        EXPECT_FALSE(use(I::CARPATITIA));
        EXPECT_EQ(played("ui_incorrect") - wrong, 1u);
        EXPECT_EQ(count(I::CARPATITIA), 2);
        // Back to a state that allows it.
        her->set_position({0, FLOOR_Y - 1});
        // She needs these frames to come down on the floor; otherwise the next bar could meet a
        // heroine still in the air, and its refusal would prove nothing about that bar.
        tree.step_frames(3);
        data().set("player_hp_now", int64_t(50));
        data().set("last_save_room_used", "res://stages/vask/refuge.scene.json");
        scenario->boss_battle_active = false;
        gi->can_use_carpatitia = true;
        vars->map_button_disabled = false;
    }
}

// The use blocks pausing and input and clears current_room_changer at once, but the sound and the
// loss of the item wait: the sound has not played at 0.4 seconds, and both have happened by 0.6.
TEST_F(CarpatitiaTest, TheTeleportStartsHalfASecondLater) {
    vars->current_room_changer = "DoorA";
    const size_t spawn = played("vlad_spawn_start");
    ASSERT_TRUE(use(I::CARPATITIA));
    EXPECT_FALSE(gi->get_can_pause());
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(vars->current_room_changer.empty());
    EXPECT_EQ(count(I::CARPATITIA), 2);
    tree.step_seconds(0.4);
    EXPECT_EQ(played("vlad_spawn_start"), spawn);
    tree.step_seconds(0.2);
    EXPECT_EQ(played("vlad_spawn_start"), spawn + 1);
    EXPECT_EQ(count(I::CARPATITIA), 1);
}

} // namespace
} // namespace qv::test
