/*
 * Sets pickups and tribute statues in a test room, lets the heroine's hurt box meet them during
 * physics steps, and checks what reaches the save data, the interface log and the sounds. An item
 * is configured by a callback given as it is placed, either on her to be taken or out of reach to
 * see whether it stays. The save has to be prepared before placing, because items already owned
 * remove themselves as they start. Handles that can be asked for validity are used where an item
 * may free itself. The statue tests build on the same fixture but move her instead, since a statue
 * answers to her arrival.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/dialogue/dialogue_node.hpp"
#include "engine/dialogue/dialogue_variables.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/sprite.hpp"
#include "src/autoload/achievments.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/hp_orb.hpp"
#include "src/game_objects/key_object.hpp"
#include "src/game_objects/levelup_item.hpp"
#include "src/game_objects/paper_object.hpp"
#include "src/game_objects/statues/area2d_ixquic.hpp"
#include "src/game_objects/treasure_object.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

using Key = GVar::KEYS_OBJECTS;
using T = GVar::TREASURES;

class CollectibleTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        her = add_heroine({0, 0});
    }
    // Placed on her unless `away`; taken at the next physics step.
    template <class N>
    N* put(const char* scene, const std::function<void(N&)>& before = {}, bool away = false) {
        // The hurt box does the touching and it sits above her origin, so its own position is used
        // rather than hers.
        return place<N>(scene, away ? eng::Vector2(400, 0) : hurt_box->get_global_position(), before);
    }
    // All connected items add to the one counter, which starts at zero with each test and is not
    // reset in between.
    void count_obtained(eng::Node* n) {
        n->connect("obtained", eng::Callable::from_function(n, [this](std::span<const eng::Value>) {
                       ++obtained;
                       return eng::Value();
                   }));
    }
    // Searches the whole tree by group, wherever the dialogue was attached, and gives null when
    // there is none.
    eng::DialogueNode* dialogue() {
        return dynamic_cast<eng::DialogueNode*>(tree.get_first_node_in_group(eng::DialogueNode::GROUP));
    }
    // Tests push into the returned array to prepare the save, so they rely on it sharing storage
    // with the saved list.
    eng::Array list(const char* key) { return data().get(key).to_array(); }

    FakeHeroine* her = nullptr;
    int obtained = 0;
};

// --- key objects

TEST_F(CollectibleTest, AKeyObjectSheHasIsGoneAsTheRoomStarts) {
    list("player_key_objects").push_back(int64_t(Key::SILVER_KEY));
    // Kept out of reach, so its disappearance can only be its own check of the save and not a
    // pickup.
    eng::ObjectRef<KeyObject> key = put<KeyObject>("src/game_objects/key_object", [](KeyObject& k) { k.item = int64_t(Key::SILVER_KEY); }, true);
    tree.step_frame();
    EXPECT_FALSE(key.is_valid());
    // The counterpart, a key she lacks, shows that the removal depends on the item held and not on
    // the list having entries.
    eng::ObjectRef<KeyObject> other = put<KeyObject>("src/game_objects/key_object", [](KeyObject& k) { k.item = int64_t(Key::GOLD_KEY); }, true);
    tree.step_frame();
    ASSERT_TRUE(other.is_valid());
    EXPECT_EQ(other->get_node_as<eng::Sprite>("Sprite")->get_frame(), int(Key::GOLD_KEY));
}

// Taking a key runs in two stages. For half a second the game goes on with her input and pausing
// switched off, then the game stops under a dialogue, and advancing that dialogue gives everything
// back.
TEST_F(CollectibleTest, TakingAKeyObjectFreezesHerThenSaysWhatItIsOverAStoppedGame) {
    eng::ObjectRef<KeyObject> key = put<KeyObject>("src/game_objects/key_object", [](KeyObject& k) { k.item = int64_t(Key::BRONZE_KEY); });
    count_obtained(key.get());
    tree.step_frames(2);
    // The key is hidden at once but has to outlive the pickup, since the dialogue and the obtained
    // signal are still to come. It is gone only at the end.
    ASSERT_TRUE(key.is_valid());
    EXPECT_FALSE(key->is_visible());
    EXPECT_TRUE(list("player_key_objects").has(int64_t(Key::BRONZE_KEY)));
    EXPECT_EQ(played("item_pickup"), 1u);
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(her->log.called("stop_move"));
    EXPECT_EQ(her->log.last_args("invencibility"), (eng::Array{0.5, false}));
    EXPECT_FALSE(ui->get_can_pause());
    EXPECT_FALSE(tree.is_paused());
    tree.step_seconds(0.5);
    ASSERT_TRUE(tree.is_paused());
    eng::DialogueNode* dialog = dialogue();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->get_parent(), ui) << "the interface shows it";
    EXPECT_EQ(dialog->get_text(),
              "Key object 》 [color=yellow]Bronze Key[/color]: A heavy key green with age. It opens bronze locks.");
    EXPECT_FALSE(ui->log.called("start_dialog")) << "not an interface dialogue";
    dialog->advance();
    tree.step_frames(3);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(her->enabled_input);
    EXPECT_TRUE(ui->get_can_pause());
    EXPECT_EQ(obtained, 1);
    EXPECT_FALSE(key.is_valid());
}

TEST_F(CollectibleTest, TheFireproofCaseDealsTheMedallionOrderOfTheSaveName) {
    std::string orders[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        vars->reset_data();
        data().set("save_name", "Valeria");
        // Set after the reset in each run, so the pickup has an interface to show its dialogue
        // whatever the reset cleared.
        vars->GameInterface = ui;
        // Another draw between the runs must not change what the name deals.
        eng::global_random().seed(1234 + run * 77);
        put<KeyObject>("src/game_objects/key_object", [](KeyObject& k) { k.item = int64_t(Key::FIREPROOF_CONTAINER); });
        // The dialogue opens half a second after the pickup, so a little more than that is
        // stepped.
        tree.step_seconds(0.6);
        orders[run] = vars->get_medallion_order();
        eng::DialogueNode* dialog = dialogue();
        ASSERT_NE(dialog, nullptr);
        EXPECT_NE(dialog->get_text().find("Scratched inside: " + orders[run]), std::string::npos) << dialog->get_text();
        dialog->advance();
        tree.step_frames(3);
    }
    // The runs were seeded with 1234 and 1311, so equal orders come from the name and not from
    // equal draws.
    EXPECT_EQ(orders[0], orders[1]);
    EXPECT_EQ(orders[0], VarsGlobal::medallion_order_for("Valeria"));
    std::set<std::string> symbols;
    size_t start = 0;
    // Has no end condition because the last symbol has no dot after it. With "H.Fe" the first pass
    // takes "H" and moves start to 2, then the search finds no dot, the rest "Fe" is taken and the
    // loop breaks.
    for (size_t dot = orders[0].find('.'); ; dot = orders[0].find('.', start)) {
        symbols.insert(orders[0].substr(start, dot - start));
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    // A set ignores the order, which depends on the name. A missing or foreign symbol shows up,
    // and so does an empty one left by two dots in a row.
    EXPECT_EQ(symbols, (std::set<std::string>{"H", "Fe", "S", "N", "Cl", "Si", "O"}));
    EXPECT_NE(orders[0].back(), '.');
    EXPECT_TRUE(vars->has_flag("medallion_order_" + orders[0]));
}

// --- treasures and notes

TEST_F(CollectibleTest, ATreasureIsKeptUnsoldAndAnnouncedAndASoldOneNeverComesBack) {
    eng::ObjectRef<TreasureObject> ruby = put<TreasureObject>("src/game_objects/treasure_object", [](TreasureObject& t) { t.item = int64_t(T::RUBY); });
    count_obtained(ruby.get());
    tree.step_frames(2);
    EXPECT_FALSE(ruby.is_valid());
    EXPECT_EQ(obtained, 1);
    eng::Dictionary owned = data().get("player_treasures").to_dictionary();
    // The key being present means she has found the treasure, and the value tells whether it was
    // sold, so a fresh one is stored as false.
    EXPECT_EQ(owned.get(int64_t(T::RUBY)), eng::Value(false));
    EXPECT_EQ(ui->log.last_args("show_notif_item_obtained").get(0).to_string(), "Treasure: Ruby");
    // Sold at the shop, it is still hers for the room.
    owned.set(int64_t(T::RUBY), true);
    eng::ObjectRef<TreasureObject> again = put<TreasureObject>("src/game_objects/treasure_object", [](TreasureObject& t) { t.item = int64_t(T::RUBY); }, true);
    tree.step_frame();
    EXPECT_FALSE(again.is_valid());
}

TEST_F(CollectibleTest, TheLastTreasureOfTheSetUnlocksItsAchievementWhateverTheFragrance) {
    Achievments* ach = Achievments::singleton();
    for (bool fragrance : {false, true}) {
        SCOPED_TRACE(fragrance);
        // Without this the achievement from the first pass would still be unlocked and the second
        // pass would prove nothing.
        ach->clear_ach();
        eng::Dictionary owned;
        // Fills in all but the sword that is placed below, and in the first pass leaves out the
        // fragrance too. Alternating values show that sold treasures count toward the set like
        // kept ones.
        for (size_t v = 0; v < GVar::count(GVar::Enum::TREASURES); ++v)
            if (int64_t(v) != int64_t(T::WATERSWORD) && (fragrance || int64_t(v) != int64_t(T::FRAGANCE)))
                owned.set(int64_t(v), v % 2 == 0); // some sold, some kept
        data().set("player_treasures", owned);
        EXPECT_FALSE(TreasureObject::has_every_treasure(owned));
        put<TreasureObject>("src/game_objects/treasure_object", [](TreasureObject& t) { t.item = int64_t(T::WATERSWORD); });
        tree.step_frames(2);
        EXPECT_TRUE(ach->is_ach_unlocked("ach28"));
    }
    // The last part is the reverse: with nothing else owned, finding the fragrance alone must not
    // unlock it.
    ach->clear_ach();
    data().set("player_treasures", eng::Dictionary());
    put<TreasureObject>("src/game_objects/treasure_object", [](TreasureObject& t) { t.item = int64_t(T::FRAGANCE); });
    tree.step_frames(2);
    EXPECT_FALSE(ach->is_ach_unlocked("ach28"));
}

TEST_F(CollectibleTest, ANoteJoinsTheFindingsAndIsDrawnByItsLook) {
    // Placed out of reach and not yet among the findings, so it stays and its frame can be read.
    eng::ObjectRef<PaperObject> kept = put<PaperObject>("src/game_objects/paper_object", [](PaperObject& p) {
        p.text = int64_t(GVar::NOTES::ALCHEMIST);
        p.type = PaperObject::BOOK;
    }, true);
    tree.step_frame();
    ASSERT_TRUE(kept.is_valid());
    EXPECT_EQ(kept->get_node_as<eng::Sprite>("Sprite")->get_frame(), PaperObject::BOOK);
    // Freed by hand, as it was never taken, which leaves a single note in the room for the pickup.
    kept->free();
    // Started just before the pickup, so the notices compared below belong to that note.
    eng::LogCapture log;
    eng::ObjectRef<PaperObject> note = put<PaperObject>("src/game_objects/paper_object", [](PaperObject& p) {
        p.text = int64_t(GVar::NOTES::ALCHEMIST);
    });
    tree.step_frames(2);
    EXPECT_FALSE(note.is_valid());
    EXPECT_TRUE(list("player_notes").has(int64_t(GVar::NOTES::ALCHEMIST)));
    EXPECT_EQ(played("paper_get"), 1u);
    EXPECT_EQ(notices(log), (std::vector<std::string>{"Findings: The alchemist"}));
    // The same note once more, now that the findings list it, removes itself without being
    // touched.
    eng::ObjectRef<PaperObject> read = put<PaperObject>("src/game_objects/paper_object", [](PaperObject& p) {
        p.text = int64_t(GVar::NOTES::ALCHEMIST);
    }, true);
    tree.step_frame();
    EXPECT_FALSE(read.is_valid());
}

// --- level-up items and the health orb

TEST_F(CollectibleTest, ALevelUpItemRaisesItsStatisticOnceAndSaysBy) {
    struct Case {
        int64_t type;
        const char* stat;
        // Names the current value that goes with a maximum, or is null for statistics that have
        // none.
        const char* now;
        const char* banner;
    };
    const Case cases[] = {
        {LevelupItem::ATK, "player_atk", nullptr, "Attack Max +5"},
        {LevelupItem::DEF, "player_def", nullptr, "Defence Max +5"},
        {LevelupItem::INT, "player_int", nullptr, "Intellect Max +5"},
        {LevelupItem::HP, "player_hp_max", "player_hp_now", "HP Max +5"},
        {LevelupItem::MP, "player_mp_max", "player_mp_now", "MP Max +5"},
        {LevelupItem::POTION, "player_potions_max", nullptr, "Potions carried +5"},
        {LevelupItem::SP, "player_sp_max", "player_sp_now", "Stamina Max +5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        // Made from the statistic so that it differs in each case. A repeated identity would
        // already be in the list of taken items and the next item would vanish before she met it.
        const std::string ide = std::string("up_") + c.stat;
        data().set("player_hp_now", 30);
        data().set("player_hp_max", 50);
        // Read after the health values are written, so the health case starts from 50 and expects
        // 55.
        const int64_t before = data().get(c.stat).to_int();
        LevelupItem* item = put<LevelupItem>("src/game_objects/levelup_item", [&](LevelupItem& l) {
            l.ide = ide;
            l.set_type(c.type);
            l.amount = 5;
        });
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->get_node_as<eng::Sprite>("Sprite")->get_frame(), int(c.type));
        tree.step_frames(2);
        EXPECT_EQ(data().get(c.stat).to_int(), before + 5);
        if (c.now) {
            // Compared with the maximum's old value plus 5, since the current value is filled up
            // rather than raised: health goes from 30 to 55, not to 35.
            EXPECT_EQ(data().get(c.now).to_int(), before + 5) << "filled to the new maximum";
        }
        EXPECT_TRUE(list("levelup_items").has(ide));
        EXPECT_EQ(ui->log.last_args("show_levelup_message"), (eng::Array{c.banner}));
        EXPECT_FALSE(item->get_node_as<eng::CanvasItem>("Sprite")->is_visible());
        EXPECT_FALSE(item->get_node_as<eng::Light2D>("Sprite/Light2DCustom")->is_enabled());
        // It stays, unseen, and gives nothing more.
        hurt_box->set_position({0, 400});
        tree.step_frames(2);
        // Coming back makes a new contact after the old one ended, which is what a second gift
        // would need.
        hurt_box->set_position({0, -18});
        tree.step_frames(2);
        EXPECT_EQ(data().get(c.stat).to_int(), before + 5);
        // The item does not free itself after being taken, so it is removed here before the next
        // one is put in the same place.
        item->free();
    }
}

TEST_F(CollectibleTest, TheHpLevelUpFromThirtyOfFiftyLeavesFiftyFiveOfFiftyFive) {
    data().set("player_hp_now", 30);
    data().set("player_hp_max", 50);
    put<LevelupItem>("src/game_objects/levelup_item", [](LevelupItem& l) {
        l.ide = "heart";
        l.set_type(LevelupItem::HP);
        l.amount = 5;
    });
    tree.step_frames(2);
    // Adding the amount to the current value alone would give 35, so 55 pins down the refill.
    EXPECT_EQ(data().get("player_hp_now").to_int(), 55);
    EXPECT_EQ(data().get("player_hp_max").to_int(), 55);
}

TEST_F(CollectibleTest, ALevelUpItemWithoutAnIdentityOrAlreadyTakenIsNeverMet) {
    list("levelup_items").push_back("taken");
    for (const char* ide : {"", "taken"}) {
        SCOPED_TRACE(ide);
        // Out of her reach, so the item going away within a frame is its own decision at the
        // start.
        eng::ObjectRef<LevelupItem> item = put<LevelupItem>("src/game_objects/levelup_item", [&](LevelupItem& l) { l.ide = ide; }, true);
        tree.step_frame();
        EXPECT_FALSE(item.is_valid());
    }
}

TEST_F(CollectibleTest, ALevelUpItemGlowsInTheColourOfItsKind) {
    struct Case {
        int64_t type;
        const char* colour;
    };
    for (const Case& c : {Case{0, "e50000"}, Case{1, "002aec"}, Case{5, "002aec"}, Case{2, "1db108"}, Case{3, "e98dea"},
                          Case{4, "58e0cd"}, Case{6, "86ffffff"}}) {
        SCOPED_TRACE(c.type);
        LevelupItem* item = put<LevelupItem>("src/game_objects/levelup_item", [&](LevelupItem& l) {
            // One identity serves all the cases because none of these items is ever taken, so it
            // never enters the list.
            l.ide = "glow";
            l.set_type(c.type);
        }, true);
        const eng::Color colour = eng::Color::html(c.colour);
        // The light, the shine and the particles must agree, and no frame is stepped first, so the
        // colour has to be in place as soon as the item is placed.
        EXPECT_EQ(item->get_node_as<eng::Light2D>("Sprite/Light2DCustom")->get_color(), colour);
        EXPECT_EQ(item->get_node_as<eng::CanvasItem>("Sprite/Shine")->get_modulate(), colour);
        EXPECT_EQ(item->get_node_as<eng::CPUParticles2D>("Particles")->get_param_color(), colour);
        item->free();
    }
}

TEST_F(CollectibleTest, AHealthOrbHealsUpToTheMaximumOrFadesUntaken) {
    struct Case {
        int64_t now, recover, after;
    };
    // The first case would reach 53 and is cut to 50, while the second has room and simply gets
    // 25. The maximum is not set here, so the test counts on the save starting with 50.
    for (const Case& c : {Case{48, 5, 50}, Case{20, 5, 25}}) {
        SCOPED_TRACE(c.now);
        data().set("player_hp_now", c.now);
        eng::ObjectRef<HpOrb> orb = put<HpOrb>("src/game_objects/hp_orb", [&](HpOrb& o) { o.hp_recover = c.recover; });
        tree.step_frames(2);
        EXPECT_FALSE(orb.is_valid());
        EXPECT_EQ(data().get("player_hp_now").to_int(), c.after);
        EXPECT_EQ(ui->log.last_args("update_hud_values"), (eng::Array{false}));
    }
    EXPECT_EQ(played("k2"), 2u);
    eng::ObjectRef<HpOrb> left = put<HpOrb>("src/game_objects/hp_orb", {}, true);
    // Still there after 7.5 seconds and gone by 8.5, so its lifetime ends between the two without
    // fixing the exact moment.
    tree.step_seconds(7.5);
    EXPECT_TRUE(left.is_valid());
    tree.step_seconds(1.0);
    EXPECT_FALSE(left.is_valid());
}

// --- tribute statues

class TributeTest : public CollectibleTest {
protected:
    // She is moved away and two frames pass before the statue appears, so no old contact remains
    // and the statue cannot react before visit is called. It stands where her hurt box will be
    // once she is back at the origin.
    Area2DIxquic* statue(const std::string& ide) {
        her->set_position({400, 0});
        tree.step_frames(2);
        return place<Area2DIxquic>("src/game_objects/statues/area2d_ixquic", {0, -18}, [&](Area2DIxquic& a) { a.ide = ide; });
    }
    void visit() {
        her->set_position({0, 0});
        tree.step_frames(2);
    }
    // Writes through the dictionary it fetches, so the change reaches the save only because the
    // two share storage.
    void fruit(int64_t count) {
        data().get("player_inventory").to_dictionary().set(int64_t(GVar::INVENTORY_ITEM::CALAVERAFRUIT), count);
    }
    // The fallback of -1 tells a missing entry from one that is present with zero.
    int64_t fruit() { return data().get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::CALAVERAFRUIT), -1).to_int(); }
};

TEST_F(TributeTest, AStatueTakesOneFruitOnceAndNothingWithoutFruit) {
    fruit(0);
    Area2DIxquic* a = statue("a");
    visit();
    EXPECT_FALSE(vars->has_flag("ixquic_tribute_a"));
    EXPECT_FALSE(ui->log.called("show_flash"));
    // Removed so that the refused statue cannot take the fruit given next in place of the new one,
    // which has the same identity.
    a->free();
    fruit(1);
    statue("a");
    visit();
    EXPECT_TRUE(vars->has_flag("ixquic_tribute_a"));
    EXPECT_EQ(fruit(), 0) << "the entry stays at 0";
    EXPECT_TRUE(ui->log.called("show_flash"));
    // Counted over both visits so far, so the one without fruit made no sound.
    EXPECT_EQ(played("ui_item_use"), 1u);
    fruit(3);
    statue("a");
    visit();
    EXPECT_EQ(fruit(), 3) << "a statue given its tribute ignores her";
}

TEST_F(TributeTest, TheSeventhTributeWakesTheVoiceOnceASecondLater) {
    // Set beforehand to show that the flag is handed to the dialogue variables, where it is
    // expected to read 1.
    vars->add_flag("quenvar_night");
    fruit(10);
    // Six tributes are written straight into the flags, numbered 0 to 5, so the visit below makes
    // the seventh.
    for (int i = 0; i < 6; ++i) vars->add_flag("ixquic_tribute_s" + std::to_string(i));
    statue("s6");
    visit();
    EXPECT_TRUE(vars->has_flag("ixquic_tribute_completed"));
    EXPECT_EQ(eng::DialogueVariables::get().get_variable("quenvar_night").to_int(), 1);
    EXPECT_FALSE(her->enabled_input);
    EXPECT_FALSE(ui->get_can_pause());
    // Nothing may open after 0.9 seconds and the voice must be open after 1.1, which brackets the
    // one-second delay. She is held still throughout.
    tree.step_seconds(0.9);
    EXPECT_TRUE(ui->open_dialog.empty());
    tree.step_seconds(0.2);
    EXPECT_EQ(ui->open_dialog, "ixquic_voice");
    ui->finish_dialog();
    EXPECT_TRUE(her->enabled_input);
    EXPECT_TRUE(ui->get_can_pause());
    // An eighth statue gives its tribute but the voice has spoken.
    statue("s7");
    visit();
    EXPECT_TRUE(vars->has_flag("ixquic_tribute_s7"));
    // Waits longer than the delay of the first time, so a second dialogue would have started by
    // now and raised the count above one.
    tree.step_seconds(1.5);
    EXPECT_EQ(ui->log.count("start_dialog"), 1u);
    EXPECT_TRUE(her->enabled_input);
}

} // namespace
} // namespace qv::test
