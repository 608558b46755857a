/*
 * Loads a small enemy table, opens the bestiary page over it and checks the list, the detail view
 * and the helpers behind drop lines, icon rows and portrait paths. A test sets the kills with
 * defeated, calls show to refresh, focuses an entry and reads the labels. The table decides which
 * entries exist and how they are numbered; the kills decide which are enabled and filled in. The
 * tests of the helpers call them as static functions with cells and rows of their own, so they
 * need no list.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/scene/texture.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/texture_rect.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"
#include "tests/src/ui/pause_menu/attr_icon_looks.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

// A boss first in the file, a placeholder, and a row noted away among other words.
constexpr const char* SMALL_TABLE = R"(enemy,name,hp,atk,def,exp,drop,notes,weak,strong,invulnerable,absorb
boss_x,ENEMY_BOSS_X,900,30,8,500,*,,lux,*,*,*
missingno,ENEMY_MISSINGNO,10,5,0,0,*,,*,*,*,*
bat,ENEMY_BAT,12,4,1,3,"PAN_IN:3,coin_5:5,none:2",,"pyro,aqua",*,*,lux
wisp,ENEMY_GHOST,8,3,0,2,"none:5,mana:1",a wisp; ignore it here,lux,*,*,*
slime,ENEMY_SLIME,20,6,2,5,"none:50,mana:30,coin_1:10,POTION_HEALTH_IN:5,PAN_IN:5",,frigo,aqua,tenebris,aqua
)";

class BestiaryPageTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        ASSERT_EQ(CSVDBLoader::singleton()->load_text("enemies", SMALL_TABLE, "the small table"), eng::Error::OK);
        page = open<BestiaryPage>("src/ui/pause_menu/bestiary_page");
        ASSERT_NE(page, nullptr);
        list = page->get_list();
        ASSERT_NE(list, nullptr);
    }
    // Replaces the whole kill record, so an enemy left out counts as not defeated.
    void defeated(std::initializer_list<std::pair<const char*, int64_t>> kills) {
        eng::Dictionary deaths;
        for (const auto& [id, count] : kills) deaths.set(id, count);
        data().set("enemies_deaths", deaths);
    }
    void show() {
        page->refresh_page();
        settle();
    }
    std::vector<bool> disabled() const {
        std::vector<bool> out;
        for (size_t i = 0; i < list->entry_count(); ++i) out.push_back(list->entry_at(i)->is_disabled());
        return out;
    }
    // The image's bare name, cut between the last slash and the first dot after it, so a path
    // ending in /bat.png gives bat.
    std::string portrait() const {
        auto* rect = page->get_node_as<eng::TextureRect>("%LblEnemyPortrait");
        const eng::Ref<eng::Texture> tex = rect ? rect->get_texture() : eng::Ref<eng::Texture>();
        if (!tex) return "<none>";
        const std::string path = tex->get_image_path();
        const std::string file = path.substr(path.rfind('/') + 1);
        return file.substr(0, file.find('.'));
    }
    bool kills_shown() const { return page->get_node_as<eng::CanvasItem>("%HBxNumDeathsEnemy")->is_visible(); }
    std::vector<std::string> detail() {
        std::vector<std::string> out;
        for (const char* label : {"%LblNumEnemy", "%LblEnemyHP", "%LblEnemyATK", "%LblEnemyDEF", "%LblEnemyXP",
                                  "%LblEnemyDrop1", "%LblEnemyDrop2", "%LblEnemyDesc"})
            out.push_back(text_of(page, label));
        return out;
    }

    BestiaryPage* page = nullptr;
    ListPage* list = nullptr;
};

// Numbers run from 1 over the listed rows: bat 1, slime 2, then boss_x 3, though it stands first
// in the table. Rows left out answer 0. The undefeated slime keeps its place and number as a
// disabled entry with question marks.
TEST_F(BestiaryPageTest, EnemiesComeBeforeBossesAndThePlaceholderAndNotedAwayRowsTakeNoNumber) {
    defeated({{"bat", 1}, {"boss_x", 1}});
    show();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"Bat", "???", "ENEMY_BOSS_X"}));
    EXPECT_EQ(ids(list), (std::vector<int64_t>{1, 2, 3}));
    EXPECT_EQ(page->number_of("bat"), 1);
    EXPECT_EQ(page->number_of("slime"), 2);
    EXPECT_EQ(page->number_of("boss_x"), 3);
    EXPECT_EQ(page->number_of("wisp"), 0) << "ignore among other words";
    EXPECT_EQ(page->number_of("missingno"), 0);
    EXPECT_EQ(disabled(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(1)) << "the first entry takes the focus";
    EXPECT_EQ(page->get_node_or_null("%GridEnemyListBtns/EnemyBtnslime"), list->entry_at(1));
    auto* grid = page->get_node_as<eng::Control>("%GridEnemyListBtns");
    EXPECT_EQ(list->entry_at(0)->get_size().x, grid->get_size().x) << "an entry fills its cell's width";
    EXPECT_EQ(list->entry_at(0)->get_mouse_filter(), eng::Control::MOUSE_FILTER_PASS) << "drags reach the scroll box";
}

// The first show hands out the numbers up to 3 and the second reuses them. Counting on instead
// would give slime a higher number than the 2 it had while it was still unknown.
TEST_F(BestiaryPageTest, AFirstKillEnablesTheEntryWithItsNameAndKeepsItsNumber) {
    eng::LogCapture log;
    show();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"???", "???", "???"}));
    EXPECT_TRUE(log.contains("enemy left to defeat: Slime")) << "the debug line names it, translated";
    EXPECT_EQ(page->current_enemy_added_btn, 3);
    defeated({{"slime", 1}});
    show();
    EXPECT_EQ(texts(list), (std::vector<std::string>{"???", "Slime", "???"}));
    EXPECT_EQ(disabled(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(page->number_of("slime"), 2);
    EXPECT_EQ(page->current_enemy_added_btn, 3) << "no new numbers on the second showing";
    focus_entry(list, 1);
    EXPECT_EQ(text_of(page, "%LblNumEnemy"), "#2");
}

// The bat's drops weigh 3 + 5 + 2 = 10, so the bread gets 30 percent and the coins 50. The icons
// are pyro and aqua in the red of weak, then lux in the green of absorb.
TEST_F(BestiaryPageTest, ADefeatedEnemyShowsItsPortraitStatisticsKillsDropsAndIcons) {
    defeated({{"bat", 7}});
    show();
    focus_entry(list, 0);
    EXPECT_EQ(detail(), (std::vector<std::string>{"#1", "HP: 12", "ATK: 4", "DEF: 1", "EXP: 3", "30.00% - Bread",
                                                  "50.00% - C$ 5", eng::tr("BAT_DESC")}));
    EXPECT_NE(eng::tr("BAT_DESC"), "BAT_DESC") << "every enemy has its description";
    EXPECT_TRUE(kills_shown());
    EXPECT_EQ(text_of(page, "%LblNumDeathsEnemy"), "7");
    EXPECT_EQ(portrait(), "bat");
    EXPECT_EQ(icon_looks(page->get_node_or_null("%GridEnemyAttrbs")),
              (std::vector<std::string>{"1:elemental_red", "0:elemental_red", "5:elemental_green"}));
}

TEST_F(BestiaryPageTest, AnEntryNotDefeatedShowsOnlyTheResetViewEvenAfterADefeatedOne) {
    defeated({{"bat", 1}});
    show();
    // A filled view has to come first, so that the second focus has the bat's values, portrait and
    // icons to wipe.
    focus_entry(list, 0);
    focus_entry(list, 1);
    EXPECT_EQ(detail(), (std::vector<std::string>{"", "HP: ???", "ATK: ???", "DEF: ???", "XP: ???", "---", "---", "---"}));
    EXPECT_FALSE(kills_shown());
    EXPECT_EQ(portrait(), "unk");
    EXPECT_TRUE(page->get_node_or_null("%GridEnemyAttrbs")->get_children().empty());
}

TEST_F(BestiaryPageTest, ADefeatedBossWithoutAPortraitKeepsTheDefaultOne) {
    defeated({{"boss_x", 1}});
    show();
    focus_entry(list, 2);
    // The number shows that the details were filled in, so the portrait below is the fallback for
    // a missing image and not a sign of the reset view.
    EXPECT_EQ(text_of(page, "%LblNumEnemy"), "#3");
    EXPECT_EQ(portrait(), "unk");
}

TEST_F(BestiaryPageTest, ThePageLeavesTheTableAsLoaded) {
    // A deep copy, because a plain one would share its contents with the loaded table and change
    // along with it, and the comparison could not show a difference.
    const eng::Dictionary before = CSVDBLoader::singleton()->get_db("enemies").duplicate(true);
    defeated({{"bat", 1}, {"slime", 2}});
    show();
    focus_entry(list, 0);
    focus_entry(list, 1);
    const eng::Dictionary after = CSVDBLoader::singleton()->get_db("enemies");
    EXPECT_TRUE(after == before);
    EXPECT_TRUE(after.has("missingno"));
}

TEST_F(BestiaryPageTest, ATableOfOnlyThePlaceholderListsNothingAndFocusesNothing) {
    // The table is swapped after the page has opened and still takes effect, because the rows are
    // read at the refresh in show. It also does without the columns for statistics, drops and
    // elements.
    ASSERT_EQ(CSVDBLoader::singleton()->load_text("enemies", "enemy,name,notes\nmissingno,ENEMY_MISSINGNO,\n", "a bare table"),
              eng::Error::OK);
    show();
    EXPECT_EQ(list->entry_count(), 0u);
    EXPECT_EQ(list->focused_id(), std::nullopt);
}

struct DropCase {
    const char* what;
    eng::Value cell;
    const char* first;
    const char* second;
};

// A share is the entry's weight over the sum of the readable weights, none included, though none
// takes no line itself. Lines follow the cell's order, not the size of the share. In the bad cell
// coin_5 has no weight and x is no number, which leaves mana with 1 of 1 + 3, or 25 percent. A sum
// of 0 gives dashes, as there is nothing to divide by.
TEST_F(BestiaryPageTest, TheDropLabelsShowTheFirstTwoSharesOfTheWholeCell) {
    const DropCase cases[] = {
        {"the example", "PAN_IN:3,coin_5:5,none:2", "30.00% - Bread", "50.00% - C$ 5"},
        {"four entries", "none:50,mana:30,coin_1:10,POTION_HEALTH_IN:5,PAN_IN:5", "30.00% - Mana", "10.00% - C$ 1"},
        {"the default drops", "*", "---", "---"},
        {"one entry", "none:1,mana_double:1", "50.00% - Double Mana", "---"},
        {"weights that sum to nothing", "none:0,mana:0", "---", "---"},
        {"only none", "none:4", "---", "---"},
        {"a bad entry is left out", "mana:1,coin_5,PAN_IN:x,none:3", "25.00% - Mana", "---"},
        {"no text", int64_t(7), "---", "---"},
    };
    eng::LogCapture log;
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::array<std::string, 2> lines = BestiaryPage::drop_lines(c.cell);
        EXPECT_EQ(lines[0], c.first);
        EXPECT_EQ(lines[1], c.second);
    }
    EXPECT_TRUE(log.contains("coin_5")) << "the bad entry is named";
}

struct IconCase {
    const char* what;
    eng::Dictionary row;
    std::vector<std::string> looks;
};

// Columns go weak, strong, invulnerable, absorb, in red, blue, gray and green, whatever their
// order in the row; within a cell the written order counts. Empty parts are skipped, the spaces
// around fire are trimmed before it is reported, and Lux is turned down for its capital. A column
// absent from the row adds no icons.
TEST_F(BestiaryPageTest, IconsFollowTheColumnsThenTheCellsOrderInTheirColours) {
    const IconCase cases[] = {
        {"weak and absorb", eng::Dictionary{{"weak", "pyro,aqua"}, {"strong", "*"}, {"invulnerable", "*"}, {"absorb", "lux"}},
         {"1:elemental_red", "0:elemental_red", "5:elemental_green"}},
        {"every column, absorb listed first in the row",
         eng::Dictionary{{"absorb", "aeria"}, {"invulnerable", "tenebris"}, {"strong", "electro"}, {"weak", "frigo"}},
         {"2:elemental_red", "4:elemental_blue", "6:elemental_gray", "3:elemental_green"}},
        {"empty parts and names that are no element", eng::Dictionary{{"weak", ",pyro,, fire ,Lux"}, {"strong", "*"}},
         {"1:elemental_red"}},
        {"nothing", eng::Dictionary{{"weak", "*"}, {"strong", "*"}, {"invulnerable", "*"}, {"absorb", "*"}}, {}},
    };
    eng::LogCapture log;
    for (const IconCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto* row = new eng::Control();
        root()->add_child(row);
        BestiaryPage::fill_attr_icons(row, c.row);
        EXPECT_EQ(icon_looks(row), c.looks);
        // queue_free puts the deletion off, and the settle after the loop gives it the time to
        // happen.
        row->queue_free();
    }
    settle();
    EXPECT_TRUE(log.contains("\"fire\" is no element"));
}

struct PortraitCase {
    const char* id;
    const char* shown;
};

// Capitals, slashes and an empty id fall back to unk, so bat/../slime does too even though slime
// has an image. boss_x is well formed but has no image of its own. The two spectral ids lead to
// images with phantom names.
TEST_F(BestiaryPageTest, OnlyAPlainIdentifierWithAnImageGetsItsOwnPortrait) {
    const PortraitCase cases[] = {{"bat", "bat"},          {"slime", "slime"},    {"boss_x", "unk"}, {"../bat", "unk"},
                                  {"Bat", "unk"},          {"bat/../slime", "unk"}, {"", "unk"},
                                  {"spectral_hound", "phantom_hound"}, {"spectral_lady", "phantom_lady"}};
    for (const PortraitCase& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string path = BestiaryPage::portrait_path(c.id);
        EXPECT_EQ(path, eng::cat(BestiaryPage::PORTRAITS_DIR, c.shown));
    }
}

} // namespace
} // namespace qv::test
