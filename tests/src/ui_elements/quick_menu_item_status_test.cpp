/*
 * Steps the tree's clock around a timed item use and checks what it leaves behind. A use started
 * by use_item runs for a time set by the item; at its end one item leaves the inventory and the
 * effect lands on the saved player data. The fixture starts her at 50 of 100 hit points with all
 * three ailments set, so an effect shows as a change in that data. The tests also end a use early,
 * by a hit, an emptied stock or another use, and let the clock run past the old end to see that
 * nothing more happens.
 */
#include <gtest/gtest.h>

#include "engine/ui/range.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/item_effects.hpp"
#include "src/ui_elements/_quick_menu_item_status.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

using I = GVar::INVENTORY_ITEM;

// A timed use in the scenario, as the rooms carry it, with the real heroine on a floor.
class TimedUseTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        status = place<QuickMenuItemStatus>("src/ui_elements/_quick_menu_item_status", {0, 0});
        ASSERT_TRUE(status);
        status->set_owner(scenario);
        status->set_unique_name_in_owner(true);
        add_floor();
        her = spawn_heroine(100);
        ASSERT_TRUE(her);
        data().set("player_hp_now", int64_t(50));
        data().set("player_hp_max", int64_t(100));
        for (const char* s : {"player_poisoned", "player_cursed", "player_injured"}) data().set(s, true);
    }
    static void give(I item, int64_t n) { ItemEffects::set_count(int64_t(item), n); }
    static int64_t count(I item) { return ItemEffects::count_of(int64_t(item)); }

    QuickMenuItemStatus* status = nullptr;
    Voduvez* her = nullptr;
};

TEST_F(TimedUseTest, EachItemTakesItsTimeThenAppliesItsEffect) {
    struct Case {
        I item;
        double seconds;
        const char* cured;
    };
    // Each time is checked from both sides: the health potion's 3.5 s is read at 3.4 s, when both
    // items are still there, and at 3.6 s, when one is gone. An empty third field means the item
    // cures no ailment, so the flag checks are skipped.
    for (const Case& c : {Case{I::POTION_HEALTH, 3.5, ""}, Case{I::FIRST_AID_KIT, 3, "player_injured"},
                          Case{I::POTION_POISON, 0.9, "player_poisoned"}, Case{I::POTION_CURSE, 3, "player_cursed"}}) {
        SCOPED_TRACE(GVar::name_of(c.item));
        give(c.item, 2);
        status->use_item(int64_t(c.item));
        EXPECT_TRUE(status->is_active);
        tree.step_seconds(c.seconds - 0.1);
        EXPECT_EQ(count(c.item), 2);
        if (*c.cured) {
            EXPECT_TRUE(data().get(c.cured).to_bool());
        }
        tree.step_seconds(0.2);
        EXPECT_EQ(count(c.item), 1);
        if (*c.cured) {
            EXPECT_FALSE(data().get(c.cured).to_bool());
        }
    }
    // The quick potion gives a third, not the inventory's 40 %.
    EXPECT_EQ(data().get("player_hp_now").to_int(), 83);
}

TEST_F(TimedUseTest, APotionAtFullHitPointsIsStillTaken) {
    data().set("player_hp_now", int64_t(100));
    give(I::POTION_HEALTH, 1);
    status->use_item(int64_t(I::POTION_HEALTH));
    tree.step_seconds(3.6);
    EXPECT_EQ(count(I::POTION_HEALTH), 0);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 100);
    EXPECT_EQ(played("ui_quickitem_use"), 1u);
}

TEST_F(TimedUseTest, AHitOnHerCancelsWithoutTakingTheItem) {
    give(I::POTION_HEALTH, 2);
    status->use_item(int64_t(I::POTION_HEALTH));
    tree.step_seconds(1);
    auto* hitter = new eng::Node2D();
    hitter->set_position(her->get_position() + eng::Vector2(20, 0));
    room->add_child(hitter);
    her->hurt(1, hitter);
    EXPECT_FALSE(status->is_active);
    // One second before the hit and four after it make 5 s, well past the potion's 3.5 s, so a use
    // that was still running would have taken an item by now.
    tree.step_seconds(4);
    EXPECT_EQ(count(I::POTION_HEALTH), 2);
    EXPECT_EQ(data().get("player_hp_now").to_int(), 50);
}

TEST_F(TimedUseTest, AnItemUsedUpElsewhereEndsTheUseSilently) {
    give(I::POTION_POISON, 1);
    status->use_item(int64_t(I::POTION_POISON));
    tree.step_seconds(0.5);
    give(I::POTION_POISON, 0); // taken on the pause menu meanwhile
    // That makes 1.1 s in all, past the antidote's 0.9 s. With the stock at zero the use must
    // neither cure the poison nor play its sound.
    tree.step_seconds(0.6);
    EXPECT_EQ(count(I::POTION_POISON), 0);
    EXPECT_TRUE(data().get("player_poisoned").to_bool());
    EXPECT_EQ(played("ui_quickitem_use"), 0u);
}

TEST_F(TimedUseTest, ANewUseStartsOverAndTheBarFollowsHer) {
    give(I::POTION_HEALTH, 1);
    give(I::POTION_POISON, 1);
    status->use_item(int64_t(I::POTION_HEALTH));
    tree.step_seconds(3);
    status->use_item(int64_t(I::POTION_POISON));
    // The first potion had 0.5 s left, so it would have been taken by now if the second use had
    // not replaced it. The antidote needs 0.9 s and is done.
    tree.step_seconds(1);
    EXPECT_EQ(count(I::POTION_HEALTH), 1);
    EXPECT_EQ(count(I::POTION_POISON), 0);
    EXPECT_EQ(status->get_global_position(), her->get_global_position());
    // Something the quick menu does not offer starts nothing.
    status->use_item(int64_t(I::BEER));
    // The antidote's use is already over here, so only the beer could have made this true.
    EXPECT_FALSE(status->is_active);
}

} // namespace
} // namespace qv::test
