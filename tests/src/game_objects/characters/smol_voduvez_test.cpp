/*
 * Drives the child form through injected input and direct calls, and checks her movement, stamina,
 * blows, landings, poses and death against exact numbers. The fixture adds a scenario node, where
 * sparkles are counted, and a fake interface that logs the calls it gets. A typical test lays a
 * floor, spawns her just above it, lets her settle, acts, steps a few frames and compares. Tests
 * with a case table often reuse one room, so they free her and the floor after each case, and they
 * compare running totals such as sound starts by difference.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/sprite.hpp"
#include "src/game_objects/characters/smol_voduvez.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "src/game_objects/vfx/shine_particle.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"
#include "tests/support/fake_game_interface.hpp"

namespace qv::test {
namespace {

// The child form from her real scene, in a room with a scenario and a recording interface.
class ChildTest : public HeroineTest {
protected:
    // The base set-up comes first because it provides `room` and `vars`, which the lines after it
    // use.
    void SetUp() override {
        HeroineTest::SetUp();
        scenario = new GScenario();
        scenario->set_name("GameScenario");
        room->add_child(scenario);
        ui = new FakeGameInterface();
        room->add_child(ui);
        vars->current_player_char = "smol_voduvez";
    }
    void TearDown() override {
        // The time scale belongs to the one global engine, so a value left changed would carry
        // over into the next test.
        eng::Engine::get().reset_time_scale();
        HeroineTest::TearDown();
    }

    SmolVoduvez* spawn_child(eng::Vector2 at) {
        return spawn_character<SmolVoduvez>("src/game_objects/characters/smol_voduvez", at);
    }
    // Spawned 1 px above the floor, then given ten frames to land. Callers that move her far pass
    // a wider floor. The result is null when the spawn failed, so tests assert it first.
    SmolVoduvez* child_on_floor(double from_x = -400, double to_x = 400) {
        floor_at(0, from_x, to_x);
        SmolVoduvez* c = spawn_child({0, -1});
        frames(10);
        return c;
    }
    // Something that strikes her from `side` (1: her right).
    eng::Node2D* hitter(SmolVoduvez* c, int side) {
        auto* n = new eng::Node2D();
        n->set_name("Hitter");
        // 20 px to the chosen side and 10 px above her feet. Both are children of `room`, so their
        // positions can be added directly.
        n->set_position(c->get_position() + eng::Vector2(20.0 * side, -10));
        room->add_child(n);
        return n;
    }
    // A jump press the input buffer sees, held until release_jump().
    void press_jump() {
        eng::Input::get().parse_input_event(eng::InputEventAction::make("jump", true));
        frames(1);
    }
    void release_jump() {
        eng::Input::get().parse_input_event(eng::InputEventAction::make("jump", false));
        frames(1);
    }
    // `timer` has to name an existing node under her Timers node.
    static double time_left(const SmolVoduvez* c, const char* timer) { return timer_of(c, timer)->get_time_left(); }
    static double alpha(const SmolVoduvez* c) { return c->get_node_as<eng::Sprite>("Sprite")->get_modulate().a; }
    static std::string anim(const SmolVoduvez* c) { return c->anim_state_machine->get_current_node().str(); }
    // Counts only direct children of the scenario. The total includes sparkles from earlier
    // actions that are still there.
    size_t sparkles() const {
        size_t n = 0;
        for (eng::Node* child : scenario->get_children())
            if (dynamic_cast<ShineParticle*>(child)) ++n;
        return n;
    }

    GScenario* scenario = nullptr;
    FakeGameInterface* ui = nullptr;
};

TEST_F(ChildTest, SheIsThePlayerAndFacesTheSideTheRecordKeeps) {
    // Set before she spawns, so that she finds it when she becomes ready.
    data().set("player_facing", -1);
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(vars->Player.get(), c);
    EXPECT_EQ(c->facing, -1);
    EXPECT_DOUBLE_EQ(c->BodyNode->get_scale().x, -1.0);
    EXPECT_EQ(c->get_state_name(), "idle");
    EXPECT_NE(c->HurtBox, nullptr);
}

TEST_F(ChildTest, SheWalksAtHerOwnSpeedOnLandAndInWaterAndTurnsAtOnce) {
    struct Case {
        const char* param;
        double speed; // px/s
    } cases[] = {{"normal", 90.0}, {"water", 60.0}};
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.param);
        c->change_physics_params(k.param);
        hold("ui_right");
        frames(3);
        EXPECT_DOUBLE_EQ(c->velocity.x, k.speed);
        EXPECT_EQ(c->get_state_name(), "run");
        release("ui_right");
        // No frame passes between the release and the new press, so the single frame below has to
        // take her from full speed right to full speed left.
        hold("ui_left");
        frames(1);
        EXPECT_DOUBLE_EQ(c->velocity.x, -k.speed);
        EXPECT_EQ(c->facing, -1) << "no turn state between";
        EXPECT_DOUBLE_EQ(c->BodyNode->get_scale().x, -1.0);
        EXPECT_EQ(data().get("player_facing").to_int(), -1);
        release("ui_left");
        frames(2);
        EXPECT_DOUBLE_EQ(c->velocity.x, 0.0);
    }
}

TEST_F(ChildTest, WithoutTheDoubleJumpSheJumpsOncePerLandingAndWithItTwice) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    // The order matters: an ability once obtained stays for the rest of the test, so the pass
    // without it has to come first.
    for (bool ability : {false, true}) {
        SCOPED_TRACE(ability ? "double jump" : "no double jump");
        if (ability) obtain(GVar::EC_ABILITY::DOUBLE_JUMP);
        press_jump();
        // The jump, less one frame of gravity.
        EXPECT_NEAR(c->velocity.y, -190.0 + 350.0 / 60.0, 1e-9);
        EXPECT_EQ(c->get_num_jumps(), 1);
        release_jump();
        frames(5);
        press_jump();
        EXPECT_EQ(c->get_num_jumps(), ability ? 2 : 1);
        // A new jump gives about -184.2 again, which is under -180. Without one, the eight frames
        // since the first press (1 + 1 + 5 + 1) bring gravity alone to -190 + 8 * 350 / 60, about
        // -143.3, which is over -150.
        if (ability) EXPECT_LT(c->velocity.y, -180.0) << "a second rise";
        else EXPECT_GT(c->velocity.y, -150.0) << "still slowing down";
        release_jump();
        // The count goes back to 0 only through a landing, so the second pass needs her on the
        // floor before it starts.
        ASSERT_TRUE(step_until([&] { return c->is_on_floor(); }, 240));
        frames(2);
        EXPECT_EQ(c->get_num_jumps(), 0);
    }
}

TEST_F(ChildTest, OffALedgeGravityWaitsForTheCoyoteTimeAndAJumpThenCountsFromTheFloor) {
    // `wait` comes on top of two frames already spent in the air. With 0 the press still counts as
    // a jump from the floor, giving 1. With 12 the fall has used up the first jump, so the press
    // gives 2 and brings the sparkle and its sound. The double jump is not granted in either case.
    struct Case {
        const char* name;
        int wait; // frames in the air before the press
        int64_t jumps;
        size_t sparkles;
    } cases[] = {{"in coyote time", 0, 1, 0}, {"after it", 12, 2, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::StaticBody2D* ground = floor_at(0, -400, 0);
        SmolVoduvez* c = spawn_child({-30, -1});
        ASSERT_NE(c, nullptr);
        frames(5);
        hold("ui_right");
        ASSERT_TRUE(step_until([&] { return !c->is_on_floor(); }, 120));
        // Her height in the first frame off the floor. It must still be the same two frames later,
        // because gravity has not begun to pull.
        const double y = c->get_position().y;
        frames(2);
        if (k.wait == 0) {
            EXPECT_DOUBLE_EQ(c->velocity.y, 0.0);
            EXPECT_DOUBLE_EQ(c->get_position().y, y) << "no fall meanwhile";
        }
        frames(k.wait);
        // The backend's count runs on through both cases, so only the difference across the press
        // is compared.
        const size_t shine_sounds = starts("shine_jump");
        press_jump();
        EXPECT_EQ(c->get_num_jumps(), k.jumps);
        EXPECT_EQ(sparkles(), k.sparkles);
        EXPECT_EQ(starts("shine_jump") - shine_sounds, k.sparkles);
        release_jump();
        release("ui_right");
        c->free();
        ground->free();
    }
}

TEST_F(ChildTest, InWaterEveryPressIsAStrokeThatNeverUsesUpHerJumps) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    c->change_physics_params("water");
    // Three presses without touching the floor in between: on land the count would have stopped
    // her, here it stays at 0.
    for (int stroke = 0; stroke < 3; ++stroke) {
        SCOPED_TRACE(stroke);
        press_jump();
        // The stroke, less one frame of water gravity.
        EXPECT_NEAR(c->velocity.y, -225.0 + 200.0 / 60.0, 1e-9);
        EXPECT_EQ(c->get_num_jumps(), 0);
        release_jump();
        frames(6);
    }
    // Going back to "normal" has to restore all three values, since the water set changes jump,
    // gravity and speed together.
    c->change_physics_params("normal");
    EXPECT_DOUBLE_EQ(c->jump_velocity, 190.0);
    EXPECT_DOUBLE_EQ(c->gravity, 350.0);
    EXPECT_DOUBLE_EQ(c->speed_max, 90.0);
}

TEST_F(ChildTest, DownAndJumpDropsHerThroughAPlankButNotThroughAFloor) {
    struct Case {
        const char* name;
        bool plank;
        double lands_at; // px, her feet
    } cases[] = {{"a plank", true, 100.0}, {"a solid floor", false, 0.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The lower floor is there in both cases, so where she ends up depends only on `plank`:
        // 100 if she dropped through the upper box, 0 if it held her.
        eng::StaticBody2D* below = floor_at(100);
        eng::StaticBody2D* top = box(eng::Rect2(-100, 0, 200, 8), k.plank);
        SmolVoduvez* c = spawn_child({0, -1});
        ASSERT_NE(c, nullptr);
        frames(10);
        hold("ui_down");
        frames(2);
        ASSERT_EQ(c->get_state_name(), "crouch");
        press_jump();
        release_jump();
        release("ui_down");
        frames(60);
        EXPECT_TRUE(c->is_on_floor());
        EXPECT_NEAR(c->get_position().y, k.lands_at, 0.5);
        c->free();
        top->free();
        below->free();
    }
}

// Unlike the heroine, she is nudged round a ceiling's corner also when thrown or without controls.
TEST_F(ChildTest, ThrownWithoutControlsSheIsStillNudgedRoundACeilingsCorner) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    c->set_enabled_input(false);
    // The box spans x -100 to -2 and y -60 to -44. Her left side is at -5, so she has to move 3 px
    // right to pass it, hence the check for more than 2.9.
    box(eng::Rect2(-100, -60, 98, 16)); // its edge 3 px over her left side
    // Intensity 3 throws her up at 200 px/s, which under a gravity of 350 lifts her about 200 *
    // 200 / 700 = 57 px. That is enough for her feet to pass -40 if the ceiling does not stop her.
    c->knockback(3, 1);
    ASSERT_EQ(c->get_state_name(), "hurt");
    c->velocity.x = 0; // straight up, so only the nudge can clear the edge
    ASSERT_TRUE(step_until([&] { return c->velocity.y >= 0; }, 60));
    EXPECT_LT(c->get_position().y, -40.0) << "she rose past the ceiling";
    EXPECT_GT(c->get_position().x, 2.9);
}

TEST_F(ChildTest, ASlideCostsFortyStaminaAndIsRefusedBelowIt) {
    // 40 is the edge: exactly that much still buys a slide and leaves 0, while at 39 nothing is
    // taken and she stays crouched.
    struct Case {
        int64_t stamina, left;
        bool slides;
    } cases[] = {{100, 60, true}, {40, 0, true}, {39, 39, false}};
    obtain(GVar::EC_ABILITY::SLIDE);
    // A wide floor, because the slides of successive cases add up: 162 px/s for 0.5 s is about 81
    // px each.
    SmolVoduvez* c = child_on_floor(-2000, 2000);
    ASSERT_NE(c, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stamina);
        set_stat("player_sp_now", k.stamina);
        const size_t updates = ui->log.count("update_stamina_stats");
        hold("ui_down");
        frames(2);
        ASSERT_EQ(c->get_state_name(), "crouch");
        press_jump();
        EXPECT_EQ(stat("player_sp_now"), k.left);
        EXPECT_EQ(c->get_state_name(), k.slides ? "slide" : "crouch");
        EXPECT_EQ(ui->log.count("update_stamina_stats") - updates, k.slides ? 1u : 0u);
        if (k.slides) {
            EXPECT_DOUBLE_EQ(c->velocity.x, 162.0);
            // Timers are compared within two frames, since they have already been running when
            // they are read.
            EXPECT_NEAR(time_left(c, "TimeInvencibility"), 0.5, 1.0 / 30);
            EXPECT_DOUBLE_EQ(alpha(c), 1.0) << "no fading while sliding";
            EXPECT_NEAR(time_left(c, "DashTime"), 0.5, 1.0 / 30);
        }
        release_jump();
        release("ui_down");
        // A press kept by the buffer may still jump her once she stands.
        EXPECT_TRUE(step_until([&] { return c->is_on_floor() && c->get_state_name() == "idle"; }, 120));
    }
}

// The mended side: thrown away from the blow and turned toward it, as the heroine is.
TEST_F(ChildTest, EachBlowThrowsHerAwayFromItAndTurnsHerToIt) {
    // The last case shows the fallback: an intensity outside 0 to 3 acts like 1. For example,
    // intensity 3 from her right (side 1) gives a velocity of (-100, -200) and facing 1.
    struct Case {
        int64_t intensity;
        double rise, push; // px/s
        bool trail;
    } cases[] = {{0, 250, 500, true}, {1, 75, 25, false}, {2, 150, 75, false}, {3, 200, 100, true}, {7, 75, 25, false}};
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    auto* trail = c->get_node_as<GhostTrail>("Sprite/GhostTrail");
    ASSERT_NE(trail, nullptr);
    for (const Case& k : cases) {
        for (int side : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "intensity " << k.intensity << ", from " << side);
            // The trail of an earlier strong blow could still be running, which would spoil the
            // cases that expect none.
            trail->stop_trail();
            // No frame is stepped between the blow and the checks, so the velocities are exact,
            // with no gravity in them yet. Calling hurt() directly also lets blows follow each
            // other without waiting for her invulnerability to end.
            c->hurt(k.intensity, hitter(c, side));
            EXPECT_EQ(c->get_state_name(), "hurt");
            EXPECT_DOUBLE_EQ(c->velocity.x, -side * k.push);
            EXPECT_DOUBLE_EQ(c->velocity.y, -k.rise);
            EXPECT_EQ(c->facing, side);
            EXPECT_EQ(data().get("player_facing").to_int(), side);
            // With a snap left on, the floor could hold her back from being thrown up.
            EXPECT_EQ(c->get_snap_vector(), eng::Vector2());
            EXPECT_EQ(trail->is_running(), k.trail);
        }
    }
}

TEST_F(ChildTest, ABlowAtTheRealHurtBoxThrowsHerAwayAndCostsThreeTimesTheAttack) {
    data().set("player_hp_max", 50);
    data().set("player_hp_now", 50);
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/hit_hurt_boxes/hitbox_enemy");
    ASSERT_TRUE(scene);
    auto* weapon = dynamic_cast<HitboxEnemy*>(scene->instance());
    ASSERT_NE(weapon, nullptr);
    weapon->identifier = "missingno"; // hits for 5
    auto* cs = new eng::CollisionShape2D();
    auto shape = eng::Ref<eng::RectangleShape2D>::make();
    shape->set_extents({4, 4});
    cs->set_shape(shape);
    weapon->add_child(cs);
    // Slightly to her right but still touching her, so the direction of the throw can be told:
    // velocity to the left, facing right.
    weapon->set_position(c->get_position() + eng::Vector2(6, -13));
    room->add_child(weapon);
    frames(1);
    // The weapon's 5, taken three times, is 15: 50 - 15 = 35.
    EXPECT_EQ(stat("player_hp_now"), 35);
    EXPECT_EQ(c->get_state_name(), "hurt");
    EXPECT_LT(c->velocity.x, 0.0) << "away from the weapon on her right";
    EXPECT_EQ(c->facing, 1);
    weapon->free();
}

TEST_F(ChildTest, LandingsCrouchHerByTheirSpeedAndThePendingBlow) {
    // A case is either a fall or a blow. Intensity -1 stands for no blow because 0 is a real one,
    // the strongest in the table.
    struct Case {
        const char* name;
        double drop;       // px above the floor; 0: a blow on the floor
        int64_t intensity; // of the blow
        double crouch;     // s, 0: she lands standing
    } cases[] = {
        {"a short drop", 20, -1, 0.0},
        {"a drop faster than 350 px/s", 120, -1, 0.6},
        {"a light blow", 0, 1, 0.0},
        {"a medium blow", 0, 2, 0.4},
        {"a strong blow, landing hard as well", 0, 0, 1.1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::StaticBody2D* ground = floor_at(0, -2000, 2000);
        SmolVoduvez* c = spawn_child({0, -1 - k.drop});
        ASSERT_NE(c, nullptr);
        if (k.intensity >= 0) {
            frames(10);
            c->hurt(k.intensity, hitter(c, 1));
        }
        // The state is tested as well as the floor: step_until asks before its first step, when a
        // blow struck on the floor has already made her "hurt" but she may still count as
        // standing.
        ASSERT_TRUE(step_until([&] { return c->is_on_floor() && c->get_state_name() != "hurt"; }, 300));
        if (k.crouch > 0) {
            EXPECT_EQ(c->get_state_name(), "crouch");
            EXPECT_NEAR(time_left(c, "AutoCrouch"), k.crouch, 1.0 / 30);
            EXPECT_DOUBLE_EQ(c->velocity.x, 0.0);
        } else {
            EXPECT_EQ(c->get_state_name(), "idle");
        }
        // -1 means that no blow is pending. Landing has to clear it, or the next landing would be
        // judged by an old blow.
        EXPECT_EQ(c->get_knockback_intensity(), -1);
        c->free();
        ground->free();
    }
}

TEST_F(ChildTest, ABlowUnderALowRoofLeavesHerCrouchedUntilTheHurtCrouchTimerEnds) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    hold("ui_down");
    frames(2);
    // Placed only after she has crouched, since the box leaves just 24 px above the floor and
    // would overlap her standing body.
    box(eng::Rect2(-100, -56, 200, 32)); // her crouch fits under it, not her standing
    frames(2);
    ASSERT_FALSE(c->can_stand());
    // In the open this intensity would throw her at 25 px/s sideways and 75 up; under the roof she
    // keeps still and only the timer starts.
    c->hurt(1, hitter(c, 1));
    EXPECT_EQ(c->get_state_name(), "crouch");
    EXPECT_EQ(c->velocity, eng::Vector2()) << "no push";
    EXPECT_EQ(c->get_knockback_intensity(), -1);
    EXPECT_TRUE(running(c, "TimerAfterHurtCrouch"));
    release("ui_down");
    // Held all through the wait, so her turn to the left shows the moment the controls return. She
    // stays crouched then, because the roof is still there.
    hold("ui_left");
    frames(20);
    EXPECT_EQ(c->facing, 1) << "no controls yet";
    ASSERT_TRUE(step_until([&] { return !running(c, "TimerAfterHurtCrouch"); }, 60));
    frames(2);
    EXPECT_EQ(c->facing, -1) << "the controls are back";
    EXPECT_EQ(c->get_state_name(), "crouch");
    EXPECT_TRUE(c->enabled_input);
}

TEST_F(ChildTest, LettingGoOfDownDuringAnAutomaticCrouchStandsHerUpAtOnce) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    hold("ui_down");
    frames(2);
    c->auto_crouch(1.0);
    frames(2);
    EXPECT_EQ(c->get_state_name(), "crouch");
    release("ui_down");
    frames(1);
    EXPECT_EQ(c->get_state_name(), "idle");
    // Only a few frames of the 1 s have passed, so it was the release that stood her up and not
    // the end of the timer.
    EXPECT_TRUE(running(c, "AutoCrouch")) << "long before the crouch would end";
}

TEST_F(ChildTest, ABlowMakesHerInvulnerableForTheTimeTheCallerGivesOrFiveSeconds) {
    struct Case {
        // The blow goes through call() by method name, so the second case checks that the bound
        // method fills in the missing last argument with 5 s.
        const char* name;
        bool given;
        double secs;
    } cases[] = {{"given 10 s", true, 10.0}, {"none given", false, 5.0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        eng::StaticBody2D* ground = floor_at(0, -2000, 2000);
        SmolVoduvez* c = spawn_child({0, -1});
        ASSERT_NE(c, nullptr);
        frames(10);
        int damaged = 0;
        count(c, "damaged", damaged);
        if (k.given) c->call("hurt", int64_t(1), eng::Value(hitter(c, 1)), k.secs);
        else c->call("hurt", int64_t(1), eng::Value(hitter(c, 1)));
        EXPECT_EQ(damaged, 1);
        // Read before any frame is stepped, so the full time is still left and can be compared
        // exactly.
        EXPECT_DOUBLE_EQ(time_left(c, "TimeInvencibility"), k.secs);
        EXPECT_DOUBLE_EQ(alpha(c), 0.5);
        frames(1);
        // This local name hides the fixture's box() for the rest of the loop body.
        auto* box = c->get_node_as<eng::Area2D>("HurtBoxPlayer");
        EXPECT_FALSE(box->is_monitoring());
        // A tenth of a second past the end, so that the timer has surely run out and both her
        // opacity and the hurt box are restored.
        tree.step_seconds(k.secs + 0.1);
        EXPECT_DOUBLE_EQ(alpha(c), 1.0);
        EXPECT_TRUE(box->is_monitoring());
        c->free();
        ground->free();
    }
}

TEST_F(ChildTest, DeathComesOnceTintsHerAndLiftsHerAndLaterBlowsOnlyShake) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    int dead = 0;
    count(c, "dead", dead);
    const double y = c->get_position().y;
    c->death();
    // The second call has to change nothing: the signal count stays at 1.
    c->death();
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(c->get_state_name(), "dead");
    const eng::Color tint = c->get_modulate();
    EXPECT_NEAR(tint.r, 0.74, 1e-6);
    EXPECT_NEAR(tint.g, 0.56, 1e-6);
    EXPECT_NEAR(tint.b, 0.56, 1e-6);
    // Even a forced change does not bring her out of "dead".
    c->change_state("idle", true);
    EXPECT_EQ(c->get_state_name(), "dead");
    c->hurt(0, hitter(c, 1));
    EXPECT_EQ(c->get_state_name(), "dead");
    // The blow is not recorded as pending, so it neither throws her nor changes her pose.
    EXPECT_EQ(c->get_knockback_intensity(), -1);
    tree.step_seconds(5.0);
    EXPECT_NEAR(c->get_position().y, y - 50.0, 1.0) << "half way up her rise";
}

TEST_F(ChildTest, PosesTheTreeHoldsAreTakenAndOtherNamesRefused) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    // Two poses behave differently here: "death-floor" lasts until something replaces it, while
    // "sleep" is corrected to "idle" after one frame because she is standing on the floor.
    c->change_state("death-floor");
    frames(3);
    EXPECT_EQ(c->get_state_name(), "death-floor") << "the correction leaves this pose alone";
    EXPECT_EQ(anim(c), "death-floor");
    c->change_state("sleep");
    EXPECT_EQ(c->get_state_name(), "sleep");
    EXPECT_EQ(c->get_prev_state_name(), "death-floor");
    frames(1);
    EXPECT_EQ(c->get_state_name(), "idle") << "any other pose gives way at the next frame";
    // Capturing starts just before the refused name. The check below matches the text of the
    // message, so rewording it means changing this test too.
    eng::LogCapture log;
    c->change_state("atk-a");
    EXPECT_EQ(c->get_state_name(), "idle");
    EXPECT_TRUE(log.contains("no state or pose \"atk-a\""));
    c->change_state("dodge");
    // State and animation names differ here: the pose "dodge" puts her in the state "dash", while
    // the tree plays "dodge".
    EXPECT_EQ(c->get_state_name(), "dash");
    EXPECT_EQ(anim(c), "dodge");
}

TEST_F(ChildTest, StandingIdleSheLooksAroundNowAndThen) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    // Forced, because she is already idle after settling; the seconds below are then counted from
    // this moment.
    c->change_state("idle", true);
    tree.step_seconds(4.1);
    EXPECT_EQ(anim(c), "idle2");
    tree.step_seconds(1.3);
    EXPECT_EQ(anim(c), "idle");
    // Running again once the look is over, so she will look around another time.
    EXPECT_TRUE(running(c, "TimerIdle"));
}

TEST_F(ChildTest, TurningTheControlsOffHidesTheOnScreenPadAndNothingElse) {
    SmolVoduvez* c = child_on_floor();
    ASSERT_NE(c, nullptr);
    hold("ui_right");
    frames(3);
    c->set_enabled_input(false);
    EXPECT_FALSE(ui->vgamepad_visible);
    EXPECT_EQ(c->get_state_name(), "run") << "no pose change";
    // The right key is still held and these frames pass with the controls off, so the steady 90
    // px/s shows that her motion is left as it was, not stopped.
    frames(3);
    EXPECT_DOUBLE_EQ(c->velocity.x, 90.0) << "she keeps the walk she had";
    c->set_enabled_input(true);
    EXPECT_TRUE(ui->vgamepad_visible);
}

} // namespace
} // namespace qv::test
