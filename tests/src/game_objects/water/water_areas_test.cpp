/*
 * Drives three kinds of water scenery in a headless room: the water tile map with its limit and
 * snow layers, the area that kills on touch, and the zone that cools a running thermal gauge. The
 * fixtures build on WaterTest, which supplies the room, the scenario node, the shared game data
 * and the gauge. Contact tests follow one order: put the body out of reach, step frames so the
 * physics knows it, move it in, and step again before reading the outcome. What an area did is
 * read from the shared data, the gauge and the interface, or from signals and counters on the
 * body.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/kinematic_body2d.hpp"
#include "engine/scene/timer.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/water/area_insta_kill.hpp"
#include "src/game_objects/water/area_recover_thermal.hpp"
#include "tests/src/game_objects/water/water_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/scene_values.hpp"

namespace qv::test {

// A body that can die, with its hurt box under a body node as the heroine has it.
class MortalBody : public eng::Node2D {
    ENG_CLASS(MortalBody, eng::Node2D)
public:
    int deaths = 0;
    // The areas know nothing of this test's type, so death() can be reached only through the name
    // bound here.
    static void bind_members(eng::ClassBinder<MortalBody>& b) { b.method("death", &MortalBody::death); }
    void death() { ++deaths; }
};
ENG_REGISTER_CLASS(MortalBody);

namespace {

class WaterAreaTilemapTest : public WaterTest {
protected:
    // Writes into the slot of the set in use now. The array is not stored back, so this works
    // because to_array() hands out the stored array itself.
    void select_action(int64_t action) {
        data().get("player_ec_action_selected").to_array().set(vars->get_current_set(), action);
    }
    static eng::TileMap* snow(WaterAreaTilemap* w) { return w->get_node_as<eng::TileMap>("EztiliaTileMap"); }
    static eng::TileMap* limit(WaterAreaTilemap* w) { return w->get_node_as<eng::TileMap>("TileMapLimit"); }

    // A body of the heroine's kind, dropped from above the surface: where does it stop?
    bool stops_on_the_surface() {
        auto* body = new eng::KinematicBody2D();
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        // Extents are half sizes, so the body is 12 x 12 pixels.
        shape->set_extents({6, 6});
        cs->set_shape(shape);
        body->add_child(cs);
        // Mask 1 looks at the lowest layer bit alone, so water that sits on another layer does not
        // stop the body.
        body->set_collision_mask(1);
        // The pool is 10 cells of 16 pixels, so x = 80 is its middle; y = -40 is clear above it.
        body->set_position({80, -40});
        room->add_child(body);
        tree.step_frames(1);
        // Asks whether a fall of 80 pixels would be blocked, without moving the body. Its lower
        // edge sweeps from y = -34 to y = 46, past the snow row that starts at y = 16.
        const bool blocked = body->test_move(body->get_global_transform(), {0, 80});
        // Freed here because the test of the spells calls this once per case, and a body left
        // behind would stay in the room.
        body->free();
        return blocked;
    }
};

TEST_F(WaterAreaTilemapTest, TheSurfaceGetsALimitAndAHiddenSnowLayerUnderIt) {
    WaterAreaTilemap* w = add_water();
    EXPECT_TRUE(w->is_in_group(WaterAreaTilemap::GROUP));
    for (int x = 0; x < COLS; ++x) {
        // The limit lies on the surface row itself, while the snow lies one row lower, so row 0 of
        // the snow layer must stay empty.
        EXPECT_EQ(limit(w)->get_cell(x, 0), WaterAreaTilemap::LIMIT_TILE) << x;
        EXPECT_EQ(snow(w)->get_cell(x, 1), WaterAreaTilemap::SNOW_TILE) << x;
        EXPECT_EQ(snow(w)->get_cell_autotile_coord(x, 1), eng::Vector2(5, 0)) << x;
        EXPECT_EQ(snow(w)->get_cell(x, 0), eng::TileMap::INVALID_CELL) << x;
    }
    // Only the surface row: the deep cells make no snow.
    EXPECT_EQ(snow(w)->get_used_cells().size(), size_t(COLS));
    EXPECT_EQ(limit(w)->get_used_cells().size(), size_t(COLS));
    EXPECT_FALSE(limit(w)->is_visible());
    EXPECT_FALSE(snow(w)->is_visible());
    EXPECT_FALSE(snow(w)->get_collision_layer_bit(WaterAreaTilemap::SOLID_LAYER_BIT));
}

TEST_F(WaterAreaTilemapTest, TheHeroineFallsThroughWaterButItsDetectorsSeeIt) {
    WaterAreaTilemap* w = add_water();
    EXPECT_FALSE(w->get_collision_layer_bit(WaterAreaTilemap::SOLID_LAYER_BIT));
    EXPECT_TRUE(w->get_collision_layer_bit(WaterAreaTilemap::WATER_LAYER_BIT));
    EXPECT_FALSE(stops_on_the_surface());
    Swimmer* her = add_swimmer();
    AreaDetectWater* head = add_detector(her, true);
    // Two frames in the dry first, so that the move below is a real entry into the water.
    tree.step_frames(2);
    move_to(her, WET);
    // The pool has 40 cells but is one map, and the whole of it is expected to count once.
    EXPECT_EQ(head->get_water_count(), 1);
}

TEST_F(WaterAreaTilemapTest, OnlyTheFreezingSpellOnFreezableWaterMakesSnowGround) {
    struct Case {
        const char* name;
        bool can_congelate;
        int64_t action;
        bool frozen;
    };
    const Case cases[] = {
        {"freezable water, freezing spell", true, int64_t(GVar::EC_ACTION::CONGELATIO), true},
        {"freezable water, another spell", true, int64_t(GVar::EC_ACTION::AQUA_FLUERE), false},
        {"freezable water, no spell", true, -1, false},
        {"water that never freezes", false, int64_t(GVar::EC_ACTION::CONGELATIO), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The map is made without being added, so can_congelate is already set when it enters the
        // tree.
        WaterAreaTilemap* w = make_water();
        w->can_congelate = c.can_congelate;
        room->add_child(w);
        select_action(c.action);
        // The spell reaches water through its group, so this also checks that the map joined it
        // and that "congelate" can be called by name.
        tree.call_group(WaterAreaTilemap::GROUP, "congelate");
        EXPECT_EQ(snow(w)->is_visible(), c.frozen);
        EXPECT_EQ(snow(w)->get_collision_layer_bit(WaterAreaTilemap::SOLID_LAYER_BIT), c.frozen);
        EXPECT_EQ(stops_on_the_surface(), c.frozen);
        // All cases use the same place and group, so a map left over would be hit by the next
        // group call and could stop the next falling body.
        w->free();
    }
}

TEST_F(WaterAreaTilemapTest, TheFreezingSpellIsReadFromTheCurrentSet) {
    WaterAreaTilemap* w = make_water();
    w->can_congelate = true;
    room->add_child(w);
    // Frozen in set 0, but the heroine switched to set 2.
    data().get("player_ec_action_selected").to_array().set(0, int64_t(GVar::EC_ACTION::CONGELATIO));
    // The slot is looked up by the current set, so the spell in slot 0 no longer counts.
    data().set("player_current_set", 2);
    w->congelate();
    EXPECT_FALSE(snow(w)->is_visible());
}

class AreaInstaKillTest : public WaterTest {
protected:
    void SetUp() override {
        WaterTest::SetUp();
        auto* kill = dynamic_cast<AreaInstaKill*>(
            eng::ResourceLoader::load_scene("src/game_objects/water/area_insta_kill")->instance());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on the
        // area being in the room.
        ASSERT_NE(kill, nullptr);
        room->add_child(kill);
    }
};

TEST_F(AreaInstaKillTest, TheHeroinesHurtBoxEndsHerAtOnce) {
    auto* ui = new FakeGameInterface();
    ui->set_name("GameInterface");
    room->add_child(ui);
    vars->GameInterface = ui;
    data().set("player_hp_now", 40);

    auto* heroine = new MortalBody();
    heroine->set_position({0, -200});
    room->add_child(heroine);
    // The hurt box hangs two levels below the body that dies: heroine, then BodyNode, then
    // HurtBox.
    auto* body_node = new eng::Node2D();
    body_node->set_name("BodyNode");
    heroine->add_child(body_node);
    eng::Area2D* hurt_box = add_area(body_node, {0, 0}, "HurtBox");
    hurt_box->set_collision_layer(2);
    tree.step_frames(2);
    // Shows that nothing killed her while she was 200 pixels away, so the death counted below
    // comes from the move.
    ASSERT_EQ(heroine->deaths, 0);

    heroine->set_position({0, 0});
    tree.step_frames(2);
    // She stays inside for two frames and still dies just once.
    EXPECT_EQ(heroine->deaths, 1);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 0);
    EXPECT_FALSE(ui->get_can_pause());
}

TEST_F(AreaInstaKillTest, AnAreaWithoutAMortalOwnerIsIgnored) {
    data().set("player_hp_now", 40);
    // A hurt box directly under the body: its grandparent is the room, which cannot die.
    auto* heroine = new MortalBody();
    heroine->set_position({0, -200});
    room->add_child(heroine);
    eng::Area2D* stray = add_area(heroine, {0, 0}, "HurtBox");
    stray->set_collision_layer(2);
    tree.step_frames(2);
    heroine->set_position({0, 0});
    tree.step_frames(2);
    EXPECT_EQ(heroine->deaths, 0);
    // The points matter as much as the death count: an area that is ignored must not empty them
    // either.
    EXPECT_EQ(data().get("player_hp_now").to_int(), 40);
}

TEST_F(AreaInstaKillTest, TheRealHeroineWearingHerHurtBoxDiesInIt) {
    auto* ui = new FakeGameInterface();
    ui->set_name("GameInterface");
    room->add_child(ui);
    vars->GameInterface = ui;
    data().set("player_hp_now", 40);
    auto* heroine =
        dynamic_cast<eng::Node2D*>(eng::ResourceLoader::load_scene("src/game_objects/characters/voduvez")->instance());
    ASSERT_NE(heroine, nullptr);
    ASSERT_NE(heroine->get_node_or_null("HurtBoxPlayer"), nullptr) << "her hurt box hangs straight off her";
    int deaths = 0;
    // Listens for the heroine's own signal, connected before she enters the tree so that no early
    // death could be missed.
    heroine->connect("dead", eng::Callable::from_function(heroine, [&](std::span<const eng::Value>) {
                         ++deaths;
                         return eng::Value();
                     }));
    heroine->set_position({0, -300});
    scenario->add_child(heroine);
    vars->Player = heroine;
    tree.step_frames(3);
    ASSERT_EQ(deaths, 0);
    heroine->set_position({0, 18});
    tree.step_frames(2);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 0);
    EXPECT_EQ(heroine->get("state").to_string(), "dead");
    EXPECT_FALSE(ui->get_can_pause());
}

TEST_F(AreaInstaKillTest, AnOwnerThatCannotDieIsLeftAlone) {
    data().set("player_hp_now", 40);
    // An area straight under something without death(): neither it nor the room above dies.
    auto* crate = new eng::Node2D();
    crate->set_position({0, -200});
    room->add_child(crate);
    eng::Area2D* box = add_area(crate, {0, 0}, "HurtBox");
    box->set_collision_layer(2);
    tree.step_frames(2);
    crate->set_position({0, 0});
    tree.step_frames(2);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 40);
}

class AreaRecoverThermalTest : public WaterTest {
protected:
    void SetUp() override {
        WaterTest::SetUp();
        zone = dynamic_cast<AreaRecoverThermal*>(
            eng::ResourceLoader::load_scene("src/game_objects/water/area_recover_thermal")->instance());
        ASSERT_NE(zone, nullptr);
        room->add_child(zone);
        // The zone is entered here by a physics body, not by a hurt box area as in the kill tests.
        body = new eng::StaticBody2D();
        body->set_collision_layer(2);
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents({6, 12});
        cs->set_shape(shape);
        body->add_child(cs);
        body->set_position({0, -300});
        room->add_child(body);
        // The zone sees the body outside first, so the first step_in() is an entry.
        tree.step_frames(2);
    }
    void step_in() {
        body->set_position({0, 0});
        tree.step_frames(2);
    }
    void step_out() {
        body->set_position({0, -300});
        tree.step_frames(2);
    }
    // Fires the timeout by hand, so a test gets a recovery at once without waiting for the timer's
    // period.
    void recover_tick() { zone->TimerRecover->emit_signal("timeout"); }

    AreaRecoverThermal* zone = nullptr;
    eng::StaticBody2D* body = nullptr;
};

TEST_F(AreaRecoverThermalTest, AFullGaugeLosesATenthAtEveryTickInside) {
    bar->start("heat", 100);
    bar->max_reached = true;
    step_in();
    ASSERT_FALSE(zone->TimerRecover->is_stopped());
    recover_tick();
    EXPECT_FALSE(bar->max_reached);
    // The step is a fixed ten points: 100, 90, 80. A tenth of what is left would give 81 on the
    // second tick.
    EXPECT_EQ(bar->value, 90);
    recover_tick();
    EXPECT_EQ(bar->value, 80);
    step_out();
    EXPECT_TRUE(zone->TimerRecover->is_stopped());
}

TEST_F(AreaRecoverThermalTest, AnIdleGaugeDoesNotStartTheTimerAndAStoppedOneEndsIt) {
    // The gauge is not running at this moment, and the timer is started on entry only for a
    // running one.
    step_in();
    EXPECT_TRUE(zone->TimerRecover->is_stopped());
    step_out();

    bar->start("cold", 50);
    step_in();
    ASSERT_FALSE(zone->TimerRecover->is_stopped());
    // The gauge ends while the body is still inside, so it is the next tick, not an exit, that has
    // to stop the timer.
    bar->stop();
    recover_tick();
    EXPECT_TRUE(zone->TimerRecover->is_stopped());
    // The tick after the stop takes nothing off: the value is 0, not -10.
    EXPECT_EQ(bar->value, 0);
}

TEST_F(AreaRecoverThermalTest, TheTimerRunsOnItsOwnWhileShesInside) {
    const double every =
        eng::scene_value(eng::ResourceLoader::load_scene("src/game_objects/water/area_recover_thermal"), "TimerRecover",
                         "wait_time")
            .to_real();
    // The checks fall 0.1 seconds either side of a period, so the period must be clearly longer
    // than that. With a period of 1 second they come at about 0.9, 1.1 and 2.1 seconds, where 0, 1
    // and 2 recoveries are due.
    ASSERT_GT(every, 0.2);
    bar->start("underwater", 50);
    // The gauge's own tick is held, so only the recoveries move it.
    bar->TimerAddStat->set_paused(true);
    step_in();
    tree.step_seconds(every - 0.1);
    EXPECT_EQ(bar->value, 50) << "not before a whole period";
    tree.step_seconds(0.2);
    EXPECT_EQ(bar->value, 40);
    tree.step_seconds(every);
    EXPECT_EQ(bar->value, 30) << "and again a period later";
}

} // namespace
} // namespace qv::test
