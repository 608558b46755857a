#include <gtest/gtest.h>


#include "tests/src/game_objects/elemental_circuits/spell_fixture.hpp"

namespace qv::test {
namespace {

// The whip in a room with a stand-in enemy: the strokes' hit boxes reach it only while they strike.
class HeroineWhipHits : public SpellTest {
protected:
    void tap(const char* action) {
        eng::Input::get().action_press(action);
        tree.step_frame();
        eng::Input::get().action_release(action);
    }
};

TEST_F(HeroineWhipHits, AStrokeHurtsWhatStandsInReachAndOnlyThat) {
    struct Case {
        const char* name;
        double ahead; // px from her to the enemy
        bool hurt;
    } cases[] = {{"in_reach", 28, true}, {"out_of_reach", 90, false}, {"behind", -28, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Voduvez* v = spawn_heroine(100);
        ASSERT_NE(v, nullptr);
        Enemy e = add_target({100 + c.ahead, FLOOR - 20});
        ASSERT_NE(e.hurtbox, nullptr);
        tree.step_frames(2);
        EXPECT_EQ(e.hurtbox->hp_now, e.hurtbox->hp_max) << "nothing before the stroke";
        tap("attack");
        tree.step_seconds(0.5);
        EXPECT_EQ(e.hurtbox->hp_now < e.hurtbox->hp_max, c.hurt);
        e.root->free();
        v->free();
        tree.step_frames(2);
    }
}

TEST_F(HeroineWhipHits, WithTheSwiftBootsAHitOfTheFirstStrokesHopsHerUpInTheAir) {
    for (bool boots : {false, true}) {
        SCOPED_TRACE(boots ? "swift boots" : "no boots");
        if (boots) wear(3, GVar::EQUIPMENT::HERMES_BOOTS);
        Voduvez* v = spawn_heroine(100);
        ASSERT_NE(v, nullptr);
        // Up to near the top of a jump, with the enemy where the whip will pass.
        eng::Input::get().action_press("jump");
        for (int i = 0; i < 60 && !(v->velocity.y > -60 && v->velocity.y < 0); ++i) tree.step_frame();
        Enemy e = add_target({128, v->get_position().y - 20});
        ASSERT_NE(e.hurtbox, nullptr);
        tap("attack");
        bool hopped = false;
        double before = v->velocity.y;
        for (int i = 0; i < 30 && !v->is_on_floor(); ++i) {
            tree.step_frame();
            hopped = hopped || (!v->is_on_floor() && v->velocity.y < before - 100);
            before = v->velocity.y;
        }
        eng::Input::get().action_release("jump");
        EXPECT_LT(e.hurtbox->hp_now, e.hurtbox->hp_max);
        EXPECT_EQ(hopped, boots);
        e.root->free();
        v->free();
        tree.step_frames(2);
    }
}

} // namespace
} // namespace qv::test
