// The molotov throwers in the enemy test room: their patrol until first woken, the check once a
// second from then on (on screen or off), backing away from a heroine too close while the first
// throw is held back, the answer to her coming in range, and what a throw releases.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/ahuizote_molotov.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Each test spawns a thrower, moves the heroine or the view, steps whole frames and reads the
// thrower's state, facing, velocity and timers. SetUp puts attacks on watch before a thrower
// exists and lays a floor for it to walk on. Coming into view wakes a thrower, so tests of the
// sleeping patrol move the view to x 2000 before spawning, while the others leave it in place and
// step three frames. She starts at x 3000, out of range. A test that wants a throw calls
// release_first_throw before bringing her near.
class FireThrowersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        attacks.watch(tree, scenario);
        floor_at(0, -800, 800);
    }
    AhuizoteMolotov* thrower(const char* scene = "ahuizote_molotov", eng::Vector2 at = {0, 0}) {
        return spawn<AhuizoteMolotov>(scene, at);
    }
    static eng::Timer* timer_of(eng::Node* e, const char* name) { return e->get_node_as<eng::Timer>(name); }
    // The turn cool-down hangs under the EnemyBase, not under the enemy's own node. While it runs
    // a new turn can be refused, so tests stop it just before they provoke one.
    void cool_down(eng::Node* e) {
        if (eng::Timer* t = base_of(e)->get_node_as<eng::Timer>("TimerChangeDirCoolDown")) t->stop();
    }
    // Lets the first throw go: the scene holds it back for a while after the thrower comes in.
    static void release_first_throw(eng::Node* e) { timer_of(e, "TimerCoolDownFirstThrow")->stop(); }

    AttackLog attacks;
};

// --- before the first sighting

TEST_F(FireThrowersTest, UntilWokenItPatrolsTurningAtEachNewWalk) {
    look_at({2000, 0});
    heroine_at({3000, 0});
    AhuizoteMolotov* t = thrower();
    EnemyBase* b = base_of(t);
    frames(1);
    EXPECT_EQ(b->state, "walk");
    EXPECT_EQ(b->facing, -1) << "it turns before it walks";
    const double leg = timer_of(t, "TimerPatrolWait")->get_time_left();
    // One frame has passed since the wait was drawn, so a draw of exactly 2 s already reads 2 -
    // 1/60, about 1.983.
    EXPECT_GE(leg, 2.0 - 1.0 / 60);
    EXPECT_LT(leg, 3.0);
    std::vector<std::string> seen{b->state};
    // Facing is sampled only when the state changes, so facing[i] belongs to the start of seen[i]
    // and facing[2] is the side of the second walk.
    std::vector<int64_t> facing{b->facing};
    for (int i = 0; i < 60 * 12; ++i) {
        frames(1);
        if (b->state != seen.back()) {
            seen.push_back(b->state);
            facing.push_back(b->facing);
        }
    }
    // This has to stop the test, because the checks below index up to seen[3].
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(seen[1], "idle");
    EXPECT_EQ(seen[2], "walk");
    EXPECT_EQ(seen[3], "idle");
    EXPECT_EQ(facing[2], 1) << "turned for its next walk";
    EXPECT_TRUE(timer_of(t, "TimerRepeatThrow")->is_stopped()) << "no checks before it is woken";
}

TEST_F(FireThrowersTest, BeforeItIsWokenOnlyItsRangeItsBackAndHitsAnswerHer) {
    look_at({2000, 0});
    FakeHeroine* her = heroine_at({3000, 0});
    AhuizoteMolotov* t = thrower();
    EnemyBase* b = base_of(t);
    frames(2);
    // Behind it (it faces left): the back sensor turns it.
    cool_down(t);
    her->set_position({t->get_position().x + 24, 0});
    frames(2);
    EXPECT_EQ(b->facing, 1);
    // Hit: it turns to her again.
    her->set_position({t->get_position().x - 40, 0});
    frames(1);
    // The turn just made may have left the cool-down running, which would hide the answer to the
    // hit.
    cool_down(t);
    hit(t);
    frames(1);
    EXPECT_EQ(b->facing, -1);
    // In its range it checks at once: held back and out of view, it patrols on.
    her->set_position({t->get_position().x - 60, 0});
    frames(2);
    EXPECT_NE(b->state, "throw");
    EXPECT_TRUE(timer_of(t, "TimerRepeatThrow")->is_stopped()) << "still not woken";
    EXPECT_EQ(attacks.size(), 0u);
}

// --- once woken

TEST_F(FireThrowersTest, WokenAndOffScreenItAlternatesAtEveryCheck) {
    heroine_at({3000, 0});
    AhuizoteMolotov* t = thrower();
    EnemyBase* b = base_of(t);
    frames(3); // in view: woken
    ASSERT_FALSE(timer_of(t, "TimerRepeatThrow")->is_stopped());
    look_at({2000, 0});
    frames(1);
    std::vector<std::string> seen{b->state};
    std::vector<int64_t> facing{b->facing};
    // 250 frames hold four checks, the last by frame 240, and end well before a fifth could come
    // near frame 300. With the starting state that makes five entries.
    for (int i = 0; i < 60 * 4 + 10; ++i) {
        frames(1);
        if (b->state != seen.back()) {
            seen.push_back(b->state);
            facing.push_back(b->facing);
        }
        EXPECT_FALSE(timer_of(t, "TimerPatrolWait")->is_stopped()) << "each check starts the patrol again";
    }
    ASSERT_EQ(seen.size(), 5u) << "one change a second";
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_NE(seen[i], seen[i - 1]);
        // States alternate, so the walk before this one is two entries back; the first walk has
        // none to compare with.
        if (seen[i] == "walk" && i >= 2) {
            EXPECT_NE(facing[i], facing[i - 2]) << "each new walk turns";
        }
    }
}

struct HeldCase {
    const char* scene;
    double away;  // px between them, she in range
    double speed; // px/s along x: + away from her on the left, - toward her
    bool backs;
};

class FireThrowerHeldTest : public FireThrowersTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(FireThrowerHeldTest, HeldBackItBacksAwayWithinAHundredPixelsAndWalksUpFarther) {
    const HeldCase& c = GetParam();
    FakeHeroine* her = heroine_at({3000, 0});
    AhuizoteMolotov* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    frames(3);
    // She is about to be put on its left, so it must face that way already or a turn would mix
    // with the answer.
    ASSERT_EQ(b->facing, -1);
    ASSERT_FALSE(timer_of(t, "TimerCoolDownFirstThrow")->is_stopped());
    her->set_position({t->get_position().x - c.away, 0});
    frames(2);
    EXPECT_EQ(b->state, "walk");
    // Both answers are the state "walk". Only this flag and the sign of the velocity tell them
    // apart: at 60 px it faces left yet moves at +30.
    EXPECT_EQ(t->is_inverse_walk(), c.backs);
    EXPECT_EQ(b->facing, -1) << "facing her either way";
    EXPECT_DOUBLE_EQ(t->velocity.x, c.speed);
}

// The limit of 100 px itself still backs away. Walking up is half as fast again as backing off: 30
// against 45 px/s for the one scene, 50 against 75 for the other.
INSTANTIATE_TEST_SUITE_P(
    FireThrowers, FireThrowerHeldTest,
    ::testing::Values(HeldCase{"ahuizote_molotov", 60, 30, true}, HeldCase{"ahuizote_molotov", 100, 30, true},
                      HeldCase{"ahuizote_molotov", 150, -45, false}, HeldCase{"ahuizote_piromaniac", 60, 50, true},
                      HeldCase{"ahuizote_piromaniac", 150, -75, false}),
    [](const ::testing::TestParamInfo<HeldCase>& tp) {
        // GoogleTest names take letters, digits and underscores, so the distance is cut to an int:
        // 60 gives "60", where the double would give "60.000000".
        return std::string(tp.param.scene) + "_at_" + std::to_string(int(tp.param.away));
    });

struct BottleCase {
    const char* scene;
    bool fire; // its bottles always burst into flame
};

class FireThrowerBottleTest : public FireThrowersTest, public ::testing::WithParamInterface<BottleCase> {};

TEST_P(FireThrowerBottleTest, SheIsAnsweredAtOnceInRangeWithABottleAtHer) {
    const BottleCase& c = GetParam();
    FakeHeroine* her = heroine_at({3000, 0});
    AhuizoteMolotov* t = thrower(c.scene);
    EnemyBase* b = base_of(t);
    frames(3);
    release_first_throw(t);
    // Starting from idle makes the throw below a change that her arrival caused, not one left from
    // an earlier check.
    b->change_state("idle");
    frames(1);
    her->set_position({t->get_position().x - 80, 0});
    frames(2);
    EXPECT_EQ(b->state, "throw") << "not at the next check";
    ASSERT_TRUE(step_until([&] { return attacks.count("molotov") == 1; }, 90));
    const AttackLog::Entry m = attacks.of("molotov")[0];
    EXPECT_EQ(m.fields.get("direction"), eng::Value(-1));
    // The aim is 16 px above her position: with her at (-80, 0) the bottle is sent to (-80, -16).
    EXPECT_EQ(m.fields.get("target_position"), eng::Value(her->get_position() + eng::Vector2(0, -16)));
    // The key itself marks a burning bottle, so its presence is compared and not its value.
    EXPECT_EQ(m.fields.has("type_2"), c.fire);
    EXPECT_FALSE(m.deferred) << "into the room at once";
    EXPECT_EQ(played("woosh_throw"), 1u);
}

INSTANTIATE_TEST_SUITE_P(FireThrowers, FireThrowerBottleTest,
                         ::testing::Values(BottleCase{"ahuizote_molotov", false}, BottleCase{"ahuizote_piromaniac", true}),
                         [](const ::testing::TestParamInfo<BottleCase>& tp) { return std::string(tp.param.scene); });

TEST_F(FireThrowersTest, ItThrowsOnEmptyHandedWhileSheIsDownOrItIsOutOfView) {
    for (bool down : {true, false}) {
        SCOPED_TRACE(down);
        // View and health are set anew in each pass, so neither pass leans on what the other left
        // behind.
        look_at({0, 0});
        data().set("player_hp_now", down ? 0 : 10);
        FakeHeroine* her = heroine_at({3000, 0});
        AhuizoteMolotov* t = thrower();
        EnemyBase* b = base_of(t);
        frames(3);
        release_first_throw(t);
        her->set_position({t->get_position().x - 80, 0});
        frames(2);
        ASSERT_EQ(b->state, "throw");
        // The view leaves only once the throw has begun; gone earlier, the thrower would patrol
        // instead of throwing.
        if (!down) look_at({2000, 0});
        auto* anim = t->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        const double before = anim->get_current_animation_position();
        // The position only drops below its earlier value when an animation starts from its
        // beginning again, which means this throw has run to its end.
        ASSERT_TRUE(step_until([&] { return anim->get_current_animation_position() < before; }, 120))
            << "the throw plays through";
        EXPECT_EQ(attacks.count("molotov"), 0u);
        EXPECT_GE(played("woosh_throw"), 1u) << "its whoosh is not held back";
        // Both are freed at once, so the old thrower cannot answer the next pass's heroine.
        t->free();
        her->free();
        frames(1);
    }
}

TEST_F(FireThrowersTest, ADefeatedThrowerChecksOnAndChangesNothing) {
    heroine_at({3000, 0});
    AhuizoteMolotov* t = thrower();
    EnemyBase* b = base_of(t);
    frames(3);
    defeat(t);
    ASSERT_EQ(b->state, "dead");
    // These are the calls that would change a live thrower's state; made by hand, they need no
    // wait for the timer.
    t->start_throw();
    t->start_patrol();
    t->return_to_patrol();
    EXPECT_EQ(b->state, "dead");
}

} // namespace
} // namespace qv::test
