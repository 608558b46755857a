/*
 * Exercises the equip page: which owned pieces a slot type lists, how a confirmed piece is worn,
 * and how the focused piece is compared with the worn one. SetUp opens one page per test; the
 * tests then store owned and worn pieces in data() and call show(), which rebuilds the list and
 * waits for the focus to land. The comparison cases run from a table of their own and replace the
 * equipment rows with small numbers, so their results can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "engine/scene/sprite.hpp"
#include "engine/ui/base_button.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/ui/pause_menu/equip_page.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

using E = GVar::EQUIPMENT;

class EquipPageTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        page = open<EquipPage>("src/ui/pause_menu/equip_page");
        // A fatal failure in SetUp keeps the test body from running, so the tests use page and
        // list without checking them.
        ASSERT_NE(page, nullptr);
        list = page->get_list();
        ASSERT_NE(list, nullptr);
        // The signal arrives in events as "EQUIP:equip_changed", the form that the tests compare
        // with.
        record(page, "equip_changed");
    }
    // Small numbers that show each comparison: two rings alike, one of mixed gains, and the
    // necklace left without a row.
    void load_ring_table() {
        // Must run before the list is shown, because the page looks up rows by identifier. All
        // three rings have type 0, the accessory slot.
        ASSERT_EQ(CSVDBLoader::singleton()->load_text("equipment_objects",
                                                      "equipment,type,atk,def,int\n"
                                                      "DRACO_RING,0,5,0,0\n"
                                                      "SORCERER_RING,0,5,0,0\n"
                                                      "GOLDENRING,0,1,2,0\n",
                                                      "ring table"),
                  eng::Error::OK);
        // The bare statistics that the expected labels build on: attack is 15 with nothing worn,
        // 15 + 5 = 20 with DRACO_RING and 15 + 1 = 16 with GOLDENRING.
        data().set("player_atk", 15);
        data().set("player_def", 10);
        data().set("player_int", 7);
    }
    // The focus is set a frame after the list is built, so a test that reads focused_id() has to
    // settle first.
    void show(int64_t type) {
        page->update_equip_buttons(type);
        settle();
    }
    // Fills the slot in all four sets alike, so the result does not depend on which set is
    // current.
    void wear_everywhere(int slot, int64_t item) { set_list(eng::cat("player_equip_", slot).c_str(), {item, item, item, item}); }

    EquipPage* page = nullptr;
    ListPage* list = nullptr;
};

// The None entry has the identifier -1, and "=> " marks what is worn. With an empty slot None
// itself is worn, so it carries the mark and takes the focus in each slot type.
TEST_F(EquipPageTest, WithNothingOwnedEverySlotListsOnlyNoneMarkedAndFocused) {
    own({});
    for (int64_t type = 0; type < EquipPage::SLOT_TYPES; ++type) {
        SCOPED_TRACE(type);
        show(type);
        EXPECT_EQ(texts(list), (std::vector<std::string>{"=> None"}));
        EXPECT_EQ(list->focused_id(), std::optional<int64_t>(-1));
        EXPECT_EQ(text_of(page, "%LblEquipTypeTitle"), EquipPage::selectable_type_equips[size_t(type)]);
    }
}

TEST_F(EquipPageTest, TheWornPieceTakesTheFocusOnTheNextFrame) {
    own({E::BATTLE_BOOTS, E::VIGOR_BOOTS});
    wear_everywhere(3, int64_t(E::VIGOR_BOOTS));
    // Called directly instead of through show(), so that the list can be looked at before the
    // frame that sets the focus.
    page->update_equip_buttons(3);
    EXPECT_EQ(list->focused_id(), std::nullopt);
    settle();
    EXPECT_EQ(ids(list), (std::vector<int64_t>{-1, int64_t(E::BATTLE_BOOTS), int64_t(E::VIGOR_BOOTS)}));
    EXPECT_EQ(texts(list), (std::vector<std::string>{"None", "Battle Boots", "=> Vigor Boots"}));
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(int64_t(E::VIGOR_BOOTS)));
}

// The ring is stored twice with the boots in between. Slot type 0 lists it once, at its first
// place, and leaves the boots to their own slot.
TEST_F(EquipPageTest, APieceOwnedTwiceIsListedOnceAndIsWornInAllFourSets) {
    own({E::DRACO_RING, E::BATTLE_BOOTS, E::DRACO_RING, E::SORCERER_RING});
    // A current set other than the first shows that the choice is written to all four entries, not
    // just to the current one.
    data().set("player_current_set", 2);
    show(0);
    EXPECT_EQ(ids(list), (std::vector<int64_t>{-1, int64_t(E::DRACO_RING), int64_t(E::SORCERER_RING)}));
    focus_entry(list, 1);
    // Goes through the button's own signal, so the connection to the page's handler is tested too.
    page->get_node_as<eng::BaseButton>("%BtnEquipItem")->emit_signal("pressed");
    const int64_t ring = int64_t(E::DRACO_RING);
    EXPECT_EQ(set_entries("player_equip_0"), (std::vector<int64_t>{ring, ring, ring, ring}));
    // No frame passes after the press: the mark has moved and the focus is on the ring as soon as
    // the handler returns.
    EXPECT_EQ(texts(list), (std::vector<std::string>{"None", "=> Draco Ring", "Sorcerer Ring"}));
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(ring));
    EXPECT_EQ(events, (std::vector<std::string>{"EQUIP:equip_changed"}));
    EXPECT_EQ(sounds("ui_success"), 1u);
}

TEST_F(EquipPageTest, AConfirmWithTheFocusOffTheListDoesNothing) {
    own({E::DRACO_RING});
    show(0);
    // With no entry focused there is no piece to wear, so the handler must leave the sets at -1
    // and give neither signal nor sound.
    list->entry_at(0)->release_focus();
    page->_on_BtnEquipItem_pressed();
    EXPECT_EQ(set_entries("player_equip_0"), (std::vector<int64_t>{-1, -1, -1, -1}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(sounds("ui_success"), 0u);
}

// Of the four stored values DRACO_RING alone is listed. 999 has no enum member, CHEAP_NECKLACE has
// a member but no row in the ring table, and the text "DRACO_RING" is not a number even though it
// spells a valid name.
TEST_F(EquipPageTest, IdentifiersWithoutAMemberOrARowAreLeftOutWithAnErrorLine) {
    load_ring_table();
    eng::Array owned;
    for (eng::Value v : {eng::Value(int64_t(999)), eng::Value(int64_t(E::CHEAP_NECKLACE)), eng::Value("DRACO_RING"),
                         eng::Value(int64_t(E::DRACO_RING))})
        owned.push_back(v);
    data().set("player_equip_items", owned);
    // The capture must exist before show(), since the messages are written while the list is
    // built.
    eng::LogCapture log;
    show(0);
    EXPECT_EQ(ids(list), (std::vector<int64_t>{-1, int64_t(E::DRACO_RING)}));
    EXPECT_TRUE(log.contains("999 is no equipment"));
    EXPECT_TRUE(log.contains("no row CHEAP_NECKLACE"));
}

// One case of the comparison test: what is worn, what has the focus, and what the page must show
// for the pair.
struct Comparison {
    const char* name;
    int64_t worn;      // in the accessory slot
    int64_t candidate; // the focused entry
    // per statistic atk, def, int: the preview number ("" for none) and the icon's frame
    const char* preview[3];
    EquipPage::BuffFrame frame[3];
    // The present attack with the worn piece counted in. It does not change with the candidate.
    const char* atk_label;
};

using F = EquipPage::BuffFrame;
// Take mixed_gains: attack goes from 15 + 5 = 20 to 15 + 1 = 16, so the preview reads 16 with the
// LOWER icon. Defence goes from 10 + 0 to 10 + 2 = 12, which is HIGHER. Intelligence stays 7, and
// an unchanged value gets no number.
const Comparison COMPARISONS[] = {
    {"none_against_a_worn_ring", int64_t(E::DRACO_RING), -1, {"15", "", ""}, {F::LOWER, F::UNCHANGED, F::UNCHANGED}, "ATK: 20"},
    {"the_worn_ring_itself", int64_t(E::DRACO_RING), int64_t(E::DRACO_RING), {"", "", ""}, {F::UNCHANGED, F::UNCHANGED, F::UNCHANGED}, "ATK: 20"},
    {"a_ring_of_equal_numbers", int64_t(E::DRACO_RING), int64_t(E::SORCERER_RING), {"", "", ""}, {F::UNCHANGED, F::UNCHANGED, F::UNCHANGED}, "ATK: 20"},
    {"mixed_gains", int64_t(E::DRACO_RING), int64_t(E::GOLDENRING), {"16", "12", ""}, {F::LOWER, F::HIGHER, F::UNCHANGED}, "ATK: 20"},
    {"none_with_the_slot_empty", -1, -1, {"", "", ""}, {F::UNCHANGED, F::UNCHANGED, F::UNCHANGED}, "ATK: 15"},
    {"worn_piece_without_a_row_counts_as_zeros", int64_t(E::CHEAP_NECKLACE), int64_t(E::GOLDENRING), {"16", "12", ""}, {F::HIGHER, F::HIGHER, F::UNCHANGED}, "ATK: 15"},
};

class EquipComparisonTest : public EquipPageTest, public ::testing::WithParamInterface<Comparison> {};

TEST_P(EquipComparisonTest, ShowsTheNumbersAndIconsOfTheChange) {
    const Comparison& c = GetParam();
    load_ring_table();
    own({E::DRACO_RING, E::SORCERER_RING, E::GOLDENRING, E::CHEAP_NECKLACE});
    wear_everywhere(0, c.worn);
    show(0);
    // The handler is called with the identifier directly, so a case does not need to know where
    // the candidate stands in the list. It runs after show(), whose own focus would otherwise
    // overwrite the comparison.
    page->_on_BtnEquipItem_focus_entered(c.candidate);
    for (size_t i = 0; i < EquipPage::STATS.size(); ++i) {
        const char* s = EquipPage::STATS[i].key;
        SCOPED_TRACE(s);
        EXPECT_EQ(text_of(page, eng::cat("%LblEquipStat_", s).c_str()), c.preview[i]);
        EXPECT_EQ(page->get_node_as<eng::Sprite>(eng::cat("%BuffIcon_", s))->get_frame(), int(c.frame[i]));
    }
    EXPECT_EQ(text_of(page, "%Lbl_atk"), c.atk_label);
    // 15 is the bare attack, so any other label in the table means that the worn piece raises it,
    // and the label takes the highlight colour instead of white.
    const bool raised = std::string(c.atk_label) != "ATK: 15";
    EXPECT_EQ(page->get_node_as<eng::Label>("%Lbl_atk")->get_color("font_color"), eng::Color::html(raised ? "87f0fa" : "ffffff"));
    auto* icon = page->get_node_as<eng::Sprite>("%SpriteItemEquipIcon");
    // None (-1) has no picture, so the icon is hidden and its frame is left unchecked.
    EXPECT_EQ(icon->is_visible(), c.candidate != -1);
    if (c.candidate != -1) {
        EXPECT_EQ(icon->get_frame(), int(c.candidate));
    }
    // The label holds the key itself, such as DRACO_RING_DESC, and not its translation.
    EXPECT_EQ(text_of(page, "%LblEquipItemDesc"), c.candidate == -1 ? "" : GVar::name_of(GVar::Enum::EQUIPMENT, c.candidate) + "_DESC");
}

// The case names become part of the test names, so they must be unique and use just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, EquipComparisonTest, ::testing::ValuesIn(COMPARISONS),
                         [](const ::testing::TestParamInfo<Comparison>& p) { return std::string(p.param.name); });

// A step of -1 from type 0 wraps to 3, and a step of +1 from 3 wraps back to 0. Pressing a toggle
// jumps straight to its type.
TEST_F(EquipPageTest, TheSlotTypeStepsWrapAndOnlyItsToggleLooksPressed) {
    own({});
    page->select_type_step(-1);
    EXPECT_EQ(page->selected_type_equip, 3);
    page->hold_type_toggle();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(page->get_node_as<eng::BaseButton>(eng::cat("%BtnEquipType", t))->is_pressed(), t == 3) << t;
    page->select_type_step(1);
    EXPECT_EQ(page->selected_type_equip, 0);
    EXPECT_EQ(text_of(page, "%LblEquipTypeTitle"), "ACCESORY");
    page->get_node_as<eng::BaseButton>("%BtnEquipType2")->emit_signal("pressed");
    EXPECT_EQ(page->selected_type_equip, 2);
    EXPECT_EQ(text_of(page, "%LblEquipTypeTitle"), "EQUIP_MID");
}

} // namespace
} // namespace qv::test
