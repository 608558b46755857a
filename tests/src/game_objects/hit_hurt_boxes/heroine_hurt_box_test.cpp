// The real heroine with her real hurt box: what an enemy's touch does to her.

#include <gtest/gtest.h>

#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/hit_hurt_boxes/hurt_box_player.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

class HeroineHurtBoxTest : public HeroineTest {
protected:
    // An enemy's hit box laid over her hurt box.
    HitboxEnemy* enemy_touch(Voduvez* v, const char* id = "missingno") {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/game_objects/hit_hurt_boxes/hitbox_enemy");
        auto* w = dynamic_cast<HitboxEnemy*>(scene ? scene->instance() : nullptr);
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        w->identifier = id;
        auto* cs = new eng::CollisionShape2D();
        auto shape = eng::Ref<eng::RectangleShape2D>::make();
        shape->set_extents({4, 4});
        cs->set_shape(shape);
        w->add_child(cs);
        w->set_position(hurt_box(v)->get_global_position());
        room->add_child(w);
        return w;
    }
    static HurtBoxPlayer* hurt_box(Voduvez* v) { return dynamic_cast<HurtBoxPlayer*>(v->HurtBox); }
    int64_t hp() { return data().get("player_hp_now").to_int(); }
};

TEST_F(HeroineHurtBoxTest, HerSceneCarriesTheRealHurtBoxWhereThePlainOneWas) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    HurtBoxPlayer* hb = hurt_box(v);
    ASSERT_NE(hb, nullptr);
    EXPECT_EQ(hb, v->get_node_or_null("HurtBoxPlayer"));
    EXPECT_EQ(hb->get_position(), eng::Vector2(0, -18));
    EXPECT_TRUE(hb->is_monitoring());
    EXPECT_TRUE(hb->has_enabled_shape());
}

TEST_F(HeroineHurtBoxTest, AnEnemyTouchCostsHitPointsAndKnocksHerBackThenSheIsSafeForAWhile) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    data().set("player_def", 0);
    HitboxEnemy* w = enemy_touch(v);
    frames(1);
    EXPECT_EQ(hp(), 45);
    EXPECT_EQ(v->get_state_name(), "hurt");
    frames(2);
    EXPECT_FALSE(hurt_box(v)->is_monitoring()) << "invulnerable after the hit";
    // The enemy stays where she was hit; she is pushed out of it and nothing more is taken.
    w->set_position(hurt_box(v)->get_global_position());
    frames(60);
    EXPECT_EQ(hp(), 45);
    // Once she can be hurt again, a hit box that never left hits again.
    ASSERT_TRUE(step_until([&] { return hurt_box(v)->is_monitoring(); }, 240));
    w->set_position(hurt_box(v)->get_global_position());
    frames(2);
    EXPECT_EQ(hp(), 40);
}

TEST_F(HeroineHurtBoxTest, AFatalTouchEndsHerAndLaterTouchesAreIgnored) {
    Voduvez* v = spawn_on_floor(0);
    ASSERT_NE(v, nullptr);
    data().set("player_def", 0);
    data().set("player_hp_now", 3);
    HitboxEnemy* w = enemy_touch(v);
    frames(1);
    EXPECT_EQ(hp(), 0);
    EXPECT_EQ(v->get_state_name(), "dead");
    data().set("player_hp_now", 3);
    w->set_position({1000, 1000});
    frames(2);
    w->set_position(hurt_box(v)->get_global_position());
    frames(30);
    EXPECT_EQ(hp(), 3) << "she no longer takes hits once dead";
}

} // namespace
} // namespace qv::test
