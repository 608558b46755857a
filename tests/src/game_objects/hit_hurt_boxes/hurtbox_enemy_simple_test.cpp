/*
 * Puts a breakable hurt box in the combat fixture's room, hits it with player weapons and checks
 * how many hits it accepts before it breaks, which kinds it refuses and what it shows. listen()
 * ties the box's signals to two counters, so a test calls it before the first hit or early hits go
 * uncounted. Single hits go through hit(); the tests on the flash and on ticks place a weapon()
 * and step the tree themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/sprite.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

class HurtboxEnemySimpleTest : public CombatTest {
protected:
    // Counts the breakable's signals.
    void listen(HurtboxEnemySimple* hb) {
        hb->connect("damaged", eng::Callable::from_function(hb, [this](std::span<const eng::Value>) {
                        ++damaged;
                        return eng::Value();
                    }));
        hb->connect("defeated", eng::Callable::from_function(hb, [this](std::span<const eng::Value>) {
                        ++defeated;
                        return eng::Value();
                    }));
    }
    void hit(const std::string& id, HurtboxEnemySimple* hb) { strike(id, hb); }
    int damaged = 0;
    int defeated = 0;
};

TEST_F(HurtboxEnemySimpleTest, MaxHitsCountsAcceptedHitsDown) {
    struct Case {
        int64_t max_hits;
        int hits;
        int defeated_after; // the hit that defeats it, 0 for never
    };
    // With max_hits 3 the third of four hits breaks the box, so damaged stops at 3. Zero behaves
    // like 1 and breaks on the first hit, while -1 survives all six.
    const Case cases[] = {{3, 4, 3}, {1, 2, 1}, {0, 2, 1}, {-1, 6, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "max_hits " << c.max_hits);
        // The counters belong to the fixture and would carry over from the previous case.
        damaged = defeated = 0;
        HurtboxEnemySimple* hb = add_breakable([&](HurtboxEnemySimple& h) { h.max_hits = c.max_hits; });
        ASSERT_NE(hb, nullptr);
        listen(hb);
        for (int i = 1; i <= c.hits; ++i) {
            hit("whip_a", hb);
            EXPECT_EQ(defeated, c.defeated_after != 0 && i >= c.defeated_after ? 1 : 0) << "after hit " << i;
        }
        EXPECT_EQ(damaged, c.defeated_after ? c.defeated_after : c.hits) << "a broken box takes no more hits";
        EXPECT_EQ(hb->is_monitoring(), c.defeated_after == 0);
        EXPECT_EQ(hb->is_in_group("enemy_hurtboxes"), c.defeated_after == 0);
        hb->free();
    }
}

TEST_F(HurtboxEnemySimpleTest, OnlyTheListedKindsCountTheOthersAreRefusedAloud) {
    HurtboxEnemySimple* hb = add_breakable([](HurtboxEnemySimple& h) {
        h.max_hits = 2;
        h.hitboxes = eng::Array{"whip_h", "kick"};
    });
    ASSERT_NE(hb, nullptr);
    listen(hb);
    // played() gives a running count, so the checks below subtract the value taken before the
    // first hit.
    const size_t refused = played("ui_incorrect");
    const size_t stabs = played("enemy_damage_stab");
    hit("whip_a", hb);
    hit("axe", hb);
    EXPECT_EQ(damaged, 0);
    EXPECT_EQ(played("ui_incorrect") - refused, 2u);
    EXPECT_EQ(played("enemy_damage_stab"), stabs);
    hit("kick", hb);
    hit("whip_h", hb);
    // With max_hits at 2, both listed hits can land only if the two refused ones used nothing up.
    EXPECT_EQ(damaged, 2);
    EXPECT_EQ(defeated, 1);
    EXPECT_EQ(played("enemy_damage_stab") - stabs, 2u);
}

TEST_F(HurtboxEnemySimpleTest, ANeverBrokenBoxStillFlashesAndShakes) {
    auto* sprite = new eng::Sprite();
    sprite->set_name("Sprite");
    room->add_child(sprite);
    HurtboxEnemySimple* hb = add_breakable([](HurtboxEnemySimple& h) {
        h.max_hits = -1;
        // The path starts at the hurt box, so the sprite has to be its sibling and carry exactly
        // this name.
        h.sprite_flash = eng::NodePath("../Sprite");
    });
    ASSERT_NE(hb, nullptr);
    listen(hb);
    auto flash = sprite->get_material().cast<eng::ShaderMaterial>();
    ASSERT_TRUE(flash);
    EXPECT_EQ(flash->get_shader(), "flat_color");
    HitboxPlayer* w = weapon("whip_h", hb);
    tree.step_frame();
    EXPECT_TRUE(flash->get_shader_param("active").to_bool());
    EXPECT_NEAR(camera->trauma, 0.4, 0.02) << "the crush shakes the camera";
    w->free();
    tree.step_seconds(0.5);
    EXPECT_FALSE(flash->get_shader_param("active").to_bool()) << "the flash ends";
    EXPECT_EQ(defeated, 0);
}

TEST_F(HurtboxEnemySimpleTest, EachContinuousTickCountsOnceAndReachesTheOwnersListeners) {
    HurtboxEnemySimple* hb = add_breakable([](HurtboxEnemySimple& h) { h.max_hits = 100; });
    ASSERT_NE(hb, nullptr);
    listen(hb);
    // An owner that reacts to any touch of a weapon.
    int touches = 0;
    hb->connect("area_entered", eng::Callable::from_function(hb, [&](std::span<const eng::Value>) {
                    ++touches;
                    return eng::Value();
                }));
    HitboxPlayer* beam = weapon("beam", hb, [](HitboxPlayer& w) { w.continuous_damage = 1.0; });
    // Three seconds outlast the window, so ticks that failed to stop would push the counts above
    // 4.
    tree.step_seconds(3.0);
    // One on entry and one every 0.3 s of the window, each heard once by the owner as well.
    EXPECT_EQ(damaged, 4);
    // The beam enters once and stays, so a count of 4 means that the three ticks reach
    // area_entered listeners too.
    EXPECT_EQ(touches, 4);
    EXPECT_EQ(hb->max_hits, 96);
    beam->free();
}

} // namespace
} // namespace qv::test
