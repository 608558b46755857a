#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/file_access.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/classes/gvar.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/game_state.hpp"
#include "tests/support/temp_dir.hpp"

namespace qv::test {

// The heroine's hurt box as the gauge uses it: it takes hit points from the record.
class GaugeHurtBox : public eng::Node {
    ENG_CLASS(GaugeHurtBox, eng::Node)
public:
    std::vector<int64_t> taken;
    // The gauge cannot know this test class, so it has to reach the method through its bound name.
    static void bind_members(eng::ClassBinder<GaugeHurtBox>& b) { b.method("reduce_hp", &GaugeHurtBox::reduce_hp); }
    void reduce_hp(int64_t val) {
        taken.push_back(val);
        VarsGlobal* vars = VarsGlobal::singleton();
        const int64_t hp = vars->game_data.get("player_hp_now").to_int();
        // Hit points stop at 0: with 5 left and 5 taken the record holds 0, and with 1 left and 3
        // taken it also holds 0 and not -2.
        vars->game_data.set("player_hp_now", hp - val < 0 ? 0 : hp - val);
    }
};
ENG_REGISTER_CLASS(GaugeHurtBox);

// The heroine as the gauge reaches her: she names her hurt box and can die.
class GaugeVictim : public eng::Node2D {
    ENG_CLASS(GaugeVictim, eng::Node2D)
public:
    int deaths = 0;
    eng::ObjectRef<GaugeHurtBox> hurt_box;
    static void bind_members(eng::ClassBinder<GaugeVictim>& b) {
        b.method("death", &GaugeVictim::death);
        // The hurt box is offered as a named property as well as being a child node, so both ways
        // of finding it lead to the same object.
        b.property_readonly("HurtBox", &GaugeVictim::get_hurt_box);
    }
    void death() { ++deaths; }
    eng::Node* get_hurt_box() const { return hurt_box.get(); }
};
ENG_REGISTER_CLASS(GaugeVictim);

namespace {

// One recorded signal with its own copy of the arguments, kept in the order of emission so that
// tests can look at the last one.
struct Emitted {
    std::string signal;
    eng::Array args;
};

class ThermalBarTest : public GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        bar = ThermalBar::singleton();
        ASSERT_NE(bar, nullptr);
        for (const char* s : {"started", "value_changed", "max_reached", "stopped"}) {
            const std::string name = s;
            bar->connect(s, eng::Callable::from_function(bar, [this, name](std::span<const eng::Value> args) {
                eng::Array a;
                // The span is just a view of the caller's arguments, so they are copied into an
                // Array that can outlive the call.
                for (const eng::Value& v : args) a.push_back(v);
                emitted.push_back({name, a});
                return eng::Value();
            }, "record_" + name));
        }
    }

    // One end of TimerAddStat, as the timer would deliver it.
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) bar->TimerAddStat->emit_signal("timeout");
    }
    size_t count(const std::string& signal) const {
        size_t n = 0;
        // The comparison yields 0 or 1, so the sum is the number of matching signals.
        for (const Emitted& e : emitted) n += e.signal == signal;
        return n;
    }
    void breathe_underwater() {
        ElementalCircuits::singleton()->obtain(int64_t(GVar::EC_MODE::ABILITY),
                                               int64_t(GVar::EC_ABILITY::AMPHIBIOUS_BREATHING));
    }
    // The heroine in the room, with or without her hurt box.
    GaugeVictim* add_heroine(bool with_hurt_box) {
        auto* p = new GaugeVictim();
        p->set_name("Voduvez");
        tree.get_root()->add_child(p);
        if (with_hurt_box) {
            hurt_box = new GaugeHurtBox();
            hurt_box->set_name("HurtBoxPlayer");
            p->add_child(hurt_box);
            p->hurt_box = hurt_box;
        }
        // The player reference is what ties this node to the game state; being in the tree under
        // her name is not relied on alone.
        vars->Player = p;
        return p;
    }
    FakeGameInterface* add_interface() {
        auto* ui = new FakeGameInterface();
        ui->set_name("GameInterface");
        tree.get_root()->add_child(ui);
        vars->GameInterface = ui;
        return ui;
    }
    // The two values play different parts: the damage of a full gauge is a share of the maximum,
    // while death depends on what is left now.
    void set_hp(int64_t now, int64_t max) {
        data().set("player_hp_now", now);
        data().set("player_hp_max", max);
    }

    ThermalBar* bar = nullptr;
    // Set by add_heroine when she gets a hurt box and otherwise left as it was. The node belongs
    // to the tree, not to the fixture.
    GaugeHurtBox* hurt_box = nullptr;
    std::vector<Emitted> emitted;
};

TEST_F(ThermalBarTest, StartKeepsAGaugeOfTheSameTypeAndResetsAnother) {
    struct Case {
        const char* name;
        const char* running; // "none": off
        int64_t running_value;
        bool breathes;
        const char* start;
        int64_t initial;
        const char* type; // afterwards
        int64_t value;
        bool active;
    };
    // Starting the same type ignores the initial value: heat at 40 started with 0 stays at 40. A
    // different type takes the new initial value, even when that is 0. The breathing ability
    // blocks an underwater start and leaves whatever was running untouched.
    const Case cases[] = {
        {"idle, heat starts from its initial value", "none", 0, false, "heat", 30, "heat", 30, true},
        {"heat again keeps its value", "heat", 40, false, "heat", 0, "heat", 40, true},
        {"diving during heat starts underwater from 0", "heat", 40, false, "underwater", 0, "underwater", 0, true},
        {"cold after heat starts over", "heat", 40, false, "cold", 5, "cold", 5, true},
        {"breathing under water never starts the gauge", "none", 0, true, "underwater", 0, "none", 0, false},
        {"breathing under water leaves a running heat alone", "heat", 40, true, "underwater", 0, "heat", 40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The record is reset along with the gauge because the breathing ability learnt in one row
        // would otherwise be open to carry over into the next.
        vars->reset_data();
        bar->reset();
        if (std::string(c.running) != "none") {
            bar->start(c.running);
            bar->value = c.running_value;
            // The gauge is put into a full, draining state by hand, so that the checks below prove
            // that start switches back to "add" and clears the flag, also when the value is kept.
            bar->max_reached = true;
            bar->mode_stat = "minus";
        }
        if (c.breathes) breathe_underwater();
        // Drops the "started" of the preparation, so the count below covers the call under test
        // alone.
        emitted.clear();
        bar->start(c.start, c.initial);
        EXPECT_EQ(bar->type, c.type);
        EXPECT_EQ(bar->value, c.value);
        EXPECT_EQ(bar->is_active(), c.active);
        const bool refused = c.breathes && std::string(c.start) == "underwater";
        EXPECT_EQ(count("started"), refused ? 0u : 1u);
        if (!refused) {
            EXPECT_EQ(bar->mode_stat, "add");
            EXPECT_FALSE(bar->max_reached);
            EXPECT_EQ(emitted.back().args[0].to_string(), c.start);
        }
    }
}

TEST_F(ThermalBarTest, AnUnknownTypeIsRefusedAndChangesNothing) {
    bar->start("cold");
    bar->value = 12;
    emitted.clear();
    eng::LogCapture log;
    // "none" is the name of the idle state, not a type one can start; asking for it must not
    // switch a running gauge off.
    for (const char* bad : {"none", "lava", ""}) bar->start(bad);
    EXPECT_TRUE(log.contains("unknown gauge type \"lava\""));
    EXPECT_EQ(bar->type, "cold");
    EXPECT_EQ(bar->value, 12);
    EXPECT_TRUE(emitted.empty());
}

TEST_F(ThermalBarTest, UnderwaterRisesFiveAndMayPassTheMaximum) {
    add_heroine(true);
    set_hp(50, 100);
    bar->start("underwater", 97);
    tick();
    // 97 + 5 = 102: the value is not cut to 100, so code that reads it must not take 100 as an
    // upper limit.
    EXPECT_EQ(bar->value, 102);
    EXPECT_TRUE(bar->max_reached);
    EXPECT_EQ(count("max_reached"), 1u);
    EXPECT_TRUE(hurt_box->taken.empty());
}

TEST_F(ThermalBarTest, TheFillingTickDoesNotHurtAndTheNextOnesDo) {
    add_heroine(true);
    FakeGameInterface* ui = add_interface();
    set_hp(50, 200);
    // Heat rises by 1, so a start at 99 makes the first tick the one that fills the gauge. That
    // tick sets the flag without damage; the following two find the flag set and hurt.
    bar->start("heat", 99);
    tick();
    EXPECT_EQ(bar->value, 100);
    EXPECT_TRUE(bar->max_reached);
    EXPECT_TRUE(hurt_box->taken.empty());
    EXPECT_EQ(ui->log.count("update_hud_values"), 0u);
    tick(2);
    // 2 % of the maximum of 200 is 4 per tick, so two ticks bring 50 down to 42.
    EXPECT_EQ(hurt_box->taken, (std::vector<int64_t>{4, 4}));
    EXPECT_EQ(data().get("player_hp_now").to_int(), 42);
    EXPECT_EQ(ui->log.count("update_hud_values"), 2u);
    // Full is announced once, yet every tick reports the value.
    EXPECT_EQ(count("max_reached"), 1u);
    EXPECT_EQ(count("value_changed"), 3u);
    EXPECT_EQ(bar->value, 100);
}

TEST_F(ThermalBarTest, AFullGaugeTakesItsShareOfHitPointsAndKillsAtZero) {
    struct Case {
        const char* name;
        const char* type;
        bool hurt_box;
        int64_t hp_now, hp_max;
        int64_t hp_after;
        int deaths;
    };
    // The share comes from the maximum, is cut to a whole number and is then raised to at least 1.
    // 2 % of 149 is 2.98 and takes 2, while 2 % of 49 is 0.98 and still takes 1. The rows without
    // a hurt box expect the same amounts to be taken from the record directly.
    const Case cases[] = {
        {"under water takes 5 %", "underwater", true, 50, 200, 40, 0},
        {"heat takes 2 %", "heat", true, 50, 200, 46, 0},
        {"cold takes 2 %", "cold", true, 50, 200, 46, 0},
        {"2 % of a small maximum still takes 1 and kills at 1", "heat", true, 1, 49, 0, 1},
        {"5 % of a tiny maximum still takes 1", "underwater", true, 10, 19, 9, 0},
        {"the whole part of the share, not rounded up", "heat", true, 50, 149, 48, 0},
        {"the last hit points kill", "underwater", true, 5, 100, 0, 1},
        {"without a hurt box the record is lowered", "heat", false, 10, 250, 5, 0},
        {"without a hurt box it stops at 0 and kills", "underwater", false, 3, 100, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer still names the last row's hurt box, and add_heroine does not clear it for a
        // row that has none.
        hurt_box = nullptr;
        GaugeVictim* heroine = add_heroine(c.hurt_box);
        set_hp(c.hp_now, c.hp_max);
        bar->reset();
        bar->start(c.type, 100);
        // start leaves the flag cleared even with an initial value of 100. Setting it makes the
        // single tick below one on an already full gauge, which is the kind that hurts.
        bar->max_reached = true;
        tick();
        EXPECT_EQ(data().get("player_hp_now").to_int(), c.hp_after);
        EXPECT_EQ(heroine->deaths, c.deaths);
        if (c.hurt_box) {
            EXPECT_EQ(hurt_box->taken.size(), 1u);
        }
        // Removes this row's heroine before the next row adds another under the same name.
        heroine->free();
    }
}

TEST_F(ThermalBarTest, DrainingLowersByThreeToZeroAndClearsFull) {
    bar->start("cold", 100);
    bar->max_reached = true;
    bar->mode_stat = "minus";
    tick();
    // 100 - 3 = 97, and the first step below full already clears the flag. From 2 the next step
    // would give -1 and is held at 0. A tick at 0 still reports the value, which makes three
    // signals for three ticks.
    EXPECT_EQ(bar->value, 97);
    EXPECT_FALSE(bar->max_reached);
    bar->value = 2;
    tick();
    EXPECT_EQ(bar->value, 0);
    tick();
    EXPECT_EQ(bar->value, 0);
    EXPECT_EQ(count("max_reached"), 0u);
    EXPECT_EQ(count("value_changed"), 3u);
}

TEST_F(ThermalBarTest, UnderwaterStopsRisingOnceBreathingIsLearnt) {
    bar->start("underwater", 20);
    tick();
    EXPECT_EQ(bar->value, 25);
    // The ability is learnt while the gauge is running: it stays at 25 and is not drained or
    // stopped, in contrast to an underwater start, which would be refused.
    breathe_underwater();
    tick(3);
    EXPECT_EQ(bar->value, 25);
}

TEST_F(ThermalBarTest, AnIdleGaugeIgnoresTicksAndChanges) {
    bar->value = 0;
    tick();
    bar->reduce_bar(5);
    bar->restore_to_zero();
    EXPECT_EQ(bar->type, "none");
    EXPECT_EQ(bar->value, 0);
    EXPECT_TRUE(emitted.empty());
}

TEST_F(ThermalBarTest, ReduceBarWorksOnlyBelowFullAndStopsAtZero) {
    bar->start("heat", 30);
    bar->reduce_bar(12);
    EXPECT_EQ(bar->value, 18);
    // 18 - 50 is held at 0. Both successful calls report the change, but the later call on a full
    // gauge reports nothing, so the count stays at 2.
    bar->reduce_bar(50);
    EXPECT_EQ(bar->value, 0);
    EXPECT_EQ(count("value_changed"), 2u);
    bar->value = 100;
    bar->max_reached = true;
    bar->reduce_bar(10);
    EXPECT_EQ(bar->value, 100);
    EXPECT_EQ(count("value_changed"), 2u);
}

TEST_F(ThermalBarTest, RestoreToZeroKeepsTheGaugeRunning) {
    bar->start("underwater", 100);
    bar->max_reached = true;
    bar->restore_to_zero();
    EXPECT_EQ(bar->value, 0);
    EXPECT_FALSE(bar->max_reached);
    EXPECT_EQ(bar->type, "underwater");
    EXPECT_TRUE(bar->is_active());
    // The signal carries the new value first and the type second; listeners depend on that order.
    ASSERT_EQ(count("value_changed"), 1u);
    EXPECT_EQ(emitted.back().args[0].to_int(), 0);
    EXPECT_EQ(emitted.back().args[1].to_string(), "underwater");
}

TEST_F(ThermalBarTest, StopAnnouncesAndResetIsSilent) {
    bar->start("heat", 50);
    bar->max_reached = true;
    // reset returns to the idle state without a signal, so listeners are not told. stop reaches
    // the idle state too but announces it.
    bar->reset();
    EXPECT_EQ(bar->type, "none");
    EXPECT_EQ(bar->value, 0);
    EXPECT_FALSE(bar->max_reached);
    EXPECT_FALSE(bar->is_active());
    EXPECT_EQ(count("stopped"), 0u);
    bar->start("cold");
    bar->stop();
    EXPECT_FALSE(bar->is_active());
    EXPECT_EQ(count("stopped"), 1u);
}

TEST_F(ThermalBarTest, TheTimerTicksOnGameTimeAndHoldsInAPause) {
    // This local hides the fixture's tick() inside the test; the timer itself must do the ticking
    // here.
    const double tick = ThermalBar::DEFAULT_TICK_PERIOD;
    bar->start("heat");
    tree.step_seconds(tick - 0.1);
    EXPECT_EQ(bar->value, 0) << "not before a whole tick";
    // Together the two steps make three periods and 0.1 s, so heat has risen three times by 1. The
    // margins keep both checks away from the exact moment of a tick.
    tree.step_seconds(tick * 2 + 0.2);
    EXPECT_EQ(bar->value, 3);
    tree.set_pause(true);
    tree.step_seconds(tick * 3);
    EXPECT_EQ(bar->value, 3);
}

class ThermalBarSaveTest : public ThermalBarTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.ok());
        // The user data folder is redirected before the base set-up runs, so the saves of these
        // tests land in the temporary folder and not among real ones.
        eng::set_user_data_dir(dir.str());
        ThermalBarTest::SetUp();
        saves = Savedata::singleton();
        ASSERT_NE(saves, nullptr);
        vars->selected_slot = 0;
        vars->selected_stage = "vask";
    }
    void TearDown() override {
        eng::set_user_data_dir("");
        ThermalBarTest::TearDown();
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so the folder outlasts
    // the use of the saves.
    eng::TempDir dir{"qv_thermal_test"};
    Savedata* saves = nullptr;
};

TEST_F(ThermalBarSaveTest, ASaveRecordsTheRunningGaugeAndLoadingRestartsIt) {
    bar->start("cold", 40);
    eng::Dictionary content = saves->serialize_data();
    EXPECT_TRUE(content.get("thermal_bar_is_active").to_bool());
    EXPECT_EQ(content.get("thermal_bar_type").to_string(), "cold");
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), eng::Error::OK);

    // The gauge is stopped first, so that running again after the load can come from the save
    // alone. Type and activity return but the value does not: 40 was running, and 0 is what the
    // load gives.
    bar->stop();
    ASSERT_EQ(saves->load_game(0, "vask"), eng::Error::OK);
    EXPECT_TRUE(bar->is_active());
    EXPECT_EQ(bar->type, "cold");
    EXPECT_EQ(bar->value, 0);

    // A save made with the gauge off does not start it.
    bar->stop();
    EXPECT_FALSE(saves->serialize_data().get("thermal_bar_is_active").to_bool());
    ASSERT_EQ(saves->save_game(0, "vask", "ANA"), eng::Error::OK);
    ASSERT_EQ(saves->load_game(0, "vask"), eng::Error::OK);
    EXPECT_FALSE(bar->is_active());
    EXPECT_EQ(bar->type, "none");
}

} // namespace
} // namespace qv::test
