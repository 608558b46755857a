// The great demons in the enemy test room: the patrol that goes on after an attack, the blood
// demon's cool-down, the sand wave by level, the acid thrower only in view, the motionless
// figures, and the walk off a ledge.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "src/game_objects/enemies/great_demon.hpp"
#include "src/game_objects/enemies/great_demon_5.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/vfx/ghost_trail.hpp"
#include "tests/src/game_objects/enemies/attack_log.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// Spawns great demons by number on a small stage and steps the room frame by frame, checking their
// states, patrol timers and logged attacks. demon() places one and lets it settle, and record()
// then lists each state it enters, stamped with a clock that run() alone advances. A test that
// compares times must therefore step with run(), since frames() and seconds() leave that clock
// standing. The attack log watches the room from SetUp on, so it covers whatever a demon throws
// during the settling frames too.
class GreatDemonsTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        // The base set-up goes first because the log is then attached to its tree and scenario.
        EnemyRoomTest::SetUp();
        attacks.watch(tree, scenario);
    }
    // Automatic facing is switched off, so the direction a test sets with change_direction holds.
    // The callback runs after that and may override it. Pass settle 0 when the first moments
    // count, as a recorder attached after ten frames misses what happened in them.
    GreatDemon* demon(int n, eng::Vector2 at = {0, 0}, const std::function<void(GreatDemon&)>& before = {}, int settle = 10) {
        auto* d = spawn<GreatDemon>("great_demon_" + std::to_string(n), at, [&](GreatDemon& g) {
            g.get_node_as<EnemyBase>("EnemyBase")->auto_facing_on_ready = false;
            if (before) before(g);
        });
        frames(settle);
        return d;
    }
    // Its touch no longer finds her, so no hit slows the room while she stands in its way.
    static void harmless(eng::Node* d) {
        d->get_node_as<HitboxEnemy>("Sprite/HitboxEnemy")->set_monitorable(false);
    }
    // Each state entered from now on, with the time it came.
    struct Entry {
        std::string state;
        double at;
    };
    // The list starts empty and holds changes made after this call, not the state the enemy is
    // already in. The reference stays good while further enemies are recorded.
    std::vector<Entry>& record(eng::Node* enemy) {
        std::vector<Entry>& seen = _records.emplace_back();
        EnemyBase* b = base_of(enemy);
        b->connect("state_changed", eng::Callable::from_function(b, [this, &seen](std::span<const eng::Value> args) {
                       // The clock moves on after the frame, so a change is stamped with the time
                       // its frame began. The shift is the same for every entry and drops out when
                       // two stamps are subtracted.
                       seen.push_back({args[0].to_string(), _clock});
                       return eng::Value();
                   }));
        return seen;
    }
    void run(double s) {
        // The added half rounds to the nearest frame, where a bare cast would cut 719.999 down to
        // 719. Twelve seconds make 720 frames.
        const int n = int(s * 60.0 + 0.5);
        for (int i = 0; i < n; ++i) {
            frames(1);
            _clock += FRAME;
        }
    }
    static int count(const std::vector<Entry>& seen, const std::string& state) {
        return int(std::count_if(seen.begin(), seen.end(), [&](const Entry& e) { return e.state == state; }));
    }

    AttackLog attacks;

private:
    std::deque<std::vector<Entry>> _records; // a deque: the handlers hold references into it
    double _clock = 0.0;
};

TEST_F(GreatDemonsTest, ThePatrolGoesOnAfterAnAttackHandsBack) {
    floor_at(0, -800, 800);
    FakeHeroine* h = heroine_at({60, 0});
    GreatDemon* d = demon(1, {0, 0}, [](GreatDemon& g) { g.default_state = "idle"; });
    EnemyBase* b = base_of(d);
    eng::Timer* patrol = d->get_node_as<eng::Timer>("TimerPatrol");
    b->change_direction("1");
    // The step into "walk" finds her and turns into an attack within this very call, which is why
    // the state is checked without stepping a frame.
    b->change_state("walk");
    ASSERT_EQ(b->state, "attack") << "she stands in its sight";
    EXPECT_TRUE(patrol->is_stopped());
    // She is moved far off first, or the demon would strike again as soon as it handed back.
    h->set_position({-700, 0});
    ASSERT_TRUE(step_until([&] { return b->state != "attack"; }, 120));
    EXPECT_FALSE(patrol->is_stopped()) << "handed back, it patrols again";
    // Recording starts after the hand-back, so the count below shows the patrol's own steps and
    // not the walk that began the test.
    std::vector<Entry>& seen = record(d);
    run(12.0);
    EXPECT_GE(count(seen, "walk") + count(seen, "idle"), 2) << "walk and idle still alternate";
}

// A patrol step into "walk" with her in sight attacks at once and leaves the period it started
// running; while she stays, each hand-back attacks again and that period ends in an attack.
TEST_F(GreatDemonsTest, APatrolStepMeetingTheHeroineInSightAttacksAndItsPeriodEndsInTheAttack) {
    floor_at(0, -800, 800);
    FakeHeroine* h = heroine_at({-700, 0});
    // One that stands to strike, so that she stays in its sight.
    GreatDemon* d = demon(3, {0, 0}, [](GreatDemon& g) { g.default_state = "idle"; });
    harmless(d);
    EnemyBase* b = base_of(d);
    eng::Timer* patrol = d->get_node_as<eng::Timer>("TimerPatrol");
    // Busy while she comes into sight, so her entry alone starts nothing.
    b->state = "attack";
    h->set_position({0, 0});
    // These frames let the demon notice her while it still counts as attacking.
    frames(3);
    b->state = "idle";
    // Calling the handler stands in for the timer running out. From "idle" it steps to "walk", and
    // with her in sight that becomes an attack at once.
    d->_on_TimerPatrol_timeout();
    ASSERT_EQ(b->state, "attack");
    EXPECT_FALSE(patrol->is_stopped()) << "the step started it after the attack began";
    // Long enough for the period started above to run out while she is still in sight.
    seconds(6.0);
    EXPECT_NE(b->state, "walk");
    EXPECT_NE(b->state, "idle");
    EXPECT_TRUE(patrol->is_stopped());
}

TEST_F(GreatDemonsTest, TheBloodDemonAttacksNoSoonerThanEightSecondsApart) {
    floor_at(0, -800, 800);
    // A pen about her, so that it keeps coming back to her.
    wall_at(-45);
    wall_at(45);
    heroine_at({0, 0});
    // No settling frames, so that the recorder is in place before the first attack.
    GreatDemon* d = demon(4, {0, 0}, {}, 0);
    std::vector<Entry>& seen = record(d);
    harmless(d);
    run(40.0);
    std::vector<double> starts;
    for (const Entry& e : seen)
        if (e.state == "attack") starts.push_back(e.at);
    // Three starts give two gaps, so the loop below has something to compare.
    ASSERT_GE(starts.size(), 3u);
    // The small allowance covers the rounding gathered by adding up frame times.
    for (size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 8.0 - 1e-6);
    // The last attack may still be under way when the run ends, so its waves are not demanded:
    // five starts require at least 16 waves.
    EXPECT_GE(attacks.count("bloodwave"), 4 * (starts.size() - 1)) << "four waves an attack";
    EXPECT_EQ(attacks.count("bloodwave") % 4, 0u);
}

TEST_F(GreatDemonsTest, TheSandWaveComesOnlyOnTheHardestLevel) {
    floor_at(0, -800, 800);
    heroine_at({-700, 0});
    auto* d = dynamic_cast<GreatDemon5*>(demon(5));
    ASSERT_NE(d, nullptr);
    base_of(d)->change_direction("-1");
    for (int64_t level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        // The same demon serves all three levels, so the level has to take effect when a wave is
        // spawned and not when the demon enters the room.
        data().set("difficulty_base", level);
        // Cleared for each level. After the loop the log holds just the two waves of level 2, and
        // the checks below read the first, so level 2 must stay last.
        attacks.clear();
        d->_spawn_bloodwave();
        d->_spawn_bloodwave();
        frames(1);
        EXPECT_EQ(attacks.count("bloodwave"), level == 2 ? 2u : 0u);
    }
    const AttackLog::Entry wave = attacks.of("bloodwave")[0];
    EXPECT_FALSE(wave.fields.get("auto_target").to_bool());
    // The demon faces left, so 30 px ahead means x - 30.
    EXPECT_EQ(wave.fields.get("target_position").to_vector2(), wave.at + eng::Vector2(-30, 0)) << "30 px ahead";
    EXPECT_FALSE(wave.fields.has("speed")) << "the wave keeps its own speed";
    ASSERT_TRUE(wave.node.get());
    EXPECT_NE(wave.node->get_node_as<eng::Sprite>("Sprite")->get_texture_path().find("weapons_enemies/sand_wave"),
              std::string::npos);
    EXPECT_EQ(wave.node->get_node_as<GhostTrail>("GhostTrail")->modulate_ghost, eng::Color(1, 1, 0, 1));
}

TEST_F(GreatDemonsTest, TheAcidDemonNeverThrowsOutOfView) {
    floor_at(0, -1400, 1400);
    // She stands 60 px in front of it, near enough to be attacked, but both are far outside the
    // view around the origin.
    heroine_at({1060, 0});
    GreatDemon* d = demon(2, {1000, 0});
    base_of(d)->change_direction("1");
    std::vector<Entry>& seen = record(d);
    run(30.0);
    EXPECT_EQ(count(seen, "throw"), 0);
    // Proof that it was active: without an attack, the absence of throws would say nothing.
    EXPECT_GT(count(seen, "attack"), 0) << "it still lunges at her";
    EXPECT_EQ(attacks.count("acid_spawner"), 0u);
}

TEST_F(GreatDemonsTest, TheAcidDemonInViewThrowsAFlaskOfItsOwnPoison) {
    floor_at(0, -800, 800);
    heroine_at({50, 0});
    GreatDemon* d = demon(2);
    base_of(d)->change_direction("1");
    // Waits for the flask itself to be logged and not for the "throw" state, with up to 3600
    // frames, a minute, for it to come.
    ASSERT_TRUE(step_until([&] { return attacks.count("acid_spawner") > 0; }, 60 * 60));
    const AttackLog::Entry flask = attacks.of("acid_spawner")[0];
    EXPECT_EQ(flask.fields.get("time_active").to_real(), 5.0);
    ASSERT_TRUE(flask.node.get());
    auto* hit = flask.node->get_node_as<HitboxEnemy>("HitboxEnemy");
    EXPECT_TRUE(hit->curse);
    EXPECT_TRUE(hit->poison);
    EXPECT_EQ(hit->identifier, "great_demon_2");
}

TEST_F(GreatDemonsTest, AMotionlessFirstDemonTurnsWhenStruckAndTheSixthDoesNot) {
    struct Case {
        int member;
        bool turns;
    };
    floor_at(0, -800, 800);
    // She stands to the left while each demon is made to face right, so turning towards her shows
    // as -1 and no turn as 1.
    heroine_at({-100, 0});
    for (const Case c : {Case{1, true}, Case{6, false}}) {
        SCOPED_TRACE(c.member);
        GreatDemon* d = demon(c.member, {0, 0}, [](GreatDemon& g) {
            g.only_idle = true;
            g.default_state = "idle";
            g.auto_start_patrol = false;
        });
        EnemyBase* b = base_of(d);
        b->change_direction("1");
        const eng::Vector2 at = d->get_position();
        hit(d);
        EXPECT_EQ(b->facing, c.turns ? -1 : 1);
        seconds(6.0);
        EXPECT_EQ(b->state, "idle");
        EXPECT_NEAR(d->get_position().x, at.x, 0.5) << "it never sets off";
        // Removed before the next case, which places its demon on the same spot.
        d->free();
        frames(1);
    }
}

TEST_F(GreatDemonsTest, AWalkingDemonWalksOffALedgeAndTurnsAtAWall) {
    heroine_at({-700, 0});
    floor_at(0, -300, 100);
    // A lower floor catches it. It starts 40 px before the upper floor's edge at x = 100, and any
    // y past 60 is more than half of the 120 px drop.
    floor_at(120, -300, 400);
    GreatDemon* off = demon(1, {60, 0});
    base_of(off)->change_direction("1");
    base_of(off)->change_state("walk", true);
    // A period of 100 seconds keeps the patrol from stepping in during the two seconds measured,
    // so a change of direction could not be its doing.
    off->get_node_as<eng::Timer>("TimerPatrol")->start(100.0);
    run(2.0);
    EXPECT_GT(off->get_position().y, 60.0) << "off the edge";
    EXPECT_EQ(base_of(off)->facing, 1);

    wall_at(-200);
    // It sets off 50 px to the right of the new wall and walks towards it.
    GreatDemon* back = demon(1, {-150, 0});
    base_of(back)->change_direction("-1");
    base_of(back)->change_state("walk", true);
    back->get_node_as<eng::Timer>("TimerPatrol")->start(100.0);
    run(2.0);
    EXPECT_EQ(base_of(back)->facing, 1) << "turned at the wall";
}

} // namespace
} // namespace qv::test
