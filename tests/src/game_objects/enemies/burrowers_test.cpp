// The giant worm's cycle (its timing, the screen only gating its sounds, a defeat while hidden,
// the one material of its chain) and the zombie hand waking once.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "src/game_objects/enemies/giant_worm_l.hpp"
#include "tests/src/game_objects/enemies/enemy_room_fixture.hpp"

namespace qv::test {
namespace {

// The tests run an enemy on a flat floor and read it from outside. The changes helper steps the
// frames itself and logs what the state did, and length_of gives the clip length that part of the
// expected timing is built on.
class BurrowersTest : public EnemyRoomTest {
protected:
    void SetUp() override {
        EnemyRoomTest::SetUp();
        floor_at(0, -800, 800);
    }
    // Each change of state over `n` frames, with the time (s since the call) it came at.
    std::vector<std::pair<std::string, double>> changes(EnemyBase* b, int n) {
        std::vector<std::pair<std::string, double>> out;
        // The state held at the call is the starting point and is not reported. Sampling is once a
        // frame, so two changes inside one frame show as the later one.
        std::string last = b->state;
        for (int i = 1; i <= n; ++i) {
            frames(1);
            if (b->state != last) out.emplace_back(b->state, double(i) / 60.0);
            last = b->state;
        }
        return out;
    }
    static double length_of(eng::Node* enemy, const char* anim) {
        return enemy->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->get_animation(anim)->get_length();
    }
};

// Times are read at whole frames, so an exact match can't be asked for. The odd half frame keeps
// the limit off a frame boundary: two frames off passes, three fails.
constexpr double FRAME_SLACK = 2.5 / 60.0;

TEST_F(BurrowersTest, AWormWithTheSettingsOneAndFourComesOutStaysAndHidesAgain) {
    heroine_at({-150, 0});
    untouchable();
    for (bool on_screen : {true, false}) {
        SCOPED_TRACE(on_screen);
        look_at(on_screen ? eng::Vector2(0, -40) : eng::Vector2(4000, 0));
        // The counts run on through both passes of the loop, so the second pass has to subtract
        // what the first one played.
        const size_t rumbles = played("worm_rumble"), bursts = played("impact_wall"), withdrawals = played("impact_mineral3");
        auto* worm = spawn<GiantWormL>("giant_worm_l", {0, 0}, [](GiantWormL& w) {
            w.time_to_start = 1.0;
            w.time_active = 4.0;
        });
        EnemyBase* b = base_of(worm);
        EXPECT_EQ(b->state, "inactive");
        // Ten seconds must hold the first second hidden, the four out, another hidden and the
        // clips between, up to the second "appear" that is looked for below.
        const auto seen = changes(b, 60 * 10);
        const double appear_until_show = [&] {
            for (const auto& c : seen)
                if (c.first == "show") return c.second;
            return -1.0;
        }();
        std::vector<std::string> states;
        for (const auto& c : seen) states.push_back(c.first);
        // This has to stop the test when too few changes came, because begin() + 5 and seen[4]
        // below would reach past the end.
        ASSERT_GE(states.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 5),
                  (std::vector<std::string>{"appear", "show", "hide", "inactive", "appear"}));
        EXPECT_NEAR(seen[0].second, 1.0, FRAME_SLACK) << "out 1 s after the room starts";
        // The active time counts from the end of the "show" clip, not from its start. With "show"
        // at 2.0 s and a clip of 0.5 s, "hide" would be due at 6.5 s.
        const double emerged = appear_until_show + length_of(worm, "show");
        EXPECT_NEAR(seen[2].second, emerged + 4.0, FRAME_SLACK) << "out for 4 s after its emergence ends";
        EXPECT_NEAR(seen[4].second - seen[3].second, 1.0, FRAME_SLACK) << "hidden 1 s again";
        // The window takes in two emergences but one withdrawal, hence the factor 2 on the first
        // two sounds and none on the last.
        const size_t heard = on_screen ? 1 : 0;
        EXPECT_EQ(played("worm_rumble") - rumbles, 2 * heard);
        EXPECT_EQ(played("impact_wall") - bursts, 2 * heard);
        EXPECT_EQ(played("impact_mineral3") - withdrawals, heard);
        worm->free();
    }
}

TEST_F(BurrowersTest, AWormDefeatedWhileHiddenStaysHidden) {
    heroine_at({-150, 0});
    look_at({0, -40});
    auto* worm = spawn<GiantWormL>("giant_worm_l", {0, 0});
    EnemyBase* b = base_of(worm);
    eng::ObjectRef<GiantWormL> ref(worm);
    frames(20);
    ASSERT_EQ(b->state, "inactive");
    // A hit that reaches it underground (a spell raining on the whole room).
    worm->get_node_as<eng::CollisionShape2D>("HurtboxEnemy/CollisionShape2D")->set_disabled(false);
    defeat(worm);
    ASSERT_EQ(b->state, "dead");
    EXPECT_TRUE(worm->get_node_as<eng::Timer>("Timer")->is_stopped());
    EXPECT_TRUE(worm->get_node_as<eng::Timer>("TimerActive")->is_stopped());
    // The defeated worm may be freed during these three seconds. The reference is asked again
    // after the frame, since b must not be read once its enemy is gone.
    for (int i = 0; i < 60 * 3 && ref.get(); ++i) {
        frames(1);
        if (ref.get()) {
            ASSERT_EQ(b->state, "dead") << "never emerges";
        }
    }
}

TEST_F(BurrowersTest, TheWholeChainTakesTheHeadsMaterialSoOneFlashLightsIt) {
    auto* worm = spawn<GiantWormL>("giant_worm_l", {0, 0});
    auto* head = worm->get_node_as<eng::CanvasItem>("Worm/_Head");
    // Without this, a head and parts that all had no material would compare equal below and pass.
    ASSERT_TRUE(head->get_material());
    for (const char* path : {"Worm/_Body2/GiantWorm", "Worm/_Body3/GiantWorm", "Worm/_Body4/GiantWorm",
                             "Worm/_Body5/GiantWorm", "Worm/_Head/_GiantWormParts6", "Worm/_Head/GiantWorm"}) {
        SCOPED_TRACE(path);
        // The pointers are compared, not the contents: equal copies would not light up together.
        EXPECT_EQ(worm->get_node_as<eng::CanvasItem>(path)->get_material().get(), head->get_material().get());
    }
}

TEST_F(BurrowersTest, TheHandWakesOnceHoweverOftenSheComesBack) {
    auto* hand = spawn<eng::Node2D>("zombie_hand", {0, 0});
    EnemyBase* b = base_of(hand);
    FakeHeroine* her = heroine_at({-300, 0});
    frames(5);
    EXPECT_EQ(b->state, "inactive");
    int wakes = 0;
    // Counting the signal catches a second wake even if the state has moved on again by the time
    // the frame ends.
    b->connect("state_changed", eng::Callable::from_function(b, [&](std::span<const eng::Value> args) {
                   wakes += !args.empty() && args[0].to_string() == "wakeup";
                   return eng::Value();
               }));
    const size_t roars = played("enemy_zombie_roar2"), slides = played("floor_slide2");
    for (int visit = 0; visit < 3; ++visit) {
        her->set_position({-30, 0});
        frames(60);
        her->set_position({-300, 0});
        frames(10);
    }
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(played("enemy_zombie_roar2") - roars, 1u);
    EXPECT_EQ(played("floor_slide2") - slides, 1u);
    EXPECT_EQ(b->state, "grab") << "its animation carried it on";
}

} // namespace
} // namespace qv::test
