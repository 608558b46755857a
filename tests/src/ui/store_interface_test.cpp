/*
 * Checks the store in two ways. Some tests put a bare StoreInterface in a room and call its
 * record, cap and confirm methods directly; others load the panel from its scene, open it, pick a
 * section and work it with keys, then read its labels and entries. Both ways meet in the
 * play-through record behind data(), which holds money and belongings: a test fills it first, the
 * store builds its lists from it, and a confirmed deal is checked by reading it back.
 */
#include <gtest/gtest.h>

#include "engine/input/input.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/label.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/button.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "src/ui/store_interface.hpp"
#include "src/ui_elements/_icon_store_item.hpp"
#include "src/ui_elements/_store_button_buy.hpp"
#include "src/ui_elements/vbx_item_shop_stats.hpp"
#include "engine/ui/container.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

using Inv = GVar::INVENTORY_ITEM;
using Equip = GVar::EQUIPMENT;
using Record = StoreInterface::Record;

class StoreTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        data().set("player_inventory", eng::Dictionary());
        data().set("player_equip_items", eng::Array());
        data().set("player_key_objects", eng::Array());
        data().set("player_treasures", eng::Dictionary());
        // Enough for every purchase below; the expected sums are written as differences from this
        // amount.
        data().set("player_money", int64_t(100000));
    }
    // A store of that kind entering the room now.
    StoreInterface* store(int64_t type = StoreInterface::SHOP) {
        // Made without its scene, so it serves for the record and confirm methods and not for
        // labels. The type is set before add_child() because entering the room is when the store
        // takes in its surroundings. The room owns it from then on, and tests that loop free it
        // themselves.
        auto* s = new StoreInterface();
        s->type_store = type;
        room->add_child(s);
        return s;
    }
    // Points into `list`: keep the list alive while using it.
    static const Record* find(const std::vector<Record>& list, const std::string& type, int64_t id) {
        // Identifiers are enum values from separate tables, so the same number can occur under two
        // types and both fields have to match.
        for (const Record& r : list)
            if (r.type == type && r.ide == id) return &r;
        return nullptr;
    }
    // The panel from its scene, opened on that section with its list built.
    StoreInterface* panel_on(const std::string& section, int64_t type = StoreInterface::SHOP) {
        auto* s = instance_as<StoreInterface>("src/ui/store_interface");
        if (!s) return nullptr;
        s->type_store = type;
        room->add_child(s);
        s->open();
        // Opening takes time, and input before its end is ignored; 0.4 seconds is enough to get
        // past it.
        tree.step_seconds(0.4);
        s->_open_function(section);
        // The entries and their focus need a few frames to settle after the section opens.
        tree.step_frames(3);
        return s;
    }
    static StoreButtonBuy* entry(StoreInterface* s, size_t i) {
        // Gives the whole row, with its icon and price, where entry_at() gives only the button in
        // it. The result is null if the list is missing or the row is of another type.
        auto* list = s->get_node_as<ListPage>("%ScrollBuyItems");
        return list ? dynamic_cast<StoreButtonBuy*>(list->entry_node_at(i)) : nullptr;
    }
    // A press as the player makes it: the focused control hears it too.
    void press(const char* action) {
        // Press and release each get a frame of their own, so calls in a loop count as separate
        // presses and not as one key held down.
        eng::Input::get().parse_input_event(eng::InputEventAction::make(action, true));
        tree.step_frame();
        eng::Input::get().parse_input_event(eng::InputEventAction::make(action, false));
        tree.step_frame();
    }
    // The dictionary returned shares its contents with the record, which is why inv().set(...) on
    // this temporary changes what the store sees.
    eng::Dictionary inv() { return data().get("player_inventory").to_dictionary(); }
    eng::Array equip() { return data().get("player_equip_items").to_array(); }
};

TEST_F(StoreTest, PricesByDifficultyOnlyDoubleBuying) {
    struct Case {
        double multiplier;
        int64_t potion_buy, pan_buy, potion_sell;
    };
    // With a multiplier of 2 the potion goes from 300 to 600 and the pan from 80 to 160, while the
    // potion still sells for 150.
    for (const Case c : {Case{1.0, 300, 80, 150}, Case{2.0, 600, 160, 150}}) {
        SCOPED_TRACE(c.multiplier);
        data().set("price_buy", c.multiplier);
        // One has to be owned, or the potion would not be in the sell list at all.
        inv().set(int64_t(Inv::POTION_HEALTH), int64_t(1));
        StoreInterface* s = store();
        const auto buy = s->buy_records();
        ASSERT_TRUE(find(buy, "inv", int64_t(Inv::POTION_HEALTH)));
        EXPECT_EQ(find(buy, "inv", int64_t(Inv::POTION_HEALTH))->price, c.potion_buy);
        EXPECT_EQ(find(buy, "inv", int64_t(Inv::PAN))->price, c.pan_buy);
        const auto sell = s->sell_records();
        ASSERT_TRUE(find(sell, "inv", int64_t(Inv::POTION_HEALTH)));
        EXPECT_EQ(find(sell, "inv", int64_t(Inv::POTION_HEALTH))->price, c.potion_sell);
        s->free();
    }
}

TEST_F(StoreTest, CapsAndWhatTheConfirmationAllows) {
    // The cap is on the total held and not on what is left to buy: it stays 9 with five potions in
    // hand. Asking for 4 makes 9 and passes, 5 would make 10 and fails, and 0 is refused as no
    // purchase.
    inv().set(int64_t(Inv::POTION_HEALTH), int64_t(5));
    inv().set(int64_t(Inv::TEST_TUBE), int64_t(256));
    StoreInterface* s = store();
    const auto buy = s->buy_records();
    // Copied out of the list, so it can be changed or kept without regard to the list's life.
    const Record potion = *find(buy, "inv", int64_t(Inv::POTION_HEALTH));
    EXPECT_EQ(s->cap(potion, true), 9);
    EXPECT_TRUE(s->can_confirm(potion, 4, true));
    EXPECT_FALSE(s->can_confirm(potion, 5, true));
    EXPECT_FALSE(s->can_confirm(potion, 0, true));
    const Record tube = *find(buy, "inv", int64_t(Inv::TEST_TUBE));
    EXPECT_EQ(s->cap(tube, true), 0);
    const Record boots = *find(buy, "equip", int64_t(Equip::BATTLE_BOOTS));
    EXPECT_EQ(s->cap(boots, true), 255);
    // One coin short of a potion's 300. The refusal has to leave the money as it was.
    data().set("player_money", int64_t(299));
    EXPECT_FALSE(s->can_confirm(potion, 1, true));
    int64_t qty = 1;
    EXPECT_FALSE(s->confirm(potion, qty, true));
    EXPECT_EQ(data().get("player_money").to_int(), 299);
}

TEST_F(StoreTest, TheMedallionBoughtIsGoneOnTheNextList) {
    StoreInterface* s = store();
    const int64_t medal = int64_t(GVar::KEYS_OBJECTS::MAGIC_MEDALLION);
    const auto first = s->buy_records();
    ASSERT_TRUE(find(first, "key", medal));
    EXPECT_EQ(first.front().type, "key");
    int64_t qty = 1;
    // The quantity goes in by reference and comes back as what can be asked for next: 0 here,
    // since the medallion can be owned only once.
    ASSERT_TRUE(s->confirm(*find(first, "key", medal), qty, true));
    EXPECT_EQ(qty, 0);
    EXPECT_EQ(data().get("player_money").to_int(), 100000 - 10);
    EXPECT_EQ(data().get("player_key_objects").to_array(), eng::Array({medal}));
    // Each call builds the list anew from the record, so the purchase shows without the store
    // entering again.
    EXPECT_FALSE(find(s->buy_records(), "key", medal));
}

TEST_F(StoreTest, SalePricesWithAndWithoutRows) {
    for (bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        // The flag has to be set or erased in each round, because the round before ends by adding
        // it.
        if (flag) vars->add_flag("anacleto-eldralis42");
        else vars->erase_flag("anacleto-eldralis42");
        data().set("player_inventory", eng::Dictionary());
        inv().set(int64_t(Inv::ACIDSULFUR), int64_t(1));
        inv().set(int64_t(Inv::SUPERPOTIONHEALTH), int64_t(1));
        data().set("player_equip_items", eng::Array({int64_t(Equip::SWIMSUIT), int64_t(Equip::PIRATESCARF)}));
        StoreInterface* s = store();
        const auto sell = s->sell_records();
        // With the flag the acid is in the catalogue and sells for 50. Without it the price is
        // 100, the same as for SUPERPOTIONHEALTH in both rounds.
        EXPECT_EQ(find(sell, "inv", int64_t(Inv::ACIDSULFUR))->price, flag ? 50 : 100);
        EXPECT_EQ(find(sell, "inv", int64_t(Inv::SUPERPOTIONHEALTH))->price, 100);
        EXPECT_EQ(find(sell, "equip", int64_t(Equip::SWIMSUIT))->price, 200);
        EXPECT_EQ(find(sell, "equip", int64_t(Equip::PIRATESCARF))->price, 2000);
        EXPECT_EQ(!!find(s->buy_records(), "inv", int64_t(Inv::ACIDSULFUR)), flag);
        // A flag set during the visit waits for the next entry into the room.
        vars->add_flag("anacleto-eldralis42");
        // The round without the flag is the telling one: the flag is set by now, yet the list
        // still leaves the acid out, as this store entered before.
        EXPECT_EQ(!!find(s->buy_records(), "inv", int64_t(Inv::ACIDSULFUR)), flag);
        s->free();
    }
}

TEST_F(StoreTest, SellingTheLastWornCopyTakesItOffEverywhere) {
    const int64_t coat = int64_t(Equip::VAMPIRECOAT), scarf = int64_t(Equip::PIRATESCARF);
    struct Case {
        int64_t coats;
        eng::Value worn_after;
        int64_t qty_after;
    };
    // With one coat, the sale empties the slots that wore it and leaves nothing to sell. With
    // three, two remain after the sale, the slots keep the coat and the quantity stays at 1 for
    // another sale.
    for (const Case& c : {Case{1, int64_t(-1), 0}, Case{3, coat, 1}}) {
        SCOPED_TRACE(c.coats);
        eng::Array owned;
        for (int64_t i = 0; i < c.coats; ++i) owned.push_back(coat);
        owned.push_back(scarf);
        data().set("player_equip_items", owned);
        // One equipment slot across four sets: the coat is worn in sets 0, 2 and 3, and -1 means
        // nothing is worn.
        data().set("player_equip_1", eng::Array({coat, int64_t(-1), coat, coat}));
        StoreInterface* s = store();
        const auto sell = s->sell_records();
        const Record* r = find(sell, "equip", coat);
        ASSERT_TRUE(r);
        int64_t qty = 1;
        ASSERT_TRUE(s->confirm(*r, qty, false));
        EXPECT_EQ(qty, c.qty_after);
        EXPECT_EQ(data().get("player_money").to_int(), 100000 + 3000);
        EXPECT_EQ(data().get("player_equip_1").to_array()[0], c.worn_after);
        EXPECT_EQ(data().get("player_equip_1").to_array()[3], c.worn_after);
        eng::Array expect;
        expect.push_back(scarf);
        // Order matters in this comparison. The coats that remain come after the scarf: coat,
        // coat, coat, scarf turns into scarf, coat, coat.
        for (int64_t i = 1; i < c.coats; ++i) expect.push_back(coat);
        EXPECT_EQ(equip(), expect);
        // The record outlives the round, so the 3000 earned is taken back before the next one.
        data().set("player_money", int64_t(100000));
        s->free();
    }
}

TEST_F(StoreTest, ATreasureIsSoldOnceAndZeroPricesAreRefused) {
    const int64_t ruby = int64_t(GVar::TREASURES::RUBY);
    // False means owned and not yet sold. The sale turns it to true and keeps the key in the
    // table.
    data().get("player_treasures").to_dictionary().set(ruby, false);
    inv().set(int64_t(Inv::JADEKEY), int64_t(1));
    StoreInterface* s = store();
    const auto sell = s->sell_records();
    const Record* jade = find(sell, "inv", int64_t(Inv::JADEKEY));
    ASSERT_TRUE(jade);
    EXPECT_EQ(jade->price, 0);
    int64_t qty = 1;
    // An item with a price of 0 is listed but cannot be sold. The refusal keeps both the item and
    // the quantity, which the treasure's sale below uses again.
    EXPECT_FALSE(s->confirm(*jade, qty, false));
    EXPECT_EQ(inv().get(int64_t(Inv::JADEKEY)).to_int(), 1);
    const Record* treasure = find(sell, "treasure", ruby);
    ASSERT_TRUE(treasure);
    EXPECT_EQ(treasure->price, 2500);
    ASSERT_TRUE(s->confirm(*treasure, qty, false));
    EXPECT_EQ(data().get("player_treasures").to_dictionary().get(ruby), eng::Value(true));
    EXPECT_FALSE(find(s->sell_records(), "treasure", ruby));
    // Back to 1, so that the refusal comes from the treasure being sold already and not from an
    // empty quantity. The record is from the old list, which shows that confirm() looks at the
    // present state and does not pay twice.
    qty = 1;
    EXPECT_FALSE(s->confirm(*treasure, qty, false));
    EXPECT_EQ(data().get("player_money").to_int(), 100000 + 2500);
}

TEST_F(StoreTest, TheRestaurantSellsItsMenuOnly) {
    inv().set(int64_t(Inv::POTION_HEALTH), int64_t(2));
    StoreInterface* s = store(StoreInterface::RESTAURANT);
    // Two potions are held, yet the restaurant offers to buy nothing.
    EXPECT_TRUE(s->sell_records().empty());
    const auto menu = s->buy_records();
    ASSERT_EQ(menu.size(), 7u);
    EXPECT_EQ(menu.front().ide, int64_t(Inv::NACATAMAL));
    // Caps differ by item within one menu: 255 for the coffee, 9 for the nacatamal.
    EXPECT_EQ(s->cap(*find(menu, "inv", int64_t(Inv::COFEE)), true), 255);
    EXPECT_EQ(s->cap(*find(menu, "inv", int64_t(Inv::NACATAMAL)), true), 9);
    EXPECT_FALSE(find(menu, "inv", int64_t(Inv::POTION_HEALTH)));
}

// The panel from its scene, driven by the keys.
TEST_F(StoreTest, BuyingThreeWithTheKeysThenBackingOut) {
    data().set("price_buy", 1.0);
    auto* s = instance_as<StoreInterface>("src/ui/store_interface");
    ASSERT_NE(s, nullptr);
    room->add_child(s);
    bool closed = false;
    // The lambda writes to a local of this test, so the signal has to fire before the test
    // returns, as it does with the second cancel below.
    s->connect("closed", eng::Callable::from_function(s, [&closed](std::span<const eng::Value>) {
                   closed = true;
                   return eng::Value();
               }));
    s->open();
    tap("ui_accept"); // still opening: nothing
    EXPECT_FALSE(s->opened);
    tree.step_seconds(0.4);
    ASSERT_TRUE(s->opened);
    EXPECT_TRUE(s->is_visible());
    s->_open_function("buy");
    tree.step_frames(3);
    ASSERT_FALSE(s->listed().empty());
    EXPECT_EQ(s->listed()[0].type, "key"); // the medallion heads the catalogue
    auto* list = s->get_node_as<ListPage>("%ScrollBuyItems");
    ASSERT_TRUE(list && list->entry_at(1));
    list->entry_at(1)->grab_focus(); // one step down the list
    auto* count = s->get_node_as<eng::Label>("%LblBuyCant");
    auto* total = s->get_node_as<eng::Label>("%LblBuyTotalPrice");
    ASSERT_TRUE(count && total);
    EXPECT_EQ(count->get_text(), "X 1");
    auto* icon = s->get_node_as<eng::Sprite>("%IconStoreItem/SpriteInv");
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(s->get_node_as<IconStoreItem>("%IconStoreItem"), nullptr);
    EXPECT_EQ(icon->get_hframes(), 8);
    EXPECT_TRUE(icon->is_visible());
    // The item's identifier is also its frame in the sheet, so the right picture can be checked by
    // number.
    EXPECT_EQ(icon->get_frame(), int(Inv::POTION_HEALTH));
    EXPECT_FALSE(s->get_node_as<eng::Sprite>("%IconStoreItem/SpriteKey")->is_visible());
    // The count starts at 1, so two steps make 3, and 3 x 300 gives the total of 900.
    tap("ui_right");
    tap("ui_right");
    EXPECT_EQ(count->get_text(), "X 3");
    EXPECT_EQ(total->get_text(), "C$ 900");
    tap("ui_accept");
    tree.step_frames(2);
    EXPECT_EQ(inv().get(int64_t(Inv::POTION_HEALTH)).to_int(), 3);
    EXPECT_EQ(data().get("player_money").to_int(), 100000 - 900);
    // The first cancel leaves the section, the second closes the panel. Closing takes time as
    // opening does, hence the wait before the signal is checked.
    tap("ui_cancel");
    EXPECT_EQ(s->current_func, "none");
    tap("ui_cancel");
    tree.step_seconds(0.4);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(s->is_visible());
    EXPECT_EQ(inv().get(int64_t(Inv::POTION_HEALTH)).to_int(), 3);
}

TEST_F(StoreTest, EquipmentInTheSellListHasItsStatsAboveIt) {
    const int64_t scarf = int64_t(Equip::PIRATESCARF);
    data().set("player_equip_items", eng::Array({scarf}));
    auto* s = instance_as<StoreInterface>("src/ui/store_interface");
    ASSERT_NE(s, nullptr);
    room->add_child(s);
    s->open();
    tree.step_seconds(0.4);
    s->_open_function("sell");
    tree.step_frames(3);
    auto* list = s->get_node_as<ListPage>("%ScrollBuyItems");
    ASSERT_TRUE(list && list->get_list_box());
    // One piece for sale makes two children, the stats and then the entry, so positions in the box
    // are not positions in the list.
    ASSERT_EQ(list->get_list_box()->get_child_count(), 2);
    auto* stats = dynamic_cast<VbxItemShopStats*>(list->get_list_box()->get_child(0));
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->equip_ide, scarf);
    auto* atk = stats->get_node_as<eng::Label>("HBxStats/ATK");
    ASSERT_NE(atk, nullptr);
    // Searching backwards from position 0 can only match at the start, so this checks the prefix
    // and leaves the number open.
    EXPECT_EQ(atk->get_text().rfind("ATK:", 0), 0u);
    // Entries are identified by their position in the store's list and not by the item's own
    // identifier.
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(0));
    // Back and into buying: the old preview goes with the old list.
    tap("ui_cancel");
    s->_open_function("buy");
    tree.step_frames(3);
    size_t previews = 0;
    // Counted by type, as the box also holds the entries. A preview left from the sell list would
    // make the count 8.
    for (eng::Node* child : list->get_list_box()->get_children()) previews += dynamic_cast<VbxItemShopStats*>(child) ? 1 : 0;
    EXPECT_EQ(previews, 7u); // one per piece of the catalogue
}

// What each entry of the lists shows: its own picture, its name and the price it goes for.
TEST_F(StoreTest, EachEntryShowsItsPictureNameAndPrice) {
    struct Case {
        const char* section;
        double multiplier;
        const char* type;
        int64_t ide;
        const char* sheet; // the one picture shown
        const char* price;
    };
    const int64_t medal = int64_t(GVar::KEYS_OBJECTS::MAGIC_MEDALLION), ruby = int64_t(GVar::TREASURES::RUBY);
    const Case cases[] = {
        {"buy", 1.0, "key", medal, "SpriteKey", "C$ 10"},
        {"buy", 2.0, "inv", int64_t(Inv::POTION_HEALTH), "SpriteInv", "C$ 600"},
        {"buy", 2.0, "equip", int64_t(Equip::BATTLE_BOOTS), "SpriteEquip", "C$ 900"},
        {"sell", 2.0, "inv", int64_t(Inv::POTION_HEALTH), "SpriteInv", "C$ 150"},
        {"sell", 1.0, "treasure", ruby, "SpriteTreasure", "C$ 2500"},
        {"sell", 1.0, "equip", int64_t(Equip::PIRATESCARF), "SpriteEquip", "C$ 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.type + " " + std::to_string(c.multiplier));
        data().set("price_buy", c.multiplier);
        inv().set(int64_t(Inv::POTION_HEALTH), int64_t(2));
        data().set("player_equip_items", eng::Array({int64_t(Equip::PIRATESCARF)}));
        data().get("player_treasures").to_dictionary().set(ruby, false);
        StoreInterface* s = panel_on(c.section);
        ASSERT_NE(s, nullptr);
        // The list's size stands for "not found", and the assertion after the loop turns it into a
        // failure before the index is used.
        size_t at = s->listed().size();
        for (size_t i = 0; i < s->listed().size(); ++i)
            if (s->listed()[i].type == c.type && s->listed()[i].ide == c.ide) at = i;
        ASSERT_LT(at, s->listed().size());
        StoreButtonBuy* e = entry(s, at);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->ide, c.ide);
        EXPECT_EQ(e->type, c.type);
        EXPECT_EQ(e->title, s->listed()[at].name);
        EXPECT_EQ(e->desc, s->listed()[at].desc);
        EXPECT_EQ(e->get_node_as<eng::Button>("Button")->get_text(), s->listed()[at].name);
        EXPECT_EQ(e->get_node_as<eng::Label>("LblPrice")->get_text(), c.price);
        for (const char* sheet : {"SpriteInv", "SpriteEquip", "SpriteTreasure", "SpriteKey"}) {
            auto* sprite = e->get_node_as<eng::Sprite>(std::string("IconFrame/IconStoreItem/") + sheet);
            ASSERT_NE(sprite, nullptr) << sheet;
            // All four sprites are looked at, so a second picture left visible fails as well as a
            // wrong one.
            EXPECT_EQ(sprite->is_visible(), std::string(sheet) == c.sheet) << sheet;
            if (std::string(sheet) == c.sheet) {
                EXPECT_EQ(sprite->get_frame(), int(c.ide));
            }
        }
        s->free();
        // Emptied for the next case, which puts in its own two potions.
        data().set("player_inventory", eng::Dictionary());
    }
}

// Down the list with the keys to the potion, with five held: nine can be asked for, four bought.
TEST_F(StoreTest, ABuyThroughTheEntryKeepsTheCaps) {
    data().set("price_buy", 1.0);
    inv().set(int64_t(Inv::POTION_HEALTH), int64_t(5));
    StoreInterface* s = panel_on("buy");
    ASSERT_NE(s, nullptr);
    auto* list = s->get_node_as<ListPage>("%ScrollBuyItems");
    ASSERT_EQ(list->focused_id(), std::optional<int64_t>(0)); // the medallion
    press("ui_down");
    ASSERT_EQ(list->focused_id(), std::optional<int64_t>(1));
    ASSERT_EQ(entry(s, 1)->ide, int64_t(Inv::POTION_HEALTH));
    auto* count = s->get_node_as<eng::Label>("%LblBuyCant");
    // Twelve steps from 1 would make 13; the counter stops at the cap of 9 even though five are
    // already held.
    for (int i = 0; i < 12; ++i) press("ui_right");
    EXPECT_EQ(count->get_text(), "X 9");
    // Counted beforehand, so the check below sees exactly one more refusal sound whatever played
    // earlier.
    const size_t refused = played("ui_incorrect");
    press("ui_accept");
    tree.step_frames(2);
    EXPECT_EQ(played("ui_incorrect"), refused + 1);
    EXPECT_EQ(inv().get(int64_t(Inv::POTION_HEALTH)).to_int(), 5);
    // From 9 down to 4, the most that fits beside the five held.
    for (int i = 0; i < 5; ++i) press("ui_left");
    EXPECT_EQ(count->get_text(), "X 4");
    press("ui_accept");
    tree.step_frames(2);
    EXPECT_EQ(inv().get(int64_t(Inv::POTION_HEALTH)).to_int(), 9);
    EXPECT_EQ(data().get("player_money").to_int(), 100000 - 4 * 300);
    // The line shows the new number held and the money left: 100000 - 4 x 300 is 98800.
    EXPECT_EQ(s->get_node_as<eng::Label>("%LblCurrentMoneyNum")->get_text(), "Obtained: 9 - C$ 98800");
    // The entry still shows the unit price, not the total.
    EXPECT_EQ(entry(s, 1)->get_node_as<eng::Label>("LblPrice")->get_text(), "C$ 300");
}

} // namespace
} // namespace qv::test
