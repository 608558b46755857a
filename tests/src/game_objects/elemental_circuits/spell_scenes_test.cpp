// What each spell does once cast: where it strikes, what it costs on the way, when it ends.

#include <gtest/gtest.h>

#include <set>

#include "src/game_objects/elemental_circuits/_aetheris_gladio.hpp"
#include "src/game_objects/elemental_circuits/_frigus_pilar_pilar.hpp"
#include "src/game_objects/elemental_circuits/_sangri_impalia_lance.hpp"
#include "src/game_objects/elemental_circuits/aetheris_gladio_spawner.hpp"
#include "src/game_objects/elemental_circuits/frigus_pilar.hpp"
#include "src/game_objects/elemental_circuits/pluvia_sangri.hpp"
#include "src/game_objects/elemental_circuits/pyro_ball.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"
#include "tests/src/game_objects/elemental_circuits/spell_fixture.hpp"

namespace qv::test {
namespace {

using A = GVar::EC_ACTION;

// Casts spells from the fixture's heroine, steps the tree at 60 frames a second, and checks what
// appeared, what was hurt, what it cost and whether the spell is gone. SetUp puts her at x 100
// with a fixed level and intelligence, so each test starts from the same numbers. Objects are
// found by type among the scenario's direct children, either by watch or by a test's own loop.
// Blood and hit points are read from the game's data, and the end of a spell from the size of its
// group.
class SpellScenesTest : public SpellTest {
protected:
    void SetUp() override {
        SpellTest::SetUp();
        data().set("lvl", 200);
        data().set("player_int", 5);
        ASSERT_NE(spawn_heroine(100), nullptr);
    }
    // Steps `seconds`, noting every new object of kind T that shows up in the room.
    template <class T, class F>
    void watch(double seconds, F&& seen) {
        // Kept by id, so an object that lives for many frames is reported once. The set starts
        // empty, so a T already in the room at the first frame is reported too.
        std::set<eng::ObjectID> known;
        // The frame count is cut to a whole number: 2.5 s gives 150 frames.
        for (int i = 0, n = int(seconds * 60); i < n; ++i) {
            tree.step_frame();
            for (T* t : in_room<T>())
                if (known.insert(t->get_instance_id()).second) seen(t);
        }
    }
    // Lowering hp_now by hand also counts as hurt, so such a target has to be judged by its state
    // instead.
    static bool hurt(const Enemy& e) { return e.hurtbox->hp_now < e.hurtbox->hp_max; }
};

// The first lance is free and each later one takes 40. From 100 blood two are paid for and 20 is
// left; at 39 the second cannot be paid, so one lance rises and the 39 stays; 80 is just enough
// for both and ends at 0.
TEST_F(SpellScenesTest, LancesStandOneStepFurtherEachAndEveryOneAfterTheFirstCostsBlood) {
    struct Case {
        int64_t facing, blood;
        std::vector<double> xs; // ahead of her, where each lance rose
        int64_t left;
    } cases[] = {
        {1, 100, {48, 64, 80}, 20},
        {1, 39, {48}, 39},
        {-1, 80, {-48, -64, -80}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat("facing ", c.facing, ", ", c.blood, " blood"));
        // One heroine serves every case, so her side and her blood are both set again before each
        // cast.
        heroine->facing = c.facing;
        data().set("player_bl_now", c.blood);
        ASSERT_NE(cast(A::SANGRI_IMPALIA), nullptr);
        std::vector<double> xs;
        // The 150 frames have to outlast the whole spell, lances included, because the live count
        // is checked right after them.
        watch<SangriImpaliaLance>(2.5, [&](SangriImpaliaLance* lance) {
            xs.push_back(lance->get_global_position().x - heroine->get_global_position().x);
            EXPECT_EQ(PlayerAttack::hitbox(lance, "HitboxPlayer")->extra_damage, 0);
        });
        // Compares the number of lances, their order and their exact places, 16 px apart.
        EXPECT_EQ(xs, c.xs);
        EXPECT_EQ(blood(), c.left);
        EXPECT_EQ(live(), 0u) << "the spell ends by its timer, the lances by their animation";
    }
}

// The cast takes 50 of the 100 blood, so the first kill happens at 50, above the limit of 20, and
// raises her hit points from 40 to 70.
TEST_F(SpellScenesTest, TheRainStrikesWhatCanBeSeenAndHealsForKillsWhileBloodLasts) {
    data().set("player_bl_now", 100);
    data().set("player_hp_now", 40);
    data().set("player_hp_max", 100);
    // The view is 341 px wide, so x 200 and 250 lie inside it and x 700 outside.
    Enemy seen = add_target({200, 140}, "missingno", true);
    Enemy hidden = add_target({700, 140}, "missingno", true);
    Enemy unwatched = add_target({-400, 140}, "missingno", false); // no notifier: always struck
    Enemy weak = add_target({250, 140}, "missingno", true);
    tree.step_frame();
    // With one hit point left it dies at the first tick, while the other three live on for the
    // later checks.
    weak.hurtbox->hp_now = 1;
    ASSERT_NE(cast(A::PLUVIA_SANGRI), nullptr);
    EXPECT_EQ(blood(), 50) << "paid in blood as it starts";
    auto* rain = in_room<PluviaSangri>().front();
    // The hidden enemy is counted as a target too: being on screen matters when a tick strikes,
    // not when the targets are gathered.
    EXPECT_EQ(rain->get_target_count(), 4u);
    tree.step_seconds(1.4); // the rain falls, then its first tick
    EXPECT_TRUE(hurt(seen));
    EXPECT_FALSE(hurt(hidden)) << "off screen";
    EXPECT_TRUE(hurt(unwatched));
    EXPECT_EQ(weak.base->state, "dead");
    EXPECT_EQ(data().get("player_hp_now").to_int(), 70) << "a kill at 20 blood or more heals 30";
    EXPECT_EQ(rain->get_target_count(), 3u) << "the dead are forgotten";

    // Below 20 blood a kill heals nothing.
    data().set("player_bl_now", 19);
    // Set up to die at the next tick, now with 19 blood, one short of what healing needs.
    seen.hurtbox->hp_now = 1;
    tree.step_seconds(0.5);
    EXPECT_EQ(seen.base->state, "dead");
    EXPECT_EQ(data().get("player_hp_now").to_int(), 70);
    unwatched.root->free(); // a freed enemy is skipped
    tree.step_seconds(8.0);
    EXPECT_EQ(live("pluvia_sangri"), 0u);
}

// While a volley runs, another start only plays the refusal sound. The count of eight below also
// shows that it added no swords.
TEST_F(SpellScenesTest, AVolleyIsEightSwordsATenthOfASecondApartAndRefusesASecondStart) {
    auto* spawner = heroine->get_node_as<AetherisGladioSpawner>("BodyNode/AetherisGladioSpawner");
    ASSERT_NE(spawner, nullptr);
    std::vector<int> frames_of;
    std::vector<int64_t> extra;
    int frame = 0;
    spawner->start(8, 1);
    EXPECT_FALSE(spawner->can_start());
    const size_t refused = played("ui_incorrect");
    spawner->start(8, 1);
    EXPECT_EQ(played("ui_incorrect"), refused + 1);
    // This loop does what watch does, but also notes the frame number, which the spacing check
    // needs.
    std::set<eng::ObjectID> known;
    for (; frame < 90; ++frame) {
        tree.step_frame();
        for (AetherisGladio* s : in_room<AetherisGladio>())
            if (known.insert(s->get_instance_id()).second) {
                frames_of.push_back(frame);
                extra.push_back(PlayerAttack::hitbox(s, "Sword/HitboxPlayer")->extra_damage);
            }
    }
    ASSERT_EQ(frames_of.size(), 8u);
    // Eight swords have seven gaps of 6 frames each, 42 in all, with one frame of slack.
    EXPECT_NEAR(frames_of.back() - frames_of.front(), 42, 1) << "0.1 s apart";
    for (int64_t e : extra) EXPECT_EQ(e, -15) << "a volley's swords hit lighter";
    EXPECT_TRUE(spawner->can_start());
    EXPECT_EQ(live(), 0u) << "the swords are not counted against the cap";

    // A single sword is a full one.
    spawner->start(1, -1);
    tree.step_frame();
    std::vector<AetherisGladio*> one = in_room<AetherisGladio>();
    // One sword also means that none of the volley's swords is still in the room.
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(PlayerAttack::hitbox(one[0], "Sword/HitboxPlayer")->extra_damage, 0);
    EXPECT_LT(one[0]->get_node_as<eng::Node2D>("Sword")->get_scale().x, 0) << "turned her way";
    EXPECT_TRUE(spawner->can_start());
}

// Both enemies stand at the ball's height, 60 and 110 px ahead of where it is cast, so it must
// pass the first to reach the second.
TEST_F(SpellScenesTest, ThePlainFireballBurstsOnTheFirstEnemyTheImprovedOneGoesThrough) {
    for (bool merio : {false, true}) {
        SCOPED_TRACE(merio ? "improved" : "plain");
        Enemy first = add_target({190, 140});
        Enemy second = add_target({240, 140});
        // The ball frees itself, so it is held by a reference that turns null, not by a plain
        // pointer.
        eng::ObjectRef<eng::Node> ball(cast(merio ? A::PYRO_PROIECTUM_MERIO : A::PYRO_PROIECTUM, {130, 140}));
        ASSERT_TRUE(ball.get());
        tree.step_seconds(1.0);
        EXPECT_TRUE(hurt(first));
        EXPECT_EQ(hurt(second), merio);
        if (!merio) {
            EXPECT_FALSE(ball.get()) << "gone with its burst";
        }
        tree.step_seconds(2.0);
        EXPECT_FALSE(ball.get()) << "off the screen at the latest";
        // Both are removed so that the second round meets only its own fresh enemies.
        first.root->free();
        second.root->free();
    }
}

TEST_F(SpellScenesTest, IcePillarsFanOutAndTheGlyphTakesTheSpellAway) {
    struct Case {
        A action;
        int64_t pillars;
    } cases[] = {{A::FRIGUS_PILAR, 2}, {A::FRIGUS_PILAR_MERIO, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        eng::ObjectRef<FrigusPilar> spell(dynamic_cast<FrigusPilar*>(cast(c.action)));
        ASSERT_TRUE(spell.get());
        // A moment when all pillars are out but the spell still lives; its children can only be
        // counted in between.
        tree.step_seconds(1.6);
        ASSERT_TRUE(spell.get());
        EXPECT_EQ(spell->get_pillar_count(), c.pillars);
        // Each pillar is turned 25 degrees past the one before, starting at 0: two stand at 0 and
        // 25, eight run from 0 to 175. The check relies on the children being in the order they
        // were made.
        double turn = 0;
        for (eng::Node* child : spell->get_children())
            if (auto* pillar = dynamic_cast<FrigusPilarPilar*>(child)) {
                EXPECT_NEAR(pillar->get_rotation_degrees(), turn, 1e-9);
                turn += 25;
            }
        tree.step_seconds(4.0);
        EXPECT_FALSE(spell.get()) << "its glyph's last animation ends it";
    }
}

// The spells run one after another in the same room, so one that outlives its 12 seconds is also
// counted against those after it.
TEST_F(SpellScenesTest, EveryCastSpellEndsByItself) {
    // The list is written by hand: a new action is covered only once it is added here.
    for (A action : {A::ELECTRO_SPHAERA, A::PYRO_PROIECTUM, A::PYRO_PROIECTUM_MERIO, A::FRIGUS_PILAR, A::FRIGUS_PILAR_MERIO,
                     A::RUBRUS_DRACO, A::PLUVIA_SANGRI, A::SANGRI_IMPALIA, A::PERMETRI_CALORIS, A::DISSOLVIO_RADIUM,
                     A::LUX_PILAR, A::LUX_PILAR_MERIO, A::AQUA_FLUERE, A::CONGELATIO, A::VOLTUSA, A::FERRUM_ASCIA,
                     A::FERRUM_ASCIA_MERIO, A::FERRUM_STELLA, A::FERRUM_STELLA_MERIO, A::CONTRARIUS_GRAVITAS}) {
        SCOPED_TRACE(ElementalCircuits::get_circuit_string(ACTION, int64_t(action)));
        ASSERT_NE(cast(action), nullptr);
        tree.step_seconds(12.0);
        EXPECT_EQ(live(), 0u);
    }
}

} // namespace
} // namespace qv::test
