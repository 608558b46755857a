// The thrown iron and the powder that fire sets off.

#include <gtest/gtest.h>

#include "src/game_objects/weapons/iron_oxide_powder.hpp"
#include "src/game_objects/weapons/player_axe.hpp"
#include "src/game_objects/weapons/player_shuriken.hpp"
#include "tests/src/game_objects/elemental_circuits/spell_fixture.hpp"

namespace qv::test {
namespace {

using A = GVar::EC_ACTION;

class ThrownWeaponsTest : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        data().set("lvl", 200);
        data().set("player_int", 5);
        ASSERT_NE(spawn_heroine(60), nullptr);
    }
    // The handler holds a reference to `n`, so the counter must outlive the hurt box's signals.
    // The returned value is just the count at the moment of connecting.
    static int count_hits(HurtboxEnemy* hb, int& n) {
        hb->connect("damage_received", eng::Callable::from_function(hb, [&n](std::span<const eng::Value>) {
                        ++n;
                        return eng::Value();
                    }));
        return n;
    }
    // A tough stand-in enemy at `at`, whose hits are counted in `n`.
    Enemy tough(eng::Vector2 at, int& n) {
        Enemy e = add_target(at);
        count_hits(e.hurtbox, n);
        return e;
    }
};

TEST_F(ThrownWeaponsTest, TheAxeGoesOnlyWhenItFallsOutOfTheScreen) {
    // Thrown near the top, it rises out of the view first.
    eng::ObjectRef<PlayerAxe> axe(dynamic_cast<PlayerAxe*>(cast(A::FERRUM_ASCIA, {150, 30})));
    ASSERT_TRUE(axe.get());
    bool was_above = false;
    for (int i = 0; i < 60 && axe.get(); ++i) {
        tree.step_frame();
        // Negative y is above the top of the view, and 20 pixels more puts the axe well past the
        // edge.
        if (axe.get() && axe->get_global_position().y < -20) was_above = true;
    }
    EXPECT_TRUE(was_above) << "it flew up out of the view";
    EXPECT_TRUE(axe.get()) << "leaving the screen while rising is not its end";
    EXPECT_EQ(live(), 1u);
    tree.step_seconds(3.0);
    EXPECT_FALSE(axe.get());
    EXPECT_EQ(live(), 0u);
}

TEST_F(ThrownWeaponsTest, TheSingleStarHitsOnceAndBouncesTheTripleCutsThroughALine) {
    for (bool triple : {false, true}) {
        SCOPED_TRACE(triple ? "triple" : "single");
        int first_hits = 0, second_hits = 0;
        // On its line: the triple one flies slightly downwards.
        const double drop = triple ? 120.0 / 380.0 : 0.0;
        Enemy first = tough({180, 100 + 60 * drop}, first_hits);
        Enemy second = tough({230, 100 + 110 * drop}, second_hits);
        tree.step_frame();
        // The first enemy must survive its hit and stay in the way, so that a star reaching the
        // second has really cut through.
        first.hurtbox->hp_now = second.hurtbox->hp_now = 1000;
        eng::ObjectRef<PlayerShuriken> star(dynamic_cast<PlayerShuriken*>(cast(triple ? A::FERRUM_STELLA_MERIO : A::FERRUM_STELLA, {120, 100})));
        ASSERT_TRUE(star.get());
        tree.step_seconds(0.5);
        EXPECT_EQ(first_hits, 1);
        EXPECT_EQ(second_hits, triple ? 1 : 0);
        if (!triple && star.get()) {
            EXPECT_TRUE(star->has_impacted());
            // y grows downwards, so a positive speed means falling.
            EXPECT_GT(star->get_linear_velocity().y, 0) << "knocked off its line, it drops";
        }
        tree.step_seconds(3.0);
        EXPECT_FALSE(star.get()) << "gone off the screen";
        // Frees both before the next round puts its own pair on the line, and before the counters
        // their handlers refer to go out of scope.
        first.root->free();
        second.root->free();
    }
}

TEST_F(ThrownWeaponsTest, ThePowderGoesUpOnceForFireOnly) {
    auto* powder = instance_as<IronOxidePowder>("src/game_objects/weapons/iron_oxide_powder");
    ASSERT_NE(powder, nullptr);
    powder->set_position({200, FLOOR});
    scenario->add_child(powder);
    eng::ObjectRef<IronOxidePowder> ref(powder);
    tree.step_frame();
    // Holds a weapon of the given circuit against the powder's detector for two frames, then
    // removes it and steps once more, so that the next touch is a new contact.
    auto touch = [&](const char* circuit) {
        HitboxPlayer* w = weapon("circuit", powder->get_node_as<eng::Node2D>("AreaDetectPlayerWeaponAttrbs"),
                                 [circuit](HitboxPlayer& h) { h.from_circuit_action = circuit; });
        tree.step_frames(2);
        w->free();
        tree.step_frame();
    };
    // Ice goes first: this shows that it neither sets the powder off nor spoils it for the fire
    // that follows.
    touch("FRIGUS_PILAR");
    EXPECT_FALSE(powder->has_reacted()) << "ice does nothing to it";
    touch("PYRO_PROIECTUM");
    // The powder must still exist here, because the lines below and the next touch use the bare
    // pointer.
    ASSERT_TRUE(ref.get());
    EXPECT_TRUE(powder->has_reacted());
    EXPECT_EQ(played("explosion_clean"), 1u);
    touch("PYRO_PROIECTUM_MERIO");
    // The count stays at the one blast from the first fire, although the powder is still there to
    // be touched.
    EXPECT_EQ(played("explosion_clean"), 1u) << "a second fire during the blast does nothing";
    tree.step_seconds(1.0);
    EXPECT_FALSE(ref.get()) << "its timer ends it";
}

} // namespace
} // namespace qv::test
