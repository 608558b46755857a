/*
 * Drives the room's spawners for damage numbers, hit sparks, hit lines and blood drops, and checks
 * what appears, where, and how long it stays. A test calls a GScenario spawner, picks up the
 * newest child of the wanted type, inspects it, and in most cases steps the tree until the effect
 * has left by itself. The fixture captures the log during the test and TearDown turns each record
 * of level Error into a failure, so a test that provokes an error has to swap in a fresh capture
 * before it ends.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/ui/label.hpp"
#include "src/game_objects/damage_number_indicator.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/vfx/blood_drop.hpp"
#include "src/game_objects/vfx/hit_lines_impact.hpp"
#include "src/game_objects/vfx/hits_sparks_impact.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"

namespace qv::test {
namespace {

// What the room's spawners make, from the repository's scenes: each shows itself where it was
// asked and is gone again without anyone cleaning up.
class SpawnedEffectsTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
        scenario = new GScenario();
        scenario->set_name("GameScenario");
        room->add_child(scenario);
        // Capturing starts after the scenario has entered the room, so messages logged while it
        // was being added are not held against the test.
        log = std::make_unique<eng::LogCapture>();
    }
    void TearDown() override {
        // The records are read before the capture is dropped, and the capture is dropped before
        // the base fixture takes the room down, so messages from that step are not judged here.
        for (const eng::LogRecord& r : log->records()) EXPECT_NE(r.level, eng::LogLevel::Error) << r.text;
        log.reset();
        RoomTest::TearDown();
    }

    template <class T>
    T* last_spawned() const {
        // Searches from the back because newer effects stand later among the children; earlier
        // ones of the same type may still be alive. Gives null when there is none.
        for (auto it = scenario->get_children().rbegin(); it != scenario->get_children().rend(); ++it)
            if (auto* t = dynamic_cast<T*>(*it)) return t;
        return nullptr;
    }
    // The animation an effect is playing, as its own player holds it.
    static std::string playing(eng::Node* effect) {
        // An effect without a player, or with an idle one, gives an empty string, which then fails
        // the comparison with an animation name instead of crashing.
        auto* anim = effect->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
        return anim && anim->is_playing() ? anim->get_current_animation().str() : std::string();
    }
    template <class T>
    size_t count() const {
        size_t n = 0;
        for (eng::Node* c : scenario->get_children())
            if (dynamic_cast<T*>(c)) ++n;
        return n;
    }

    GScenario* scenario = nullptr;
    std::unique_ptr<eng::LogCapture> log;
};

TEST_F(SpawnedEffectsTest, DamageNumberTakesTheColourOfItsKind) {
    struct Case {
        const char* font;
        int64_t number;
        const char* text;
        eng::Color colour;
    };
    // Only the green kind puts a plus sign before its number: 7 becomes "+7", while 12 in red
    // stays "12".
    const Case cases[] = {
        {"red", 12, "12", eng::Color(1.0, 0.75, 0.8)},
        {"green", 7, "+7", eng::Color(0.0, 1.0, 0.0)},
        {"blue", 3, "3", eng::Color(0.0, 1.0, 1.0)},
        {"neutral", 5, "5", eng::Color::html("ffffff")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        scenario->show_damage_number(c.number, {40, 60}, c.font);
        auto* number = last_spawned<DamageNumberIndicator>();
        ASSERT_NE(number, nullptr);
        auto* label = number->get_node_as<eng::Label>("Label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->get_text(), c.text);
        EXPECT_EQ(label->get_color("font_color"), c.colour);
        // Freed at once: if the next call spawned nothing, last_spawned would otherwise return
        // this number and the null check would pass.
        number->free();
    }
}

TEST_F(SpawnedEffectsTest, DamageNumberScattersRisesAndGoes) {
    for (int i = 0; i < 20; ++i) scenario->show_damage_number(9, {40, 60});
    std::set<double> xs;
    for (eng::Node* c : scenario->get_children()) {
        auto* n = dynamic_cast<DamageNumberIndicator*>(c);
        if (!n) continue;
        const eng::Vector2 p = n->get_global_position();
        // The scatter is sideways only and at most 12 pixels either way: 40 - 12 = 28 and 40 + 12
        // = 52. The height stays at the 60 asked for.
        EXPECT_GE(p.x, 28.0);
        EXPECT_LE(p.x, 52.0);
        EXPECT_EQ(p.x, std::round(p.x)) << "whole pixels";
        EXPECT_EQ(p.y, 60.0);
        xs.insert(p.x);
    }
    EXPECT_GT(xs.size(), 3u) << "numbers of one combo do not stack";

    // The number frees itself during the test, so it is held by an ObjectRef, which can still be
    // asked whether its object exists.
    eng::ObjectRef<DamageNumberIndicator> one = last_spawned<DamageNumberIndicator>();
    const double start_x = one->get_global_position().x;
    tree.step_seconds(1.0);
    ASSERT_TRUE(one.is_valid());
    // y grows downwards, so the rise is the start height minus the present one. The lower bound is
    // 25 * 0.6 = 15 pixels; staying under 25 shows that the rise is not finished yet.
    const double risen_1s = 60.0 - one->get_global_position().y;
    EXPECT_GT(risen_1s, 25.0 * 0.6) << "eases out: most of the way in the first second";
    EXPECT_LT(risen_1s, 25.0);
    // At 1.0 + 1.9 = 2.9 seconds the number rests at 60 - 25 = 35 and still exists; at 3.2 seconds
    // all twenty must be gone.
    tree.step_seconds(1.9);
    ASSERT_TRUE(one.is_valid());
    EXPECT_NEAR(one->get_global_position().y, 35.0, 0.1);
    EXPECT_EQ(one->get_global_position().x, start_x);
    tree.step_seconds(0.3);
    EXPECT_EQ(count<DamageNumberIndicator>(), 0u);
}

TEST_F(SpawnedEffectsTest, OnlyAPositiveCriticalNumberPlaysItsMark) {
    struct Case {
        int64_t number;
        bool critic;
        bool mark;
    };
    // Both conditions are needed: a zero flagged as critical gets no mark, and neither does a 30
    // that is not flagged.
    for (const Case c : {Case{30, true, true}, Case{0, true, false}, Case{30, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.number << (c.critic ? " critical" : ""));
        scenario->show_damage_number(c.number, {0, 0}, "neutral", c.critic);
        auto* number = last_spawned<DamageNumberIndicator>();
        ASSERT_NE(number, nullptr);
        auto* mark = number->get_node_as<eng::AnimationPlayer>("AnimCritic");
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->is_playing(), c.mark);
        // An idle player alone would not show that the label was left enlarged, so its scale is
        // checked too.
        if (!c.mark) {
            EXPECT_EQ(number->get_node_as<eng::Label>("Label")->get_scale(), eng::Vector2(1, 1));
        }
        number->free();
    }
}

TEST_F(SpawnedEffectsTest, HitSparksPickADrawingFaceTheHitAndGo) {
    std::set<std::string> hit1, hit2;
    // Each round adds one drawing per kind to its set. If the three hit1 drawings are equally
    // likely, thirty rounds miss one of them about twice in 100,000 runs.
    for (int i = 0; i < 30; ++i) {
        scenario->show_hit("hit1", -1, {10, 20});
        auto* s = last_spawned<HitsSparksImpact>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->get_scale().x, -1.0);
        EXPECT_EQ(s->get_global_position(), eng::Vector2(10, 20));
        hit1.insert(playing(s));
        scenario->show_hit("hit2", 1, {10, 20});
        s = last_spawned<HitsSparksImpact>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->get_scale().x, 1.0);
        hit2.insert(playing(s));
    }
    EXPECT_EQ(hit1, (std::set<std::string>{"hit1_a", "hit1_b", "hit1_c"}));
    EXPECT_EQ(hit2, (std::set<std::string>{"hit2_a", "hit2_b"}));
    // These kinds have a single drawing, named like the kind itself.
    for (const char* plain : {"hit3", "weak"}) {
        scenario->show_hit(plain);
        EXPECT_EQ(playing(last_spawned<HitsSparksImpact>()), plain);
    }
    // The test frees none of its 62 sparks (30 pairs and two plain ones), so a count of zero means
    // they removed themselves.
    tree.step_seconds(0.5);
    EXPECT_EQ(count<HitsSparksImpact>(), 0u);
}

TEST_F(SpawnedEffectsTest, HitLinesPlayTheirStrengthAtARandomAngleAndGo) {
    std::set<int> angles;
    for (const char* strength : {"hit_low", "hit_mid", "hit_high"}) {
        scenario->show_hit_lines(strength, -1, {5, 6});
        auto* lines = last_spawned<HitLinesImpact>();
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(playing(lines), strength);
        EXPECT_EQ(lines->get_global_position(), eng::Vector2(5, 6));
        EXPECT_LT(lines->get_scale().x, 0.0);
        const double deg = lines->get_rotation_degrees();
        EXPECT_GE(deg, 0.0);
        EXPECT_LT(deg, 360.0);
        angles.insert(int(deg));
    }
    // Angles are cut to whole degrees, and three draws must give at least two values. With uniform
    // angles, all three agree about once in 129,600 runs.
    EXPECT_GT(angles.size(), 1u);
    tree.step_seconds(0.5);
    EXPECT_EQ(count<HitLinesImpact>(), 0u);
}

TEST_F(SpawnedEffectsTest, BloodDropEmitsAWhileThenGoes) {
    scenario->spawn_blood_drop({70, 80});
    eng::ObjectRef<BloodDrop> drop = last_spawned<BloodDrop>();
    ASSERT_TRUE(drop.is_valid());
    EXPECT_EQ(drop->get_global_position(), eng::Vector2(70, 80));
    EXPECT_TRUE(drop->is_emitting());
    tree.step_seconds(0.1);
    EXPECT_GT(drop->get_active_count(), 0);
    // This makes 0.5 seconds in total: emission has ended but the node must outlive it, or the
    // falling drops would vanish with it. By 1.5 seconds it has to be gone.
    tree.step_seconds(0.4);
    ASSERT_TRUE(drop.is_valid());
    EXPECT_FALSE(drop->is_emitting()) << "the burst is over; the last drops still fall";
    tree.step_seconds(1.0);
    EXPECT_FALSE(drop.is_valid());
}

TEST_F(SpawnedEffectsTest, AnUnknownSparkIsReportedAndDoesNotLinger) {
    scenario->show_hit("hit9");
    // The count is taken a frame later, so a spark that is removed with a delay until the end of
    // the frame also passes.
    tree.step_frame();
    EXPECT_EQ(count<HitsSparksImpact>(), 0u);
    bool reported = log->contains("no animation \"hit9\"");
    EXPECT_TRUE(reported);
    // TearDown would fail the test on the expected error, so checks on the old capture must come
    // before this line.
    log = std::make_unique<eng::LogCapture>(); // the error was the point here
}

} // namespace
} // namespace qv::test
