// The alloys' elements and the effects they leave at the whip's tip, level by level.

#include <gtest/gtest.h>

#include "src/autoload/alloys.hpp"
#include "src/game_objects/weapons/alloy_n.hpp"
#include "tests/src/game_objects/elemental_circuits/spell_fixture.hpp"

namespace qv::test {
namespace {

using L = GVar::ALLOYS;

class AlloyTipsTest : public SpellTest {
protected:
    // The alloys singleton and a living heroine are needed by the tips, and the fixed player_int
    // keeps damage comparable from one tip to the next.
    void SetUp() override {
        SpellTest::SetUp();
        alloys = Alloys::singleton();
        ASSERT_NE(alloys, nullptr);
        ASSERT_NE(spawn_heroine(60), nullptr);
        data().set("player_int", 30);
    }
    void improve() { own(ABILITY, int64_t(GVar::EC_ABILITY::WHIP_ALLOY_IMPROV)); }
    // Takes the level asked for; the level the effect really gets also depends on improve(). The
    // place and the facing change order on the way to spawn_tip_effect().
    eng::Node* tip(L alloy, int64_t lvl, eng::Vector2 at, int64_t facing = 1) {
        return alloys->spawn_tip_effect(int64_t(alloy), lvl, facing, at);
    }
    // Every damage a hurt box reports, in order.
    static std::vector<int64_t>* record_damage(HurtboxEnemy* hb) {
        auto* out = new std::vector<int64_t>();
        hb->connect("damage_received", eng::Callable::from_function(hb, [out](std::span<const eng::Value> args) {
                        out->push_back(args[0].to_int());
                        return eng::Value();
                    }));
        return out;
    }
    std::vector<Shown> heals() const {
        std::vector<Shown> out;
        // Healing is told from damage by its pure green colour alone.
        for (const Shown& s : numbers())
            if (s.colour == eng::Color(0, 1, 0)) out.push_back(s);
        return out;
    }
    Alloys* alloys = nullptr;
};

TEST_F(AlloyTipsTest, ElementsAreLookedUpByPositionInTheAlloyList) {
    EXPECT_EQ(alloys->get_alloy_string(0), "NONE");
    // Position 0 holds "NONE", so an alloy's position is its enum value plus one.
    EXPECT_EQ(alloys->get_alloy_string(int64_t(L::XE) + 1), "XE");
    EXPECT_EQ(alloys->get_attrbs_elemental(int64_t(L::P) + 1), eng::Array({"PYRO"}));
    EXPECT_EQ(alloys->get_attrbs_elemental(int64_t(L::XE) + 1), eng::Array({"AERIA", "TENEBRIS"}));
    eng::LogCapture log;
    EXPECT_TRUE(alloys->get_attrbs_elemental(0).empty());
    EXPECT_TRUE(alloys->get_attrbs_elemental(99).empty());
    // Position 0 and position 99 each give an empty list and one log line, which makes two.
    EXPECT_EQ(log.count("no alloy at position"), 2u);
    EXPECT_EQ(Alloys::get_attrbs_physical(3), 0);
}

TEST_F(AlloyTipsTest, WithoutTheImprovementEveryTipIsOfLevelOne) {
    struct Case {
        L alloy;
        bool mirrored;
    } cases[] = {{L::P, true}, {L::MG, false}, {L::AG, false}, {L::N, true}, {L::O, true}, {L::XE, true}, {L::H, true}};
    // The plain round has to come first, because the improvement stays owned once improve() has
    // run.
    for (bool improved : {false, true}) {
        if (improved) improve();
        for (const Case& c : cases) {
            SCOPED_TRACE(eng::cat(GVar::name_of(c.alloy), improved ? " improved" : ""));
            // Level 3 is asked for in both rounds: it comes out as 1 without the improvement and
            // as 3 with it.
            eng::Node* t = tip(c.alloy, 3, {150, 100}, -1);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->get_parent(), scenario);
            EXPECT_EQ(t->get("lvl").to_int(), improved ? 3 : 1);
            if (c.mirrored) {
                EXPECT_EQ(t->get("dir").to_int(), -1);
            } else {
                // The effects that are not mirrored have no "dir" property at all, rather than one
                // that ignores the facing.
                EXPECT_FALSE(t->has_property("dir"));
            }
            t->free();
        }
    }
    // The improvement is owned by now, so the null result comes from the alloy and not from its
    // level.
    EXPECT_EQ(tip(L::C, 2, {}), nullptr) << "carbon changes the whip only";
    EXPECT_EQ(tip(L::NONE, 2, {}), nullptr);
}

TEST_F(AlloyTipsTest, SilverOfLevelThreeBitesAgainAndAgainTenLess) {
    improve();
    Enemy plain = add_target({200, 100});
    std::unique_ptr<std::vector<int64_t>> plain_hits(record_damage(plain.hurtbox));
    tree.step_frame();
    // The same roll is set before both tips, so their first hits can be compared by level alone.
    roll_next(false);
    tip(L::AG, 1, {200, 100});
    tree.step_seconds(1.0);
    ASSERT_EQ(plain_hits->size(), 1u) << "level 1 strikes once";
    // The single hit of level 1 is the measure for level 3 below: if it took 40, the first bite
    // there must take 30.
    const int64_t full = plain_hits->front();

    Enemy target = add_target({260, 100});
    std::unique_ptr<std::vector<int64_t>> hits(record_damage(target.hurtbox));
    tree.step_frame();
    // Enough life to outlast several bites, since a target that died early would cut the list
    // short.
    target.hurtbox->hp_now = target.hurtbox->hp_max = 1000;
    roll_next(false);
    tip(L::AG, 3, {260, 100});
    tree.step_seconds(2.0);
    ASSERT_GE(hits->size(), 3u);
    EXPECT_EQ(hits->front(), full - 10);
}

TEST_F(AlloyTipsTest, IceOfLevelOneShattersAtItsFirstContactHigherLevelsBounceFirst) {
    for (int64_t lvl : {1, 3}) {
        SCOPED_TRACE(lvl);
        if (lvl == 3) improve();
        auto* chunk = dynamic_cast<AlloyN*>(tip(L::N, lvl, {150, FLOOR - 30}));
        ASSERT_NE(chunk, nullptr);
        // The chunk frees itself, so it is followed through a reference that turns null instead of
        // the bare pointer.
        eng::ObjectRef<AlloyN> ref(chunk);
        // The second round starts with the first round's sounds already counted, so a contact is a
        // rise above this number.
        const size_t impacts = played("impact_mineral2");
        bool touched = false;
        // Stops on the very frame of the first contact, because a chunk that bounces will shatter
        // later as well; 240 frames is the limit for never landing.
        for (int i = 0; i < 240 && !touched; ++i) {
            tree.step_frame();
            touched = played("impact_mineral2") > impacts;
        }
        ASSERT_TRUE(touched) << "it lands";
        EXPECT_EQ(ref.get() && ref->is_shattered(), lvl == 1);
        tree.step_seconds(6.0);
        EXPECT_FALSE(ref.get()) << "shattered and gone in the end";
    }
}

TEST_F(AlloyTipsTest, TheToxicCloudHealsAQuarterOrAHalfOfWhatItTakesAndShowsOnlyWhatWasGained) {
    improve();
    struct Case {
        int64_t lvl, hp, divisor; // 0: no heal
    } cases[] = {{1, 10, 0}, {2, 10, 4}, {3, 10, 2}, {3, 200, 2}};
    data().set("player_hp_max", 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat("level ", c.lvl, " at ", c.hp));
        // Life is set anew for each case, since the case before may have healed her.
        data().set("player_hp_now", c.hp);
        clear_numbers();
        Enemy e = add_target({200, 100});
        std::unique_ptr<std::vector<int64_t>> hits(record_damage(e.hurtbox));
        tree.step_frame();
        e.hurtbox->hp_now = e.hurtbox->hp_max = 1000;
        tip(L::XE, c.lvl, {196, 100});
        tree.step_seconds(0.4);
        ASSERT_FALSE(hits->empty());
        int64_t heal = 0;
        if (c.divisor) {
            // Each hit is halved and rounded down by itself, not the sum. Two hits of 7 give 1 + 1
            // = 2 at a quarter, where 14 / 4 would give 3.
            for (int64_t d : *hits) heal += c.divisor == 4 ? d / 2 / 2 : d / 2;
        }
        // Healing stops at the maximum of 200. From 10 with a heal of 12 she gains 12; from 200
        // she gains 0, and then no number may appear.
        const int64_t gained = std::min<int64_t>(c.hp + heal, 200) - c.hp;
        EXPECT_EQ(data().get("player_hp_now").to_int(), c.hp + gained);
        std::vector<Shown> shown = heals();
        int64_t total = 0;
        // Cuts off the leading plus sign before reading the amount.
        for (const Shown& s : shown) total += std::stoll(s.text.substr(1));
        EXPECT_EQ(total, gained) << "the numbers add up to what she got back";
        for (const Shown& s : shown) EXPECT_EQ(s.text[0], '+');
        if (gained == 0) {
            EXPECT_TRUE(shown.empty());
        }
        e.root->free();
        // Time for the effects of this case to run out before the next one sets her life and
        // clears the numbers.
        tree.step_seconds(4.0);
    }
}

} // namespace
} // namespace qv::test
