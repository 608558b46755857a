#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics_body2d.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/config.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/vfx/blood_spurt.hpp"
#include "src/game_objects/vfx/hit_lines_impact.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"
#include "tests/support/fake_enemies.hpp"

namespace qv::test {
namespace {

const eng::Color PINK(1.0, 0.75, 0.8);
constexpr int64_t SUPER = int64_t(GVar::INVENTORY_ITEM::SUPERCARPATITIA);

// Gives every test the same start, 50 hit points and no defence, so an unmodified `missingno` hit
// of 5 leaves 45. Tests that reason in percentages raise the maximum to 100 themselves.
class HurtBoxPlayerTest : public CombatTest {
protected:
    // The base set-up has to come first, since it mounts the tables and builds the room. The
    // values below are then the last ones written before the test body.
    void SetUp() override {
        CombatTest::SetUp();
        data().set("player_hp_max", 50);
        data().set("player_hp_now", 50);
        data().set("player_def", 0);
    }
    // The difficulty settings and the time scale live in singletons that outlast the test. Without
    // this, a switched-on setting or a time scale still at 0.1 would leak into whichever test runs
    // next.
    void TearDown() override {
        for (const char* key : {"unbreakable_will", "dynamic_knockback", "smolvoduvez_nodeath"})
            Config::singleton()->set_value("difficulty", key, false);
        eng::Engine::get().reset_time_scale();
        CombatTest::TearDown();
    }
    // Changes the inventory in place and writes nothing back, so it relies on `to_dictionary`
    // handing out the stored dictionary itself and not a copy.
    void hold_super(int64_t n) { data().get("player_inventory").to_dictionary().set(SUPER, n); }
    int64_t supers() { return data().get("player_inventory").to_dictionary().get(SUPER, 0).to_int(); }
    static void set_setting(const char* key, bool on) { Config::singleton()->set_value("difficulty", key, on); }
};

// The rows pin down the order of the arithmetic. Defence comes off first, halved when she is
// injured: 5 - 4 / 2 = 3. The result is then raised to at least 1, and the level multiplies it
// last: 5 - 4 = 1, times 0.5, is cut to 0. That is why a hit can cost nothing although the minimum
// is 1. Night and level multiply together: 5 * 3 * 2 = 30.
TEST_F(HurtBoxPlayerTest, AnEnemyHitTakesItsAttackLessHerDefenceTimesTheLevel) {
    struct Case {
        const char* name;
        const char* identifier;
        bool is_weapon;
        int64_t def;
        bool injured;
        double multiplier;
        bool night;
        bool boss_room;
        bool child;
        int64_t taken;
    };
    // missingno hits for 5, the sulphur gas for 6.
    const Case cases[] = {
        {"as the row says", "missingno", false, 0, false, 1.0, false, false, false, 5},
        {"less her defence", "missingno", false, 2, false, 1.0, false, false, false, 3},
        {"at least 1", "missingno", false, 9, false, 1.0, false, false, false, 1},
        {"an injured heroine defends half", "missingno", false, 4, true, 1.0, false, false, false, 3},
        {"the easiest level turns a 1 into 0", "missingno", false, 4, false, 0.5, false, false, false, 0},
        {"the hardest level", "missingno", false, 0, false, 2.0, false, false, false, 10},
        {"the cursed night triples it", "missingno", false, 0, false, 1.0, true, false, false, 15},
        {"but not in a boss room", "missingno", false, 0, false, 1.0, true, true, false, 5},
        {"night on the hardest level", "missingno", false, 0, false, 2.0, true, false, false, 30},
        {"the child form takes three times", "missingno", false, 0, false, 1.0, false, false, true, 15},
        {"a weapon's row", "so2_gas", true, 0, false, 1.0, false, false, false, 6},
    };
    // Each pass writes every input again, including the ones a case leaves at their plain value,
    // because the saved data, flags and character outlive the pass.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data().set("player_hp_now", 50);
        data().set("player_def", c.def);
        data().set("player_injured", c.injured);
        data().set("enemy_damage_multiplier", c.multiplier);
        if (c.night) vars->add_flag("quenvar_night");
        else vars->erase_flag("quenvar_night");
        vars->current_player_char = c.child ? "smol_voduvez" : "voduvez";
        // Having this node in the room is what makes it a boss room, which cancels the tripling at
        // night. It is freed at the end of the pass so that the next case is an ordinary room
        // again.
        FakeBossNode* boss_node = nullptr;
        if (c.boss_room) {
            boss_node = new FakeBossNode();
            room->add_child(boss_node);
        }
        FakeHeroine* her = add_heroine();
        touch(c.identifier, [&](HitboxEnemy& w) { w.is_weapon = c.is_weapon; });
        EXPECT_EQ(hp(), 50 - c.taken);
        const std::vector<Shown> shown = numbers();
        // `touch` clears older numbers before the hit, so exactly one must be showing. The size is
        // asserted because the next lines index the first entry.
        ASSERT_EQ(shown.size(), 1u);
        // This also covers the hit reduced to 0: it still shows a "0" and still makes her react
        // with one `hurt` call.
        EXPECT_EQ(shown[0].text, std::to_string(c.taken));
        EXPECT_EQ(shown[0].colour, PINK);
        EXPECT_EQ(her->log.count("hurt"), 1u);
        her->free();
        if (boss_node) boss_node->free();
    }
}

// Defence 9, a doubled level and the night would each change an ordinary hit, so an unchanged loss
// shows that they are all skipped. A third of 50 is 16.67, cut to 16, which leaves 34.
TEST_F(HurtBoxPlayerTest, ATrapTakesAThirdOfHerHitPointsWhateverTheRules) {
    data().set("player_def", 9);
    data().set("enemy_damage_multiplier", 2.0);
    vars->add_flag("quenvar_night");
    FakeHeroine* her = add_heroine();
    touch("");
    EXPECT_EQ(hp(), 34) << "16 of 50";
    ASSERT_EQ(her->log.count("hurt"), 1u);
    const eng::Array push = her->log.last_args("hurt");
    EXPECT_EQ(push.get(0).to_int(), 2);
    EXPECT_EQ(push.get(1).to_object(), hurt_box->AreaFoo) << "pushed away from where she stood";
}

// Both limits are inclusive and measured against the maximum of 100. She needs at least 20 left
// and the hit must be at least 60; 19 left or a hit of 59 is fatal. A hit of 59 is far more than
// her current 20, so the share cannot be taken from what she has left. The child form needs
// neither the setting nor the heavy hit: a blow of 20 at 20 hit points leaves it with 1.
TEST_F(HurtBoxPlayerTest, HerWillHoldsAgainstAHeavyHitWhileSheIsStillHealthy) {
    struct Case {
        const char* name;
        bool setting;
        bool child;
        int64_t hp_before;
        int64_t atk;
        bool survives;
    };
    // 100 hit points, no defence: a hit of 60 is 60 % of them.
    const Case cases[] = {
        {"20 % of life against 60 %", true, false, 20, 60, true},
        {"19 % of life", true, false, 19, 60, false},
        {"a hit of 59 %", true, false, 20, 59, false},
        {"without the setting", false, false, 20, 60, false},
        {"the child form always has it", false, true, 20, 20, true},
    };
    // The attack value is part of each row's name, because the loop builds the identifier from
    // `atk`.
    add_enemy_row("brute_59", 59);
    add_enemy_row("brute_60", 60);
    add_enemy_row("brute_20", 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_setting("unbreakable_will", c.setting);
        vars->current_player_char = c.child ? "smol_voduvez" : "voduvez";
        data().set("player_hp_max", 100);
        data().set("player_hp_now", c.hp_before);
        FakeHeroine* her = add_heroine();
        touch(eng::cat("brute_", c.atk));
        EXPECT_EQ(hp(), c.survives ? 1 : 0);
        EXPECT_EQ(her->log.count("death"), c.survives ? 0u : 1u);
        her->free();
    }
}

TEST_F(HurtBoxPlayerTest, TheSuperItemRevivesHerOnceUntilASaveStatueErasesTheFlag) {
    add_enemy_row("brute", 100);
    // Two items, so that one is left after the revival. The second death then shows that the flag
    // forbids another revival, not an empty inventory.
    hold_super(2);
    FakeHeroine* her = add_heroine();
    touch("brute");
    EXPECT_EQ(her->log.count("death"), 0u);
    EXPECT_EQ(hp(), 50) << "back at full hit points";
    EXPECT_EQ(supers(), 1);
    EXPECT_TRUE(vars->has_flag("supercarpatitia_used"));
    // A revival also goes through `hurt`, with intensity 3, the hurt box itself as the source of
    // the push and a third argument of 10.
    const eng::Array revival = her->log.last_args("hurt");
    EXPECT_EQ(revival.get(0).to_int(), 3);
    EXPECT_EQ(revival.get(1).to_object(), hurt_box);
    EXPECT_DOUBLE_EQ(revival.get(2).to_real(), 10.0);
    EXPECT_EQ(ui->log.last_args("show_flash"), (eng::Array{"flash", "ffffff", 0.5}));
    EXPECT_EQ(played("ui_player_reborn"), 1u);

    // Again with the flag still set: she dies, and keeps the item she could not use.
    wait_grace();
    // The wait before this matters: inside the grace time the touch would be dropped and she would
    // survive for the wrong reason.
    touch("brute");
    EXPECT_EQ(her->log.count("death"), 1u);
    EXPECT_EQ(hp(), 0);
    EXPECT_EQ(supers(), 1);
}

// A hit of 5 against 50 hit points would normally be harmless, so the death comes from the armour.
// It is reported through `death` alone, with no `hurt` call, and the unused item stays in the
// inventory.
TEST_F(HurtBoxPlayerTest, TheSlayersArmourMakesEveryHitKillAndForbidsTheRevival) {
    hold_super(1);
    wear(2, GVar::EQUIPMENT::DEMONSLAYERARMOR);
    FakeHeroine* her = add_heroine();
    touch("missingno");
    EXPECT_EQ(her->log.count("death"), 1u);
    EXPECT_EQ(her->log.count("hurt"), 0u);
    EXPECT_EQ(hp(), 0);
    EXPECT_EQ(supers(), 1);
    EXPECT_FALSE(vars->has_flag("supercarpatitia_used"));
    // Dead, she takes no more hits.
    wait_grace();
    // The grace time is already over here, so it cannot be what keeps the death count at 1.
    touch("missingno");
    EXPECT_EQ(her->log.count("death"), 1u);
}

TEST_F(HurtBoxPlayerTest, WithoutASuperItemAFatalHitCallsHerDeath) {
    add_enemy_row("brute", 100);
    FakeHeroine* her = add_heroine();
    touch("brute");
    EXPECT_EQ(her->log.count("death"), 1u);
    EXPECT_FALSE(vars->has_flag("supercarpatitia_used"));
}

// Blood is spent when it covers the full 5: 20 becomes 15, and exactly 5 becomes 0. With 4 there
// is no part payment; the blood stays at 4 and all 5 come off her hit points.
TEST_F(HurtBoxPlayerTest, TheBloodCapePaysForTheWholeHitOrNothing) {
    struct Case {
        int64_t blood;
        int64_t blood_after;
        int64_t hp_after;
    };
    const Case cases[] = {{20, 15, 50}, {5, 0, 50}, {4, 4, 45}};
    wear(2, GVar::EQUIPMENT::CAPEBLOOD);
    // Has to follow `wear`, since the stat read here comes from what she has on. The negative base
    // then cancels it and the total defence is 0.
    data().set("player_def", -vars->get_stat("def", 1)); // the cape's own defence aside: hits of 5
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blood);
        data().set("player_hp_now", 50);
        data().set("player_bl_now", c.blood);
        FakeHeroine* her = add_heroine();
        touch("missingno");
        EXPECT_EQ(data().get("player_bl_now").to_int(), c.blood_after);
        EXPECT_EQ(hp(), c.hp_after);
        EXPECT_EQ(her->log.count("hurt"), 1u) << "she is still knocked back";
        her->free();
    }
}

TEST_F(HurtBoxPlayerTest, StatusesComeWithTheHitUnlessSomethingKeepsThemAway) {
    struct Case {
        const char* name;
        bool bracelet;
        bool inventory_disabled;
        const char* blocking_timer;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {"all three", false, false, "", {"POISONED", "CURSED", "INJURED"}},
        {"the bracelet", true, false, "", {}},
        {"no inventory", false, true, "", {}},
        {"a poison grace time", false, false, "TimerNoNegStatusPoison", {"CURSED", "INJURED"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data().set("player_hp_now", 50);
        // Cleared on each pass, so that the injured record checked below can only come from this
        // case's hit.
        for (const char* key : {"player_poisoned", "player_cursed", "player_injured"}) data().set(key, false);
        wear(0, c.bracelet ? GVar::EQUIPMENT::BRACELETNONEG : GVar::EQUIPMENT::NONE);
        vars->inventory_disabled = c.inventory_disabled;
        // Stopping all three timers first leaves running only the one the case names. A grace
        // period left from an earlier pass would otherwise suppress a status that is expected.
        for (eng::Timer* t : {ui->TimerNoNegStatusPoison, ui->TimerNoNegStatusCurse, ui->TimerNoNegStatusInjury}) t->stop();
        // Looks at the first character of the name, so a case with an empty name starts no timer.
        if (*c.blocking_timer) ui->get_node_as<eng::Timer>(c.blocking_timer)->start(5.0);
        ui->log.clear();
        FakeHeroine* her = add_heroine();
        touch("missingno", [](HitboxEnemy& w) { w.poison = w.curse = w.injury = true; });
        std::vector<std::string> applied;
        for (const Call& call : ui->log.all())
            if (call.name == "apply_negative_status") applied.push_back(call.args.get(0).to_string());
        // Comparing whole vectors checks the order too: poison, then curse, then injury.
        EXPECT_EQ(applied, c.statuses);
        // The timers are started once for each status applied, and not at all when everything was
        // blocked.
        EXPECT_EQ(ui->log.count("start_timers_negative_status"), c.statuses.size());
        EXPECT_EQ(data().get("player_injured").to_bool(),
                  std::find(c.statuses.begin(), c.statuses.end(), "INJURED") != c.statuses.end());
        her->free();
    }
    vars->inventory_disabled = false;
}

// With the setting on, shares of 10, 30 and 60 % give intensities 1, 2 and 3; with it off, 30 %
// stays at 1. The ultra flag overrides the share and gives 0. The spurts do not simply grow with
// the hit: 30 brings 15 of them with or without the setting, while 60 brings 7 along with the
// stronger lines.
TEST_F(HurtBoxPlayerTest, TheKnockBackGrowsWithTheShareOfTheHit) {
    struct Case {
        bool dynamic;
        int64_t atk;
        bool ultra;
        int64_t intensity;
        const char* lines;
        int spurts;
    };
    // Of 100 hit points.
    const Case cases[] = {
        {false, 30, false, 1, "hit_low", 15}, {true, 10, false, 1, "hit_low", 3},  {true, 30, false, 2, "hit_low", 15},
        {true, 60, false, 3, "hit_mid", 7},   {true, 10, true, 0, "hit_mid", 3},
    };
    add_enemy_row("hits_10", 10);
    add_enemy_row("hits_30", 30);
    add_enemy_row("hits_60", 60);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.atk << (c.dynamic ? " dynamic" : "") << (c.ultra ? " ultra" : ""));
        set_setting("dynamic_knockback", c.dynamic);
        data().set("player_hp_max", 100);
        data().set("player_hp_now", 100);
        // Effects of the previous case are freed at once, since they hang under the scenario and
        // would be counted with this hit's.
        free_spawned<BloodSpurt>();
        free_spawned<HitLinesImpact>();
        FakeHeroine* her = add_heroine();
        touch(eng::cat("hits_", c.atk), [&](HitboxEnemy& w) { w.knockback_ultra = c.ultra; });
        EXPECT_EQ(her->log.last_args("hurt").get(0).to_int(), c.intensity);
        HitLinesImpact* lines = nullptr;
        for (eng::Node* n : scenario->get_children())
            if (auto* l = dynamic_cast<HitLinesImpact*>(n)) lines = l;
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(lines->anim_name, c.lines);
        EXPECT_EQ(spawned<BloodSpurt>(), size_t(c.spurts));
        her->free();
        // A heavy hit can leave the game in slow motion, which would stretch the frames stepped
        // for the next case.
        eng::Engine::get().reset_time_scale();
    }
}

TEST_F(HurtBoxPlayerTest, AHeavyHitStopsTimeForAMoment) {
    add_enemy_row("brute", 20);
    data().set("player_hp_max", 50);
    add_heroine();
    // Gives the camera a known shake beforehand, so that there is something to cut when time
    // resumes.
    camera->trauma = 0.6;
    touch("brute"); // 40 % of her hit points
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 0.1);
    // 0.09 s of slowed game time take about 0.9 s.
    tree.step_seconds(0.8);
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 0.1);
    // Taken while time is still slowed, just before the 0.9 s are up; the next 0.2 s carry the
    // clock past that point.
    const double before = camera->trauma;
    tree.step_seconds(0.2);
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
    // Losing a third leaves about 0.67 of the shake, and the bound of 1 / 1.4 is about 0.71, so
    // the check has a little room.
    EXPECT_LT(camera->trauma, before / 1.4) << "the shake is cut by a third";

    // A lighter hit, or one that throws her to the ground, does not stop time.
    data().set("player_hp_now", 50);
    wait_grace();
    // 5 of 50 is 10 %, too light to stop time. The last hit below is the same 40 % as the first
    // and differs just by the ultra flag.
    touch("missingno");
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
    wait_grace();
    touch("brute", [](HitboxEnemy& w) { w.knockback_ultra = true; });
    EXPECT_DOUBLE_EQ(eng::Engine::get().get_time_scale(), 1.0);
}

// Payment is all or nothing here as well: 10 mana covers a loss of 10, but 9 is left untouched and
// her hit points pay in full. Whichever supply pays, the number shown is 10.
TEST_F(HurtBoxPlayerTest, ReduceHpTakesManaOrMoneyWhereTheRulesSay) {
    struct Case {
        const char* name;
        bool magic_armor;
        int64_t mp;
        bool child_no_death;
        int64_t hp_after, mp_after, money_after;
    };
    const Case cases[] = {
        {"hit points", false, 50, false, 40, 50, 100},
        {"the magic armour spends mana", true, 10, false, 50, 0, 100},
        {"unless there is too little", true, 9, false, 40, 9, 100},
        {"the child without death pays money", false, 50, true, 50, 50, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data().set("player_hp_now", 50);
        data().set("player_mp_now", c.mp);
        data().set("player_money", 100);
        wear(2, c.magic_armor ? GVar::EQUIPMENT::MAGICARMOR : GVar::EQUIPMENT::NONE);
        vars->current_player_char = c.child_no_death ? "smol_voduvez" : "voduvez";
        set_setting("smolvoduvez_nodeath", c.child_no_death);
        FakeHeroine* her = add_heroine();
        clear_numbers();
        // Called directly, without an enemy, so defence, level and grace time play no part in the
        // amount.
        hurt_box->reduce_hp(10);
        EXPECT_EQ(hp(), c.hp_after);
        EXPECT_EQ(data().get("player_mp_now").to_int(), c.mp_after);
        EXPECT_EQ(data().get("player_money").to_int(), c.money_after);
        ASSERT_EQ(numbers().size(), 1u);
        EXPECT_EQ(numbers()[0].text, "10");
        if (c.child_no_death) {
            EXPECT_EQ(ui->log.last_args("show_notif_item_obtained").get(0).to_string(), "C$ -10");
        }
        her->free();
    }
}

TEST_F(HurtBoxPlayerTest, SulphurGasRemindsHerOfSilverOnce) {
    struct Case {
        const char* name;
        int64_t alloy;
        bool bubble_already;
        bool reminded;
    };
    const Case cases[] = {{"no silver", -1, false, true},
                          {"silver selected", int64_t(GVar::ALLOYS::AG), false, false},
                          {"a bubble already shows", -1, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui->log.clear();
        // Drops the reminder flag that an earlier case may have set, since it would keep the text
        // from showing again.
        vars->flags.clear();
        data().set("player_hp_now", 50);
        data().get("player_ec_alloy_selected").to_array().set(0, c.alloy);
        FakeHeroine* her = add_heroine();
        if (c.bubble_already) ui->show_quick_text("SOMETHING", her);
        // Cleared a second time because the bubble set up just above is itself a `show_quick_text`
        // call. What is logged from here on comes from the hit.
        ui->log.clear();
        touch("so2_gas", [](HitboxEnemy& w) { w.is_weapon = true; });
        EXPECT_EQ(ui->log.called("show_quick_text"), c.reminded);
        EXPECT_EQ(vars->has_flag("so2gas_reminder", 1), c.reminded);
        if (c.reminded) {
            const eng::Array args = ui->log.last_args("show_quick_text");
            EXPECT_EQ(args.get(0).to_string(), "This gas burns my throat... Silver would clear it.");
            EXPECT_EQ(args.get(1).to_object(), her);
            EXPECT_DOUBLE_EQ(args.get(2).to_real(), -90.0);
        }
        EXPECT_EQ(hp(), 44) << "the gas still hurts";
        // Closes the bubble, which would otherwise still be showing in the next case and suppress
        // its reminder.
        ui->finish_quick_text();
        her->free();
    }
}

// Three separate reasons to drop a hit, tried in turn: the grace time, her physics processing
// being switched off, and having no hit points. Of the four touches just the first gets through,
// hence the single `hurt` at the end.
TEST_F(HurtBoxPlayerTest, HitsAreDroppedInTheGraceTimeAndWhileSheIsDown) {
    FakeHeroine* her = add_heroine();
    touch("missingno");
    touch("missingno");
    EXPECT_EQ(hp(), 45) << "the second came within the grace time";
    wait_grace();
    // This stands for her being down. The wait before it rules out the grace time as the reason
    // the hit is dropped.
    her->set_physics_process(false);
    touch("missingno");
    EXPECT_EQ(hp(), 45);
    her->set_physics_process(true);
    data().set("player_hp_now", 0);
    touch("missingno");
    EXPECT_EQ(her->log.count("hurt"), 1u);
}

// Inherits the 50 hit points and zero defence, but the damage comes from bodies that stay in
// place, so it repeats with time and not once per `touch`.
class DamagingFloorTest : public HurtBoxPlayerTest {
protected:
    // A floor under her hurt box (or off to the side), on the layer it watches.
    eng::StaticBody2D* floor_at(eng::Vector2 at, std::initializer_list<const char*> groups) {
        auto* body = new eng::StaticBody2D();
        body->set_name("Spikes");
        body->set_collision_layer(256);
        body->set_position(at);
        add_box_shape(body, {20, 4});
        // Membership in this group makes the body harmful; the groups passed in add the kind of
        // status it brings.
        body->add_to_group("damage_floor");
        for (const char* g : groups) body->add_to_group(g);
        room->add_child(body);
        return body;
    }
};

// Every tick takes a third of the maximum, not of what is left: 50, 34, 18, 2, in steps of 16.
// Ticks are about a second apart.
TEST_F(DamagingFloorTest, StandingOnAFloorHurtsAtEveryTickUntilSheLeavesTheLast) {
    FakeHeroine* her = add_heroine({0, 0});
    const eng::Vector2 under = hurt_box->get_global_position();
    eng::StaticBody2D* a = floor_at(under, {});
    tree.step_frame();
    EXPECT_EQ(hp(), 34) << "a third of 50 on stepping on it";
    EXPECT_EQ(her->get_z_index(), -2);
    // The second floor adds no damage of its own: over the next 1.05 s she loses 16 once, not
    // twice.
    eng::StaticBody2D* b = floor_at(under, {});
    tree.step_seconds(1.05);
    EXPECT_EQ(hp(), 18) << "and again at the next tick";
    // Off one of the two: still on the other, so it goes on hurting.
    a->free();
    tree.step_seconds(1.0);
    EXPECT_EQ(hp(), 2);
    EXPECT_EQ(her->get_z_index(), -2);
    // Refilled so that a tick after leaving the last floor would show as a loss. With 2 left, it
    // would have been mixed up with her dying.
    data().set("player_hp_now", 50);
    b->free();
    tree.step_seconds(2.0);
    EXPECT_EQ(hp(), 50);
    EXPECT_EQ(her->get_z_index(), 0);
}

// Each kind uses a record of its own, so one case does not spoil the next. Both halves of a case
// cost 16 each, and 50 is enough for her to stay alive through them.
TEST_F(DamagingFloorTest, AFloorOfAKindBringsItsStatus) {
    struct Case {
        const char* group;
        const char* status;
        const char* record;
    };
    const Case cases[] = {{"poison", "POISONED", "player_poisoned"}, {"injure", "INJURED", "player_injured"},
                          {"curse", "CURSED", "player_cursed"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        ui->log.clear();
        data().set("player_hp_now", 50);
        FakeHeroine* her = add_heroine({0, 0});
        eng::StaticBody2D* f = floor_at(hurt_box->get_global_position(), {c.group});
        tree.step_frame();
        EXPECT_EQ(ui->log.last_args("apply_negative_status"), eng::Array{c.status});
        EXPECT_TRUE(data().get(c.record).to_bool());
        // Already suffering it: the next floor does not apply it again.
        f->free();
        // The heroine is replaced but the saved record stays set. The new hurt box meets a new
        // floor while she already suffers the status, and that record is what holds back a second
        // application.
        her->free();
        tree.step_frame();
        ui->log.clear();
        her = add_heroine({0, 0});
        f = floor_at(hurt_box->get_global_position(), {c.group});
        tree.step_frame();
        EXPECT_FALSE(ui->log.called("apply_negative_status"));
        f->free();
        her->free();
    }
}

} // namespace
} // namespace qv::test
