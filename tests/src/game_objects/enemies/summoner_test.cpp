// The hovering summoner in the enemy test room: its glide between the room's markers, its turns
// and waits at each limit, its summons on screen, its stand without markers, and its summoning
// sound, which a death or a leaving room cuts short.

#include <gtest/gtest.h>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/audio.hpp"
#include "src/game_objects/enemies/el_padre_sin_cabeza.hpp"
#include "src/game_objects/enemies_weapons/stand_in_attack.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// The tests hang a summoner between two markers at its own height, with its attack timer stopped,
// so that summons start when a test calls the timer's handler itself. From there they follow the
// state, the speed, the restarted timer, the summoned skull and the summoning sound. That sound
// belongs to the global audio bank and its stream can outlive a test, so whatever a test changes
// on it is undone in TearDown.
class SummonerTest : public EnemyRoomTest {
protected:
    // The marker becomes a child of the scenario, which owns it from then on.
    eng::Node2D* marker(const char* name, double x) {
        auto* m = new eng::Node2D();
        m->set_name(name);
        m->set_position({x, -60});
        scenario->add_child(m);
        return m;
    }
    // Between markers at `left` and `right` (none when `markers` is false), its own summons off.
    ElPadreSinCabeza* summoner(eng::Vector2 at, double left = -100, double right = 100, bool markers = true) {
        if (markers) {
            // The markers go in before the summoner, because it looks for them as it comes into
            // the room.
            marker("LimitL", left);
            marker("LimitR", right);
        }
        auto* e = spawn<ElPadreSinCabeza>("el_padre_sin_cabeza", at, [&](ElPadreSinCabeza& p) {
            // The paths start at the summoner, so "../" leads to its siblings in the scenario,
            // where `marker` puts them.
            p.limit_l_position = eng::NodePath("../LimitL");
            p.limit_r_position = eng::NodePath("../LimitR");
        });
        EXPECT_NE(e, nullptr);
        // A run-out of its own could otherwise start a summons in the middle of a glide. The
        // timer's handler starts it again.
        attack_timer(e)->stop();
        return e;
    }
    static eng::Timer* attack_timer(eng::Node* e) { return e->get_node_as<eng::Timer>("TimerMakeAtk"); }
    static eng::Timer* cooldown(eng::Node* e) { return e->get_node_as<eng::Timer>("EnemyBase/TimerChangeDirCoolDown"); }
    static bool signing() { return Audio::singleton()->sfx_is_playing("signum_crucis"); }
    // The sign lasts until something stops it, as a long sound would outlast the test's frames.
    void lasting_sign() {
        auto* p = dynamic_cast<eng::AudioStreamPlayer*>(Audio::singleton()->get_sound_node("signum_crucis"));
        // A failed ASSERT leaves this helper but not the test that called it, and it requires the
        // helper to return void.
        ASSERT_TRUE(p && p->get_stream());
        // The reference is kept so that TearDown can find the same stream again and turn its loop
        // off.
        _sign = p->get_stream();
        _sign->set_loop(true);
    }
    // The stream may be shared with later tests.
    void TearDown() override {
        // Tests that never called lasting_sign hold no stream here.
        if (_sign.get()) _sign->set_loop(false);
        _sign = {};
        EnemyRoomTest::TearDown();
    }

private:
    eng::Ref<eng::AudioStream> _sign;

protected:
};

TEST_F(SummonerTest, ItGlidesAtItsHeightAndTurnsBackAtEachLimit) {
    heroine_at({0, 0});
    auto* e = summoner({90, -60}, -100, 100);
    EnemyBase* b = base_of(e);
    frames(10);
    // Facing right from x 90, it has 10 px to the limit: a quarter of a second at 40 px/s, well
    // inside the 60 frames.
    b->change_direction("1", false);
    ASSERT_TRUE(step_until([&] { return b->facing == -1; }, 60));
    EXPECT_GE(e->get_position().x, 100.0);
    // It turns once it has reached or passed the limit, so it may overshoot by one frame's glide,
    // 40 / 60 or about 0.67 px.
    EXPECT_LE(e->get_position().x, 100.0 + 40 * FRAME + 1e-9);
    // The way back is 200 px, 5 s or 300 frames at 40 px/s, and 400 leave some to spare.
    ASSERT_TRUE(step_until([&] { return b->facing == 1; }, 400));
    EXPECT_LE(e->get_position().x, -100.0);
    EXPECT_GE(e->get_position().x, -100.0 - 40 * FRAME - 1e-9);
    EXPECT_DOUBLE_EQ(e->get_position().y, -60) << "it never leaves its height";
}

TEST_F(SummonerTest, AtALimitDuringTheTurnCoolDownItWaitsThere) {
    heroine_at({0, 0});
    auto* e = summoner({95, -60}, -100, 100);
    EnemyBase* b = base_of(e);
    frames(10);
    b->change_direction("1", false);
    // The cool-down is started by hand. The limit is 5 px away, 0.125 s of glide, so the summoner
    // gets there while it may not turn yet.
    cooldown(e)->start(1.0);
    seconds(0.5);
    EXPECT_EQ(b->facing, 1);
    const double x = e->get_position().x;
    EXPECT_LE(x, 100.0 + 40 * FRAME + 1e-9) << "not past the limit by more than one frame's glide";
    EXPECT_EQ(e->velocity.x, 0.0);
    frames(10);
    // The comparison is exact because a summoner that waits has no speed at all.
    EXPECT_EQ(e->get_position().x, x);
    // Of the cool-down's 60 frames, 40 have passed, so about 20 remain.
    ASSERT_TRUE(step_until([&] { return b->facing == -1; }, 40)) << "it turns once the cool-down allows";
}

TEST_F(SummonerTest, WithoutBothMarkersItHoversWhereItStandsWithADebugLine) {
    heroine_at({0, 0});
    // The capture has to exist before the spawn, since the line is logged while the summoner comes
    // in.
    eng::LogCapture log;
    // One marker is there and the other is not: a single limit is not enough for a patrol.
    marker("LimitL", -100);
    auto* e = summoner({60, -60}, 0, 0, false);
    bool told = false;
    for (const eng::LogRecord& r : log.records()) told |= r.text.find("no limit markers") != std::string::npos;
    EXPECT_TRUE(told);
    seconds(3);
    EXPECT_FALSE(e->can_patrol());
    EXPECT_EQ(base_of(e)->state, "idle");
    EXPECT_LT(e->get_position().distance_to({60, -60}), 1e-6) << "no patrol about x = 0";
}

TEST_F(SummonerTest, OnScreenItStopsTurnsToHerAndSummonsASkullFromItsHead) {
    heroine_at({-80, 0});
    auto* e = summoner({40, -60});
    frames(10);
    // The checks right after the call run without a frame in between, so the handler itself must
    // switch the state, turn, stop and start the sound.
    e->_on_TimerMakeAtk_timeout();
    EXPECT_EQ(base_of(e)->state, "atk_a");
    EXPECT_EQ(base_of(e)->facing, -1);
    EXPECT_EQ(e->velocity.x, 0.0);
    EXPECT_TRUE(signing());
    // The handler also starts its own timer again, with a drawn time of 5 to 7 s.
    EXPECT_GE(attack_timer(e)->get_time_left(), 5.0);
    EXPECT_LE(attack_timer(e)->get_time_left(), 7.0);
    // The skull comes partway through the sign, not at its start.
    ASSERT_TRUE(step_until([&] { return spawned<StandInAttack>() == 1; }, 120));
    EXPECT_EQ(played("skull_invocation"), 1u);
    ASSERT_TRUE(step_until([&] { return base_of(e)->state == "walk"; }, 120)) << "back to its glide";
}

TEST_F(SummonerTest, OffScreenItNeverSummonsAndItsTimerTriesAgainFiveToSevenSecondsLater) {
    heroine_at({0, 0});
    // The whole patrol from 300 to 500 lies outside the view, so it can glide as usual and still
    // be unseen.
    auto* e = summoner({400, -60}, 300, 500);
    frames(10);
    // The time is drawn anew on each call, so twenty calls test the range and not one lucky value.
    for (int i = 0; i < 20; ++i) {
        e->_on_TimerMakeAtk_timeout();
        EXPECT_EQ(base_of(e)->state, "walk");
        EXPECT_GE(attack_timer(e)->get_time_left(), 5.0);
        EXPECT_LE(attack_timer(e)->get_time_left(), 7.0);
    }
    EXPECT_FALSE(signing());
    // A skull added late would need this frame to show up in the count.
    frames(1);
    EXPECT_EQ(spawned<StandInAttack>(), 0u);
}

// The sign's sound is a player of the global bank, not of the summoner: it must be stopped.
class SummonerSoundTest : public SummonerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SummonerSoundTest, ItsSummoningSoundStopsMidSummonsWhenItDiesOrLeavesTheRoom) {
    const bool dies = GetParam();
    heroine_at({-80, 0});
    auto* e = summoner({40, -60});
    // Looped before the summons starts it, the sound cannot run out by itself, so silence later
    // means that something stopped it.
    lasting_sign();
    frames(10);
    e->_on_TimerMakeAtk_timeout();
    frames(5);
    ASSERT_EQ(base_of(e)->state, "atk_a");
    // Without this check a sound that never started would pass for one that was stopped.
    ASSERT_TRUE(signing());
    if (!dies) {
        e->queue_free();
        // queue_free takes effect at the end of a frame, so one has to run.
        frames(1);
        EXPECT_FALSE(signing());
        return;
    }
    defeat(e);
    EXPECT_FALSE(signing());
    EXPECT_EQ(e->velocity.x, 0.0);
    auto* fly = e->get_node_as<eng::AnimationPlayer>("AnimationFly");
    EXPECT_FALSE(fly->is_playing());
    EXPECT_EQ(fly->get_current_animation_position(), 0.0) << "its hover is reset";
    // Two seconds are as long as a living summoner is given to bring its skull out.
    seconds(2);
    EXPECT_EQ(spawned<StandInAttack>(), 0u) << "a dead summoner summons nothing";
}

INSTANTIATE_TEST_SUITE_P(Summoner, SummonerSoundTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& tp) { return tp.param ? "death" : "room_left"; });

} // namespace
} // namespace qv::test
