/*
 * Drives the crafting panel inside a world room and checks what it takes from and adds to the
 * player's data. Each test fills the inventory first and then brings in the panel, because the
 * recipe list is fixed when the panel enters the tree. From there a recipe is focused, given a
 * frame or two to settle, and started by key press or direct call. Results are read back from the
 * shared inventory and equipment and from the panel's signals, which the fixture collects. A
 * successful craft opens a confirmation that has to be closed before the next one can start.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/sprite.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/crafting_interface.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui_elements/button_inventory_item.hpp"
#include "src/ui_elements/custom_spin_box.hpp"
#include "src/ui_elements/hbx_ingredient_craft.hpp"
#include "src/ui_elements/vbx_item_shop_stats.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

using Inv = GVar::INVENTORY_ITEM;
using Equip = GVar::EQUIPMENT;

// Colours of an ingredient's needed amount: green when enough is held, red when it is short.
constexpr const char* GREEN = "38b72d";
constexpr const char* RED = "b72d2d";

// Inventory and equipment ids are separate enums whose numbers overlap, for example at 18 and 32.
// The plain number therefore never says which of the two is meant; the recipe key or the signal's
// second argument does.
int64_t v(Inv i) { return int64_t(i); }
int64_t v(Equip e) { return int64_t(e); }

// Starts each test with an empty inventory and no equipment, so every count in a test comes from
// what it put in itself.
class CraftingTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        data().set("player_inventory", eng::Dictionary());
        data().set("player_equip_items", eng::Array());
    }
    void hold_items(std::initializer_list<std::pair<Inv, int64_t>> items) {
        // Replaces the named entries and leaves the others alone. A count of 0 still creates the
        // entry, which matters to recipes that are listed because an entry exists.
        for (const auto& [item, n] : items) inv().set(v(item), n);
    }
    // The panel from its scene, entering the room now, opened.
    CraftingInterface* panel(bool open = true) {
        auto* c = instance_as<CraftingInterface>("src/ui/crafting_interface");
        if (!c) return nullptr;
        // Entering the room fixes the recipe list, so flags and inventory entries that decide it
        // must be set before panel() is called.
        room->add_child(c);
        c->connect("transmutation_made", eng::Callable::from_function(c, [this](std::span<const eng::Value> args) {
                       made.push_back(args[0].to_int());
                       made_kind.push_back(args[1].to_string());
                       return eng::Value();
                   }));
        c->connect("closed", eng::Callable::from_function(c, [this](std::span<const eng::Value>) {
                       ++closed;
                       return eng::Value();
                   }));
        if (open) {
            c->open();
            // Gives the opening time to finish before a test sends input.
            tree.step_seconds(0.4);
        }
        return c;
    }
    static int64_t index_of(const CraftingInterface* c, const std::string& key) {
        // Recipes and list entries share one order, so the index found here also picks the button
        // in focus(). A key that is not listed gives -1.
        for (size_t i = 0; i < c->recipes().size(); ++i)
            if (c->recipes()[i].key == key) return int64_t(i);
        return -1;
    }
    // Moves the focus to a recipe and lets its rows settle.
    bool focus(CraftingInterface* c, const std::string& key, int settle_frames = 2) {
        // Returns false for an unlisted recipe or a missing button, so callers wrap it in
        // ASSERT_TRUE. With settle_frames at 0 the caller stays in the very frame of the focus
        // change, before the panel has caught up.
        const int64_t i = index_of(c, key);
        auto* list = c->get_node_as<ListPage>("%ScrollContainerBtns");
        if (i < 0 || !list || !list->entry_at(size_t(i))) return false;
        list->entry_at(size_t(i))->grab_focus();
        tree.step_frames(settle_frames);
        return true;
    }
    static std::string text(const CraftingInterface* c, const char* unique) {
        auto* l = c->get_node_as<eng::Label>(std::string("%") + unique);
        // A missing label gives a text of its own, so it cannot pass for an empty one.
        return l ? l->get_text() : "<none>";
    }
    static bool start_enabled(const CraftingInterface* c) {
        auto* b = c->get_node_as<eng::Button>("%BtnStartCraft");
        return b && !b->is_disabled();
    }
    // This has to be a handle on the stored dictionary and not a copy, since hold_items() and
    // several tests write through it.
    eng::Dictionary inv() { return data().get("player_inventory").to_dictionary(); }
    // An absent entry and an entry at 0 both read as 0; where the difference matters, the tests
    // ask has() instead.
    int64_t count(Inv i) { return inv().get(v(i), int64_t(0)).to_int(); }
    eng::Array equip() { return data().get("player_equip_items").to_array(); }

    // Filled side by side, one entry per signal: the result's number here and "inv" or "equip" at
    // the same place in made_kind.
    std::vector<int64_t> made;
    std::vector<std::string> made_kind;
    int closed = 0;
};

TEST_F(CraftingTest, TheListIsTheFixedRecipesThenTheConditionalOnesThenTheElements) {
    struct Case {
        bool daguerreotype_flag;
        bool mask_parts; // an inventory entry, even at 0
        size_t recipes;
    };
    for (const Case c : {Case{false, false, 23}, Case{true, false, 24}, Case{false, true, 24}, Case{true, true, 25}}) {
        SCOPED_TRACE(testing::Message() << c.daguerreotype_flag << c.mask_parts);
        // The flag is also set at the end of each round, so it has to be taken away again and not
        // just left unset.
        if (c.daguerreotype_flag) vars->add_flag("can_transmute_daguerrotype_shoots");
        else vars->erase_flag("can_transmute_daguerrotype_shoots");
        data().set("player_inventory", eng::Dictionary());
        if (c.mask_parts) hold_items({{Inv::GASMASKBROKEN, 0}});
        CraftingInterface* p = panel(false);
        ASSERT_NE(p, nullptr);
        const auto& r = p->recipes();
        ASSERT_EQ(r.size(), c.recipes);
        EXPECT_EQ(r.front().key, "32_inv");
        EXPECT_EQ(r[10].key, "32_equip"); // the same number as the super potion, another result
        EXPECT_EQ(r[15].key, "6_equip");
        // The fixed recipes fill 0 to 15. With both conditions met, 41_inv is at 16, 18_equip at
        // 17 and the seven elements run from 18 to 24, which makes 25; with neither, the elements
        // begin at 16 and the total is 23.
        size_t at = 16;
        if (c.daguerreotype_flag) {
            EXPECT_EQ(r[at++].key, "41_inv");
        }
        if (c.mask_parts) {
            EXPECT_EQ(r[at++].key, "18_equip");
        }
        EXPECT_EQ(r[at].key, "16_inv");
        EXPECT_EQ(r.back().key, "18_inv");
        // A flag set during the visit waits for the next entry.
        vars->add_flag("can_transmute_daguerrotype_shoots");
        tree.step_frames(2);
        EXPECT_EQ(p->recipes().size(), c.recipes);
        auto* list = p->get_node_as<ListPage>("%ScrollContainerBtns");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->entry_count(), c.recipes);
        // Pieces of equipment stand out from items in the list.
        EXPECT_NE(list->entry_at(10)->get_self_modulate(), list->entry_at(0)->get_self_modulate());
        EXPECT_EQ(list->entry_at(10)->get_self_modulate(), list->entry_at(4)->get_self_modulate());
        p->free();
    }
}

TEST_F(CraftingTest, ThreeSuperPotionsNeedNineSixAndThreeAndTheShortRowIsRed) {
    hold_items({{Inv::ACIDSULFUR, 9}, {Inv::SN_ELEMT, 6}, {Inv::FE_ELEMT, 2}});
    CraftingInterface* p = panel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(focus(p, "32_inv"));
    // The quantity starts at 1, so two steps make it 3. One potion takes 3, 2 and 1 of its
    // ingredients, three take 9, 6 and 3, and the 2 iron held leave the last row short.
    tap("ui_right");
    tap("ui_right");
    EXPECT_EQ(p->multiplier_craft, 3);
    const std::vector<HbxIngredientCraft*> rows = p->ingredient_rows();
    ASSERT_EQ(rows.size(), 3u);
    struct Expect {
        Inv item;
        const char* needed;
        const char* colour;
    };
    const Expect expect[] = {{Inv::ACIDSULFUR, "x 9", GREEN}, {Inv::SN_ELEMT, "x 6", GREEN}, {Inv::FE_ELEMT, "x 3", RED}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i]->obj_id_inv, v(expect[i].item));
        EXPECT_EQ(rows[i]->get_node_as<eng::Label>("Label2")->get_text(), expect[i].needed);
        EXPECT_EQ(rows[i]->get_node_as<eng::Label>("Label3")->get_color("font_color"), eng::Color::html(expect[i].colour));
        auto* icon = rows[i]->get_node_as<eng::Sprite>("ButtonInventoryItem/Sprite");
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->get_frame(), int(expect[i].item));
    }
    EXPECT_FALSE(start_enabled(p));
    // The key press is tried as well as the button's state: a disabled button must not let the
    // craft through by another way, nor take the two ingredients that suffice.
    tap("ui_accept");
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(count(Inv::ACIDSULFUR), 9);

    inv().set(v(Inv::FE_ELEMT), int64_t(3));
    // The inventory was changed behind the panel's back, so the rows and the button have to be
    // refreshed by hand.
    p->_refresh_ingredients_info();
    EXPECT_TRUE(start_enabled(p));
    tap("ui_accept");
    EXPECT_EQ(count(Inv::ACIDSULFUR), 0);
    EXPECT_EQ(count(Inv::SN_ELEMT), 0);
    EXPECT_EQ(count(Inv::FE_ELEMT), 0);
    EXPECT_EQ(count(Inv::SUPERPOTIONHEALTH), 3);
    EXPECT_EQ(made, std::vector<int64_t>{v(Inv::SUPERPOTIONHEALTH)});
    EXPECT_TRUE(p->crafting);
    const std::string success = text(p, "LblSuccessCraft");
    EXPECT_NE(success.find(eng::tr("SUPERPOTIONHEALTH_TITLE")), std::string::npos) << success;
    EXPECT_NE(success.find('3'), std::string::npos) << success;
    // A percent sign left in the text would mean that a placeholder was not filled in.
    EXPECT_EQ(success.find('%'), std::string::npos) << success;
    // Behind the confirmation the quantity is back at one and the rows show what is left.
    EXPECT_EQ(p->multiplier_craft, 1);
    EXPECT_EQ(p->get_node_as<CustomSpinBox>("%QtyToCraft")->get_current_value(), 1);
    EXPECT_EQ(p->ingredient_rows()[0]->qty_now, 0);
}

TEST_F(CraftingTest, AResultOfOneRecipeFeedsTheNext) {
    // Two super potions use 6 sulfur, 4 tin and 2 iron, so tin and iron run out at once.
    // Everything after that depends on results the panel itself has put into the inventory.
    hold_items({{Inv::ACIDSULFUR, 40}, {Inv::SN_ELEMT, 4}, {Inv::FE_ELEMT, 2}, {Inv::CARPATITIA, 10}, {Inv::PB_ELEMT, 5}});
    CraftingInterface* p = panel();
    ASSERT_NE(p, nullptr);
    struct Step {
        const char* key;
        Inv spent;
        int64_t spent_left;
    };
    // Two super potions, each into a super carpatitia, both into a sacrificial mask.
    ASSERT_TRUE(focus(p, "32_inv"));
    p->get_node_as<CustomSpinBox>("%QtyToCraft")->set_value(2);
    p->start_craft(2);
    // Needed after every craft: as long as the confirmation is up, the next start_craft() is
    // refused.
    p->_on_BtnCloseSuccessPanel_pressed();
    EXPECT_EQ(count(Inv::SUPERPOTIONHEALTH), 2);
    // The same recipe twice takes the potions from 2 to 1 to 0; the last step then uses up both
    // results.
    for (const Step& s : {Step{"34_inv", Inv::SUPERPOTIONHEALTH, 1}, Step{"34_inv", Inv::SUPERPOTIONHEALTH, 0},
                          Step{"32_equip", Inv::SUPERCARPATITIA, 0}}) {
        SCOPED_TRACE(s.key);
        ASSERT_TRUE(focus(p, s.key));
        ASSERT_TRUE(start_enabled(p));
        p->start_craft(1);
        p->_on_BtnCloseSuccessPanel_pressed();
        EXPECT_EQ(count(s.spent), s.spent_left);
    }
    EXPECT_EQ(equip(), eng::Array({v(Equip::MASKSACRIFICE)}));
    EXPECT_EQ(count(Inv::CARPATITIA), 0);
    // Four signals for five pieces, since the first craft made two potions in one go.
    EXPECT_EQ(made_kind, (std::vector<std::string>{"inv", "inv", "inv", "equip"}));
}

TEST_F(CraftingTest, EighteenAsAnElementAndAsTheMaskAreTwoRecipes) {
    // Enough for one of each: pig iron, broken mask and filter go into the mask, the rest into the
    // element.
    hold_items({{Inv::PIGIRON, 4}, {Inv::GASMASKBROKEN, 1}, {Inv::GASMASKFILTER, 1}, {Inv::ACIDSULFUR, 1},
                {Inv::TEST_TUBE, 1}, {Inv::MINERAL_FE, 1}});
    CraftingInterface* p = panel();
    ASSERT_NE(p, nullptr);
    ASSERT_GE(index_of(p, "18_inv"), 0);
    ASSERT_GE(index_of(p, "18_equip"), 0);
    ASSERT_TRUE(focus(p, "18_equip"));
    EXPECT_EQ(p->ingredient_rows().size(), 3u);
    EXPECT_EQ(p->ingredient_rows()[0]->obj_id_inv, v(Inv::PIGIRON));
    p->start_craft(1);
    p->_on_BtnCloseSuccessPanel_pressed();
    EXPECT_EQ(equip(), eng::Array({v(Equip::GASMASKSULFUR)}));
    // The mask has number 18 too. If the panel went by the number alone, this craft would have
    // added the element instead.
    EXPECT_EQ(count(Inv::FE_ELEMT), 0);
    ASSERT_TRUE(focus(p, "18_inv"));
    EXPECT_EQ(p->ingredient_rows()[2]->obj_id_inv, v(Inv::MINERAL_FE));
    p->start_craft(1);
    EXPECT_EQ(count(Inv::FE_ELEMT), 1);
    EXPECT_EQ(equip().size(), 1u);
    EXPECT_EQ(made, (std::vector<int64_t>{v(Equip::GASMASKSULFUR), v(Inv::FE_ELEMT)}));
    EXPECT_EQ(made_kind, (std::vector<std::string>{"equip", "inv"}));
    // The parts are used up, their entries stay at 0: the mask is still listed next time, out of reach.
    EXPECT_TRUE(inv().has(v(Inv::GASMASKBROKEN)));
    // The list is not rebuilt during a visit, so a fresh panel is needed to see what is listed
    // afterwards.
    p->free();
    CraftingInterface* again = panel();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(focus(again, "18_equip"));
    EXPECT_FALSE(start_enabled(again));
    EXPECT_FALSE(again->ingredient_rows()[1]->requeriment_is_ok);
}

TEST_F(CraftingTest, RefusedStartsChangeNothingAndSayNothing) {
    enum class When { SameFrameAsFocus, OneFrameAfterFocus, DuringConfirmation, QuantityZero, QuantityNegative, Short };
    for (When when : {When::SameFrameAsFocus, When::OneFrameAfterFocus, When::DuringConfirmation, When::QuantityZero,
                      When::QuantityNegative, When::Short}) {
        SCOPED_TRACE(int(when));
        data().set("player_inventory", eng::Dictionary());
        // Both recipes used here take sulfur and a test tube and differ only in the mineral, so
        // with 20 of each no case but Short is refused for lack of ingredients.
        hold_items({{Inv::ACIDSULFUR, when == When::Short ? 0 : 20}, {Inv::TEST_TUBE, 20}, {Inv::MINERAL_AG, 20},
                    {Inv::MINERAL_PB, 20}});
        // The fixture's list outlives each round of the loop and would otherwise carry a craft
        // over to the next case.
        made.clear();
        CraftingInterface* p = panel();
        ASSERT_NE(p, nullptr);
        ASSERT_TRUE(focus(p, "12_inv"));
        int64_t expect_made = 0;
        switch (when) {
        case When::SameFrameAsFocus:
        case When::OneFrameAfterFocus:
            // Focus moves from 12_inv to 16_inv and the start comes before the usual two frames
            // are over. Neither the recipe just left nor the new one may be made, which is why
            // both results are counted below.
            ASSERT_TRUE(focus(p, "16_inv", when == When::SameFrameAsFocus ? 0 : 1));
            p->start_craft(1);
            break;
        case When::DuringConfirmation:
            p->start_craft(1);
            // The first start is a valid one and counts; the two after it must add nothing.
            expect_made = 1;
            p->start_craft(1);
            p->_on_BtnStartCraft_pressed();
            tap("ui_accept"); // still playing "show": neither dismissed nor a second one
            EXPECT_TRUE(p->crafting);
            break;
        case When::QuantityZero: p->start_craft(0); break;
        case When::QuantityNegative: p->start_craft(-4); break;
        case When::Short: p->start_craft(1); break;
        }
        EXPECT_EQ(int64_t(made.size()), expect_made);
        // During the confirmation 20 - 1 = 19 are left, in the Short case 0 - 0 = 0, and in the
        // others the full 20.
        EXPECT_EQ(count(Inv::ACIDSULFUR), (when == When::Short ? 0 : 20) - expect_made);
        EXPECT_EQ(count(Inv::TEST_TUBE), 20 - expect_made);
        EXPECT_EQ(count(Inv::PB_ELEMT), expect_made);
        EXPECT_EQ(count(Inv::AG_ELEMT), 0);
        p->free();
    }
}

TEST_F(CraftingTest, ManyUnitsAreOneTransmutationAndTheConfirmationWaitsForItsAnimation) {
    hold_items({{Inv::ACIDSULFUR, 5}, {Inv::TEST_TUBE, 5}, {Inv::MINERAL_AU, 5}});
    CraftingInterface* p = panel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(focus(p, "14_inv"));
    // Four steps up from 1 make 5, and all five come out of one start with a single signal.
    for (int i = 0; i < 4; ++i) tap("ui_right");
    EXPECT_EQ(p->multiplier_craft, 5);
    tap("ui_accept");
    EXPECT_EQ(made, std::vector<int64_t>{v(Inv::AU_ELEMT)});
    EXPECT_EQ(count(Inv::AU_ELEMT), 5);
    auto* confirmation = p->get_node_as<eng::CanvasItem>("%CraftConfirmation");
    ASSERT_NE(confirmation, nullptr);
    tap("ui_cancel"); // nothing while the confirmation shows
    EXPECT_EQ(closed, 0);
    // Lets the "show" animation end; only then does ui_accept dismiss the confirmation.
    tree.step_seconds(0.5);
    EXPECT_TRUE(confirmation->is_visible());
    tap("ui_accept");
    EXPECT_FALSE(p->crafting);
    EXPECT_FALSE(confirmation->is_visible());
    // The key that dismissed the confirmation must not start another craft as well.
    EXPECT_EQ(made.size(), 1u);
    tap("ui_cancel");
    tree.step_seconds(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(p->is_visible());
    EXPECT_FALSE(p->opened);
    // The quantity box has to be switched off together with the panel that holds it.
    EXPECT_FALSE(p->get_node_as<CustomSpinBox>("%QtyToCraft")->active);
}

TEST_F(CraftingTest, EquipmentResultsShowTheStatsAndInventoryResultsHideThem) {
    CraftingInterface* p = panel();
    ASSERT_NE(p, nullptr);
    auto* stats = p->get_node_as<VbxItemShopStats>("%VBxItemShopStats");
    auto* inv_icon = p->get_node_as<ButtonInventoryItem>("%IcnObjCraftInv");
    auto* equip_icon = p->get_node_as<eng::CanvasItem>("%IcnObjCraftEquip");
    ASSERT_TRUE(stats && inv_icon && equip_icon);
    struct Case {
        const char* key;
        int64_t stats_for;
        bool equipment;
        int frame;
    };
    // The order goes from equipment to an item and back, so the stats and icons have to switch in
    // both directions. An item leaves the stats with the id -1.
    for (const Case c : {Case{"29_equip", v(Equip::SPIKEBOOTS), true, int(Equip::SPIKEBOOTS)},
                         Case{"33_inv", -1, false, int(Inv::SUPERPOTIONMANA)},
                         Case{"6_equip", v(Equip::SORCERER_RING), true, int(Equip::SORCERER_RING)}}) {
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(focus(p, c.key));
        EXPECT_EQ(stats->equip_ide, c.stats_for);
        auto* row = stats->get_node_as<eng::CanvasItem>("HBxStats");
        ASSERT_NE(row, nullptr);
        // The row is hidden through its alpha, so is_visible() would not show the difference.
        EXPECT_EQ(row->get_modulate().a, c.equipment ? 1.0 : 0.0);
        if (c.equipment) {
            // rfind() starting at 0 can only match at the very beginning, so this tests for a
            // prefix.
            EXPECT_EQ(stats->get_node_as<eng::Label>("HBxStats/ATK")->get_text().rfind("ATK:", 0), 0u);
        }
        EXPECT_EQ(equip_icon->is_visible(), c.equipment);
        EXPECT_EQ(inv_icon->is_visible(), !c.equipment);
        auto* sprite = c.equipment ? equip_icon->get_node_as<eng::Sprite>("EquipmentItem/Sprite")
                                   : inv_icon->get_node_as<eng::Sprite>("Sprite");
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->get_frame(), c.frame);
        // An item's frame is also its number, so it serves as the id here. The member name leads
        // to the text: SPIKEBOOTS is described under "SPIKEBOOTS_DESC".
        const std::string member = c.equipment ? GVar::name_of(GVar::Enum::EQUIPMENT, c.stats_for)
                                               : GVar::name_of(GVar::Enum::INVENTORY_ITEM, c.frame);
        EXPECT_EQ(text(p, "LblItemCraftDesc"), eng::tr(member + "_DESC"));
    }
}

TEST_F(CraftingTest, ADamagedCountHoldsNothing) {
    // Text where a number belongs counts as 0. The craft is then refused as a whole, and the 3 pig
    // iron, which are in order, stay untouched.
    inv().set(v(Inv::ACIDSULFUR), eng::Value("plenty"));
    inv().set(v(Inv::PIGIRON), int64_t(3));
    CraftingInterface* p = panel();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(focus(p, "31_inv"));
    EXPECT_EQ(p->ingredient_rows()[0]->qty_now, 0);
    EXPECT_FALSE(start_enabled(p));
    p->start_craft(1);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(count(Inv::PIGIRON), 3);
}

} // namespace
} // namespace qv::test
