/*
 * Puts each kind of pickup into a test room, steps the tree and checks what reached the saved
 * data, the interface's log and the sounds played. Pickups go through one helper that fills in
 * their fields before they enter the tree. By default they land on the heroine's hurt box to be
 * taken, while the `away` option leaves them out of her reach so that their start-up can be looked
 * at alone. The saved data carries over between the rows of a table, so rows either reset the keys
 * they read or compare with the state just before them. Pickups that may free themselves are held
 * in an ObjectRef, which turns invalid where a raw pointer would dangle.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/dialogue/dialogue_node.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/notification.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/alloy_element.hpp"
#include "src/game_objects/drop_items/blood.hpp"
#include "src/game_objects/drop_items/crystal_soul.hpp"
#include "src/game_objects/drop_items/equipment_item.hpp"
#include "src/game_objects/drop_items/item_inventory.hpp"
#include "src/game_objects/drop_items/mana.hpp"
#include "src/game_objects/drop_items/money_coin.hpp"
#include "tests/src/game_objects/hit_hurt_boxes/combat_fixture.hpp"

namespace qv::test {
namespace {

// Joined directly to the scene name, so the trailing slash is needed and the names in the tests
// carry no extension.
constexpr const char* DIR = "src/game_objects/drop_items/";

class PickupTest : public CombatTest {
protected:
    // She stands at the origin, which is what makes x = 400 in `place` out of her reach.
    void SetUp() override {
        CombatTest::SetUp();
        her = add_heroine({0, 0});
    }
    // A pickup from its scene, set up by `before` and put where her hurt box is unless `away`.
    template <class T>
    T* place(const char* scene, const std::function<void(T&)>& before = {}, bool away = false) {
        T* p = instance_as<T>(std::string(DIR) + scene);
        if (!p) return nullptr;
        // Must come before add_child: entering the tree already reads these fields, for example to
        // choose the sprite's frame, and values set later would find that work done with the
        // defaults.
        if (before) before(*p);
        // A global position is used here as one local to the scenario; the two agree as long as
        // the scenario is not moved or scaled.
        p->set_position(away ? eng::Vector2(400, 0) : hurt_box->get_global_position());
        scenario->add_child(p);
        return p;
    }
    // Counts a pickup's `obtained`.
    void count_obtained(eng::Node* p) {
        // Connect before the first step, because a pickup lying on her is taken within two frames.
        // The counter belongs to the fixture and adds up over every pickup hooked to it.
        p->connect("obtained", eng::Callable::from_function(p, [this](std::span<const eng::Value>) {
                       ++obtained;
                       return eng::Value();
                   }));
    }
    // Null when no dialogue is open: the group lookup finds nothing and the cast passes the null
    // on.
    eng::DialogueNode* dialogue() {
        return dynamic_cast<eng::DialogueNode*>(tree.get_first_node_in_group(eng::DialogueNode::GROUP));
    }
    // A copy, so a list kept from before a pickup does not change when the pickup adds its own
    // flag.
    eng::Array flags() { return data().get("flags").to_array().duplicate(); }

    FakeHeroine* her = nullptr;
    int obtained = 0;
};

// The flag is the ide followed by a suffix for the kind: "chest" on a coin gives
// "chest_money_obtained". Each scene runs once with an ide and once with an empty one. Flags pile
// up over the rounds, so each round compares with the list taken just before it, plus one entry or
// none.
TEST_F(PickupTest, TakingAPlacedPickupRemembersItByItsIde) {
    struct Case {
        const char* scene;
        const char* flag;
    };
    const Case cases[] = {{"item_inventory", "chest_item_inventory_obtained"},
                          {"equipment_item", "chest_equipment_obtained"},
                          {"alloy_element", "chest_alloy_obtained"},
                          {"money_coin", "chest_money_obtained"}};
    // An alloy she already has, so its pickup says so without stopping the game.
    data().get("player_ec_alloy").to_dictionary().set(int64_t(GVar::ALLOYS::P), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        for (const char* ide : {"chest", ""}) {
            SCOPED_TRACE(ide);
            const eng::Array before = flags();
            eng::ObjectRef<Pickup> p = place<Pickup>(c.scene, [&](Pickup& pickup) {
                pickup.ide = ide;
                // One setter serves all four scenes: a cast to the wrong kind gives null, so just
                // the field of the placed kind is written.
                if (auto* i = dynamic_cast<ItemInventory*>(&pickup)) i->item = int64_t(GVar::INVENTORY_ITEM::PAN);
                if (auto* e = dynamic_cast<EquipmentItem*>(&pickup)) e->item = int64_t(GVar::EQUIPMENT::RUSTY_HELMET);
                // Has to be the element put in the record above. A first alloy would pause the
                // tree for its dialogue and still be valid after two frames, failing the "taken"
                // check.
                if (auto* a = dynamic_cast<AlloyElement*>(&pickup)) a->element = int64_t(GVar::ALLOYS::P);
                if (auto* m = dynamic_cast<MoneyCoin*>(&pickup)) m->money = "50";
            });
            tree.step_frames(2);
            EXPECT_FALSE(p.is_valid()) << "taken";
            eng::Array expected = before.duplicate();
            // A pickup without an ide writes nothing that could hide another.
            if (*ide) expected.push_back(c.flag);
            EXPECT_EQ(flags(), expected);
        }
    }
}

// Everything is placed away from her, so a pickup that disappears was removed by its own start-up
// and not by being taken. The first two rows differ in `not_spawn_if_obtained` alone: the flag
// removes an item only when that is set.
TEST_F(PickupTest, APlacedPickupAlreadyTakenIsNotThereAgain) {
    struct Case {
        const char* name;
        const char* scene;
        const char* flag;
        bool not_spawn_if_obtained;
        // What the pickup holds. In the equipment row -1 means it is empty, and that removes it
        // although no flag is set.
        int64_t value;
        bool stays;
    };
    const int64_t pan = int64_t(GVar::INVENTORY_ITEM::PAN);
    const Case cases[] = {
        {"an item taken before", "item_inventory", "old_item_inventory_obtained", true, pan, false},
        {"an item that may come again", "item_inventory", "old_item_inventory_obtained", false, pan, true},
        {"an item not taken yet", "item_inventory", "", true, pan, true},
        {"equipment with nothing in it", "equipment_item", "", true, -1, false},
        {"an alloy taken before", "alloy_element", "old_alloy_obtained", true, int64_t(GVar::ALLOYS::H), false},
        {"a coin taken before", "money_coin", "old_money_obtained", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this reset the flag of the first two rows would still be there for the third,
        // whose item must stay.
        data().set("flags", eng::Array());
        if (*c.flag) vars->add_flag(c.flag);
        eng::ObjectRef<Pickup> p = place<Pickup>(c.scene, [&](Pickup& pickup) {
            pickup.ide = "old";
            if (auto* col = dynamic_cast<CollectiblePickup*>(&pickup)) {
                col->not_spawn_if_obtained = c.not_spawn_if_obtained;
                col->set_value(c.value);
            }
        }, true);
        tree.step_frame();
        EXPECT_EQ(p.is_valid(), c.stays);
        // One that stays is freed by hand, so the next row starts with none left in the room.
        if (p.is_valid()) p->free();
    }
}

// Items are counted in a dictionary keyed by the item's number: a missing key reads as 0, the
// first pan makes it 1 and the second 2.
TEST_F(PickupTest, AnItemCountsUpAndIsAnnounced) {
    const int64_t pan = int64_t(GVar::INVENTORY_ITEM::PAN);
    for (int64_t expected : {1, 2}) {
        ItemInventory* item = place<ItemInventory>("item_inventory", [&](ItemInventory& i) { i.item = pan; });
        ASSERT_NE(item, nullptr);
        // Read before any step, so the frame must be set while the item enters the tree.
        EXPECT_EQ(item->get_node_as<eng::Sprite>("Sprite")->get_frame(), int(pan)) << "the frame is the item";
        count_obtained(item);
        tree.step_frames(2);
        EXPECT_EQ(data().get("player_inventory").to_dictionary().get(pan, 0).to_int(), expected);
    }
    EXPECT_EQ(obtained, 2);
    // Looks at the latest announcement only; the two sounds below show that each pan was heard.
    EXPECT_EQ(ui->log.last_args("show_notif_item_obtained").get(0).to_string(), "Object: " + eng::tr("PAN_TITLE"));
    EXPECT_EQ(played("item_pickup"), 2u);
}

TEST_F(PickupTest, TheJadeKeyRefreshesTheHudWhileTheInventoryIsLocked) {
    vars->inventory_disabled = true;
    place<ItemInventory>("item_inventory", [](ItemInventory& i) { i.item = int64_t(GVar::INVENTORY_ITEM::JADEKEY); });
    tree.step_frames(2);
    EXPECT_EQ(ui->log.last_args("update_hud_values"), eng::Array{false});
    // Reached even if the check above fails, since EXPECT does not leave the test. An ASSERT there
    // would skip this and leave the inventory locked.
    vars->inventory_disabled = false;
}

// Placed away from her because a taken item would be freed before its child could be looked up.
TEST_F(PickupTest, AnItemWithoutItsOutlineDropsIt) {
    ItemInventory* item = place<ItemInventory>("item_inventory", [](ItemInventory& i) { i.outline_vfx = false; }, true);
    ASSERT_NE(item, nullptr);
    tree.step_frame();
    EXPECT_EQ(item->get_node_or_null("WhiteOutlineSpriteIndicator"), nullptr);
}

TEST_F(PickupTest, ASecondPieceOfEquipmentIsASecondCopy) {
    const int64_t helmet = int64_t(GVar::EQUIPMENT::RUSTY_HELMET);
    for (int i = 0; i < 2; ++i) {
        place<EquipmentItem>("equipment_item", [&](EquipmentItem& e) { e.item = helmet; });
        tree.step_frames(2);
    }
    // Equipment is a list with one entry per piece, unlike the items, where a second one raises
    // the count under the same key.
    EXPECT_EQ(data().get("player_equip_items").to_array(), (eng::Array{helmet, helmet}));
    // This message is read from the Notification node under the root, while those of items and
    // money are read from the interface's log.
    auto* toast = tree.get_root()->get_node_as<Notification>("Notification");
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->get_label()->get_text(), eng::tr("RUSTY_HELMET_TITLE"));
}

TEST_F(PickupTest, MoneyAddsItsAmountAndShowsItsSize) {
    struct Case {
        const char* money;
        const char* drawing;
        const char* texture;
        int frame;
    };
    const Case cases[] = {{"1", "Coin", "", 0},
                          {"5", "Sprite", "", 0},
                          {"50", "Sprite", "assets/sprites/coins_50.png", 0},
                          {"100", "Sprite", "assets/sprites/coins_100.png", 0},
                          {"500", "Bag", "", 0},
                          {"1000", "Bag", "", 1},
                          {"5000", "Bag", "", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.money);
        MoneyCoin* coin = place<MoneyCoin>("money_coin", [&](MoneyCoin& m) { m.money = c.money; }, true);
        ASSERT_NE(coin, nullptr);
        // Just one of the three drawings may show. Coin is for 1, Sprite for 5 to 100 and Bag from
        // 500 up, where the frame tells the amounts apart: 500 is 0, 1000 is 1 and 5000 is 2.
        for (const char* d : {"Coin", "Sprite", "Bag"})
            EXPECT_EQ(coin->get_node_as<eng::Sprite>(d)->is_visible(), std::string(d) == c.drawing) << d;
        auto* shown = coin->get_node_as<eng::Sprite>(c.drawing);
        if (*c.texture) {
            EXPECT_NE(shown->get_texture_path().find(c.texture), std::string::npos);
        }
        EXPECT_EQ(shown->get_frame(), c.frame);
        // The y axis points down, so a negative speed is upwards. No frame has been stepped yet:
        // the push is given on entering the tree.
        EXPECT_LT(coin->get_linear_velocity().y, 0) << "it pops up";
        coin->free();
    }
    data().set("player_money", 100);
    place<MoneyCoin>("money_coin", [](MoneyCoin& m) { m.money = "50"; });
    tree.step_frames(2);
    EXPECT_EQ(data().get("player_money").to_int(), 150);
    EXPECT_EQ(ui->log.last_args("show_notif_item_obtained").get(0).to_string(), "C$ 50");
    // One sound in all, as the seven coins above lay out of reach and were freed without being
    // taken.
    EXPECT_EQ(played("coin_get"), 1u);
}

TEST_F(PickupTest, ACoinOfAnAmountThereIsNoneOfIsRefused) {
    data().set("player_money", 100);
    // Has to exist before the coin is placed, or a message logged on entering the tree would be
    // missed.
    eng::LogCapture log;
    eng::ObjectRef<MoneyCoin> coin = place<MoneyCoin>("money_coin", [](MoneyCoin& m) { m.money = "7"; });
    tree.step_frames(2);
    EXPECT_FALSE(coin.is_valid());
    // The coin lay on her and is gone, so the unchanged 100 is what tells a refusal from a coin
    // that was taken.
    EXPECT_EQ(data().get("player_money").to_int(), 100);
    EXPECT_TRUE(log.contains("no coin of \"7\""));
}

TEST_F(PickupTest, TheFirstAlloyOfAKindStopsTheGameToSayWhatItIs) {
    const int64_t p = int64_t(GVar::ALLOYS::P);
    eng::ObjectRef<AlloyElement> alloy = place<AlloyElement>("alloy_element", [&](AlloyElement& a) { a.element = p; });
    count_obtained(alloy.get());
    tree.step_frames(2);
    // The pickup hides but lives on: it is freed only after the dialogue has been closed. ASSERT,
    // because the next line goes through the reference.
    ASSERT_TRUE(alloy.is_valid());
    EXPECT_FALSE(alloy->is_visible());
    // The alloy is counted at once, before the pause and the dialogue, while `obtained` is emitted
    // only at the end.
    EXPECT_EQ(data().get("player_ec_alloy").to_dictionary().get(p, 0).to_int(), 1);
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(her->log.called("stop_move"));
    EXPECT_EQ(her->log.last_args("invencibility"), (eng::Array{0.5, false}));
    EXPECT_FALSE(ui->get_can_pause());
    EXPECT_FALSE(tree.is_paused()) << "half a second first";

    tree.step_seconds(0.5);
    ASSERT_TRUE(tree.is_paused());
    eng::DialogueNode* dialog = dialogue();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_text(), "Element 》 [color=yellow]Phosphorus[/color]: The whip burns as it strikes.");
    EXPECT_TRUE(dialog->get_speaker_name().empty());
    EXPECT_EQ(dialog->get_theme_name(), "theme-1677182817.cfg");
    // Paused, the room stands still while she reads.
    tree.step_seconds(2.0);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(obtained, 0);

    // Closing the dialogue ends the wait. Within three frames the pause, her input and the right
    // to pause are back, the signal has been emitted once and the pickup is freed.
    dialog->advance();
    tree.step_frames(3);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(her->enabled_input);
    EXPECT_TRUE(ui->get_can_pause());
    EXPECT_EQ(obtained, 1);
    EXPECT_FALSE(alloy.is_valid());
}

TEST_F(PickupTest, ALaterAlloyOfTheSameKindIsOnlyAnnounced) {
    const int64_t p = int64_t(GVar::ALLOYS::P);
    // Writes into the saved dictionary itself. With a count of 1 the element is no longer new, so
    // the pickup makes it 2 and opens no dialogue.
    data().get("player_ec_alloy").to_dictionary().set(p, 1);
    place<AlloyElement>("alloy_element", [&](AlloyElement& a) { a.element = p; });
    tree.step_frames(2);
    EXPECT_EQ(data().get("player_ec_alloy").to_dictionary().get(p, 0).to_int(), 2);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(dialogue(), nullptr);
    EXPECT_EQ(ui->log.last_args("show_notif_item_obtained").get(0).to_string(), "Element: Phosphorus");
}

TEST_F(PickupTest, TheCrystalSoulFillsHerUpWhileTheGameStands) {
    // Both start low, so that being filled to the maximum can be told from being left alone.
    data().set("player_hp_now", 3);
    data().set("player_mp_now", 4);
    int orbs = 0;
    ui->connect("boss_orb_obtained", eng::Callable::from_function(ui, [&](std::span<const eng::Value>) {
                    ++orbs;
                    return eng::Value();
                }));
    // Kept away from her while it forms, then moved onto her by hand, so that the forming and the
    // taking are checked apart.
    eng::ObjectRef<CrystalSoul> soul = place<CrystalSoul>("crystal_soul", {}, true);
    tree.step_seconds(3.0);
    EXPECT_EQ(played("crystal_soul_generating"), 1u);
    EXPECT_TRUE(ui->log.called("show_flash")) << "its forming ends in a flash";
    soul->set_position(hurt_box->get_global_position());
    tree.step_frames(2);
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(ui->get_can_pause());
    EXPECT_EQ(played("crystal_soul_get"), 1u);
    // Its "get" plays through the pause and hands out the reward.
    tree.step_seconds(1.0);
    // One second in, both values are full but the tree is still paused and no orb is reported.
    // After the next second the pause is over, the signal has come and the soul is freed.
    EXPECT_EQ(data().get("player_hp_now").to_int(), data().get("player_hp_max").to_int());
    EXPECT_EQ(data().get("player_mp_now").to_int(), data().get("player_mp_max").to_int());
    EXPECT_TRUE(tree.is_paused());
    EXPECT_EQ(orbs, 0);
    tree.step_seconds(1.0);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(ui->get_can_pause());
    EXPECT_EQ(orbs, 1);
    EXPECT_FALSE(soul.is_valid());
}

// Mana gives 8 points, or 16 when doubled, and blood gives 5, each stopping at the maximum: 10 +
// 16 = 26, 45 + 8 = 53 is cut to 50, and 98 + 5 = 103 is cut to 100.
TEST_F(PickupTest, ManaAndBloodFlyToHerAndGiveTheirPoints) {
    struct Case {
        const char* scene;
        bool double_mana;
        const char* now_key;
        int64_t now, max, after;
    };
    const Case cases[] = {{"mana", false, "player_mp_now", 10, 50, 18},
                          {"mana", true, "player_mp_now", 10, 50, 26},
                          {"mana", false, "player_mp_now", 45, 50, 50},
                          {"blood", false, "player_bl_now", 0, 100, 5},
                          {"blood", false, "player_bl_now", 98, 100, 100}};
    data().set("player_mp_max", 50);
    data().set("player_bl_max", 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scene << (c.double_mana ? " double" : "") << " from " << c.now);
        data().set(c.now_key, c.now);
        eng::ObjectRef<HomingPickup> drop = place<HomingPickup>(c.scene, [&](HomingPickup& h) {
            // Blood has no such field; for it the cast gives null and nothing is set.
            if (auto* m = dynamic_cast<Mana*>(&h)) m->mana_double = c.double_mana;
        }, true);
        ASSERT_TRUE(drop.is_valid());
        tree.step_seconds(0.3);
        EXPECT_FALSE(drop->is_following()) << "it pops up first";
        // Still the old value, so the points come with her being reached and not with the drop
        // appearing.
        EXPECT_EQ(data().get(c.now_key).to_int(), c.now);
        tree.step_seconds(3.0);
        EXPECT_EQ(data().get(c.now_key).to_int(), c.after) << "it came to her";
        tree.step_seconds(2.0);
        EXPECT_FALSE(drop.is_valid()) << "gone once its last sparkles faded";
    }
    // Three mana rows give two plain sounds and one for the doubled drop, which has a sound of its
    // own.
    EXPECT_EQ(played("mana_absorb"), 2u);
    EXPECT_EQ(played("mana_absorb_x5"), 1u);
    EXPECT_EQ(played("blood_absorb"), 2u);
}

} // namespace
} // namespace qv::test
