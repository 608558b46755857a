/*
 * Opens the three collection pages of the pause menu (key objects, treasures, notes) and checks
 * what they list and what the focused entry shows. A test first writes the player's record into
 * data(), then calls show(), which opens the scene, refreshes the page from that record and lets
 * it settle. The expectations then read the page's list, labels and sprites through the fixture's
 * helpers. A test that opens several pages frees each before opening the next, because the fixture
 * keeps one page pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/sprite.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/scroll_container.hpp"
#include "src/classes/gvar.hpp"
#include "src/ui/pause_menu/collection_page.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

using K = GVar::KEYS_OBJECTS;
using T = GVar::TREASURES;
using N = GVar::NOTES;

constexpr const char* KEYS_SCENE = "src/ui/pause_menu/key_objects_page";
constexpr const char* TREASURES_SCENE = "src/ui/pause_menu/treasures_page";
constexpr const char* NOTES_SCENE = "src/ui/pause_menu/findings_page";

class CollectionPageTest : public PausePageTest {
protected:
    void SetUp() override {
        PausePageTest::SetUp();
        // Loaded before a page is opened, since the notes test counts how often paper_get is
        // played.
        Audio::singleton()->load_bank(R"({"sfx": ["ui_changed_value", "paper_get"], "music": [], "voice": []})");
        // Key objects and notes are arrays whose order is the order of finding, while treasures
        // are a dictionary from identifier to a flag. All three start empty, so a test states just
        // what it needs.
        data().set("player_key_objects", eng::Array());
        data().set("player_treasures", eng::Dictionary());
        data().set("player_notes", eng::Array());
    }
    // The record must be in data() before this call, because refresh() reads it here. A null
    // result means the scene did not open as a CollectionPage, so callers assert on it before they
    // touch page.
    CollectionPage* show(const char* scene) {
        page = open<CollectionPage>(scene);
        if (!page) return nullptr;
        page->refresh();
        settle();
        return page;
    }
    // Gives the node names in list order. A name ends in the entry's identifier, so one comparison
    // covers both the naming and the order.
    std::vector<std::string> entry_names() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < page->get_list()->entry_count(); ++i) out.push_back(page->get_list()->entry_at(i)->get_name().str());
        return out;
    }
    // True needs a node that exists and is visible. False stands for a hidden item as well as for
    // a path that finds no CanvasItem.
    bool page_shows(const char* path) const {
        auto* item = page->get_node_as<eng::CanvasItem>(path);
        return item && item->is_visible();
    }
    // Replaces the whole record. The arguments go from the oldest find to the newest, the reverse
    // of how the page lists them.
    void find_notes(std::initializer_list<N> notes) {
        eng::Array list;
        for (N n : notes) list.push_back(int64_t(n));
        data().set("player_notes", list);
    }

    // Null until show() succeeds, and the helpers above use it without a check. After page->free()
    // it must not be read until the next show() has set it again.
    CollectionPage* page = nullptr;
};

// Four values are stored and two survive: 999 matches no key and "GOLD_KEY" is text instead of a
// number.
TEST_F(CollectionPageTest, KeyObjectsAreListedInTheOrderFoundWithTheFocusedOnesDetails) {
    // What a damaged save holds besides them is passed over.
    data().set("player_key_objects", eng::Array({int64_t(K::SKULLKEY), int64_t(999), eng::Value("GOLD_KEY"), int64_t(K::BRONZE_KEY)}));
    ASSERT_NE(show(KEYS_SCENE), nullptr);
    EXPECT_EQ(ids(page->get_list()), (std::vector<int64_t>{int64_t(K::SKULLKEY), int64_t(K::BRONZE_KEY)}));
    EXPECT_EQ(texts(page->get_list()), (std::vector<std::string>{eng::tr("SKULLKEY_TITLE"), eng::tr("BRONZE_KEY_TITLE")}));
    // The suffixes are the identifiers, 12 for SKULLKEY and 0 for BRONZE_KEY. Since 12 comes
    // first, the list follows the record and is not sorted by number.
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"BtnKObj-12", "BtnKObj-0"}));
    EXPECT_EQ(page->get_list()->entry_at(0)->get_mouse_filter(), eng::Control::MOUSE_FILTER_PASS) << "drags scroll the list";
    EXPECT_EQ(page->get_list()->focused_id(), std::optional<int64_t>(int64_t(K::SKULLKEY)));
    EXPECT_EQ(text_of(page, "%LblKeyObjTitle"), eng::tr("SKULLKEY_TITLE"));
    EXPECT_EQ(text_of(page, "%LblKeyObjDesc"), eng::tr("SKULLKEY_DESC"));
    EXPECT_TRUE(page_shows("%IconKeyObject"));
    EXPECT_EQ(page->get_node_as<eng::Sprite>("%SpriteKeyObject")->get_frame(), int(K::SKULLKEY));
    // The page is not refreshed here: moving the focus must be enough to swap the title and the
    // picture.
    focus_entry(page->get_list(), 1);
    EXPECT_EQ(text_of(page, "%LblKeyObjTitle"), eng::tr("BRONZE_KEY_TITLE"));
    EXPECT_EQ(page->get_node_as<eng::Sprite>("%SpriteKeyObject")->get_frame(), int(K::BRONZE_KEY));
}

// The flag stored with a treasure tells whether it was sold: true for RUBY, false for FRAGANCE.
// RUBY has number 2 and was put in first, so the names also show that the order of insertion
// holds.
TEST_F(CollectionPageTest, ASoldTreasureStaysListedAndSaysItWasSold) {
    eng::Dictionary treasures;
    treasures.set(int64_t(T::RUBY), true);
    treasures.set(int64_t(T::FRAGANCE), false);
    data().set("player_treasures", treasures);
    ASSERT_NE(show(TREASURES_SCENE), nullptr);
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"BtnTreasure-2", "BtnTreasure-0"}));
    // The sold entry expects its description followed by the SOLD line, and the unsold one its
    // description alone.
    const struct {
        size_t entry;
        T treasure;
        std::string desc;
    } cases[] = {{0, T::RUBY, eng::tr("RUBY_DESC") + " \n\n 》 " + eng::tr("SOLD")}, {1, T::FRAGANCE, eng::tr("FRAGANCE_DESC")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        focus_entry(page->get_list(), c.entry);
        EXPECT_EQ(text_of(page, "%LblTreasureTitle"), eng::tr(GVar::name_of(c.treasure) + "_TITLE"));
        EXPECT_EQ(text_of(page, "%LblKeyTreasureDesc"), c.desc);
        EXPECT_EQ(page->get_node_as<eng::Sprite>("%SpriteTreasure")->get_frame(), int(c.treasure));
    }
    // Both sides of the description check use tr(), so an untranslated key could match itself.
    // This makes sure that SOLD really has a translation.
    EXPECT_NE(eng::tr("SOLD"), "SOLD");
}

// ALESSA is stored first and RACHEL second, so RACHEL (9) must head the list before ALESSA (10).
TEST_F(CollectionPageTest, NotesListTheNewestFirst) {
    find_notes({N::ALESSA, N::RACHEL});
    ASSERT_NE(show(NOTES_SCENE), nullptr);
    EXPECT_EQ(ids(page->get_list()), (std::vector<int64_t>{int64_t(N::RACHEL), int64_t(N::ALESSA)}));
    EXPECT_EQ(entry_names(), (std::vector<std::string>{"BtnNote-9", "BtnNote-10"}));
    EXPECT_EQ(text_of(page, "%LblNoteDesc"), eng::tr("RACHEL_DESC")) << "the newest takes the focus";
    // With notes present this label holds a mere ornament; for an empty list the same label
    // carries the EMPTY_LIST text.
    EXPECT_EQ(text_of(page, "%LblTxtListEmpty"), "-- * --");
    // One sound for the opening, although two notes are listed.
    EXPECT_EQ(sounds("paper_get"), 1u);
}

// SetUp left all three records empty, so the pages are shown without storing anything. The notes
// page has no icon to check, hence the nullptr in its row.
TEST_F(CollectionPageTest, AnEmptyListSaysSoAndShowsNoDetails) {
    const struct {
        const char* scene;
        const char* icon;  // hidden
        const char* title; // reads EMPTY_LIST
        const char* desc;  // emptied
    } cases[] = {{KEYS_SCENE, "%IconKeyObject", "%LblKeyObjTitle", "%LblKeyObjDesc"},
                 {TREASURES_SCENE, "%IconTreasure", "%LblTreasureTitle", "%LblKeyTreasureDesc"},
                 {NOTES_SCENE, nullptr, "%LblTxtListEmpty", "%LblNoteDesc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        ASSERT_NE(show(c.scene), nullptr);
        EXPECT_EQ(page->get_list()->entry_count(), 0u);
        if (c.icon) {
            EXPECT_FALSE(page_shows(c.icon));
        }
        // The label's text goes through tr() as well, so a label that holds the bare key
        // EMPTY_LIST passes too.
        EXPECT_EQ(eng::tr(text_of(page, c.title)), eng::tr("EMPTY_LIST"));
        EXPECT_NE(eng::tr("EMPTY_LIST"), "EMPTY_LIST");
        EXPECT_TRUE(page_shows(c.title));
        EXPECT_EQ(text_of(page, c.desc), "");
        // The next turn overwrites the pointer, so the page has to be freed here.
        page->free();
    }
    // The loop freed its notes page, so a new one is opened to check that no scroll prompt appears
    // without a text.
    ASSERT_NE(show(NOTES_SCENE), nullptr);
    EXPECT_FALSE(page_shows("%HBxTxtScrollHelpers"));
}

// The order is the part of the flag after "medallion_order_". Both descriptions must contain it,
// here Fe.Cl.S.Si.N.O.H.
TEST_F(CollectionPageTest, TheCaseAndTheFlowerLetterSayTheMedallionOrder) {
    // Nothing is set back afterwards: this relies on get() handing out the stored array itself and
    // not a copy.
    data().get("flags").to_array().push_back(std::string("medallion_order_Fe.Cl.S.Si.N.O.H"));
    const struct {
        const char* scene;
        const char* record;
        int64_t id;
        const char* desc;
    } cases[] = {{KEYS_SCENE, "player_key_objects", int64_t(K::FIREPROOF_CONTAINER), "%LblKeyObjDesc"},
                 {NOTES_SCENE, "player_notes", int64_t(N::XOCHILTLETTER), "%LblNoteDesc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        data().set(c.record, eng::Array({c.id}));
        ASSERT_NE(show(c.scene), nullptr);
        const std::string text = text_of(page, c.desc);
        EXPECT_NE(text.find("Fe.Cl.S.Si.N.O.H"), std::string::npos) << text;
        // A percent sign left in the text would mean that a placeholder was not filled in.
        EXPECT_EQ(text.find('%'), std::string::npos) << text;
        page->free();
    }
}

// This note shows the translation of EMPTY as its description, unlike RACHEL, whose text comes
// from RACHEL_DESC.
TEST_F(CollectionPageTest, TheNoteAboutNotesShowsTheEmptyText) {
    find_notes({N::ABOUT_NOTES});
    ASSERT_NE(show(NOTES_SCENE), nullptr);
    EXPECT_EQ(text_of(page, "%LblNoteDesc"), eng::tr("EMPTY"));
    EXPECT_NE(eng::tr("EMPTY"), "EMPTY");
}

// The prompt shows two frames after the text, exactly when the text is longer than its box.
TEST_F(CollectionPageTest, TheScrollPromptShowsOnlyForATextThatNeedsIt) {
    // The sentence has 45 characters with its final space, so 40 of them make a text of 1800.
    std::string long_text;
    for (int i = 0; i < 40; ++i) long_text += "A line of a long letter that goes on and on. ";
    // Gives the long text to one key and one note. SILVER_KEY and RACHEL keep their own short
    // texts, so each list holds one text that must scroll and one that must not.
    ASSERT_EQ(eng::TranslationServer::get().load_csv(
                  "keys,en\nALESSA_DESC,\"" + long_text + "\"\nBRONZE_KEY_DESC,\"" + long_text + "\"\n", "long"),
              eng::Error::OK);
    const struct {
        const char* scene;
        const char* record;
        // Notes are listed newest first, so ALESSA is stored last to come out on top, whereas
        // BRONZE_KEY is stored first.
        eng::Array stored; // the long text is listed first
        const char* help;
        const char* scroll;
    } cases[] = {
        {KEYS_SCENE, "player_key_objects", eng::Array({int64_t(K::BRONZE_KEY), int64_t(K::SILVER_KEY)}), "%HBxKeyScrollHelpers",
         "%ScrollContainerKeys"},
        {NOTES_SCENE, "player_notes", eng::Array({int64_t(N::RACHEL), int64_t(N::ALESSA)}), "%HBxTxtScrollHelpers",
         "%ScrollContainerNote"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        data().set(c.record, c.stored);
        ASSERT_NE(show(c.scene), nullptr);
        auto* box = page->get_node_as<eng::ScrollContainer>(c.scroll);
        EXPECT_FALSE(page_shows(c.help)) << "not before the text is laid out";
        // show() has settled once already. These two further frames bring the prompt, so leaving
        // one out would test too early.
        settle();
        settle();
        EXPECT_TRUE(page_shows(c.help));
        // Scrolls away from the top first; otherwise the zero expected after the change of focus
        // would prove nothing.
        box->set_v_scroll(40);
        focus_entry(page->get_list(), 1);
        EXPECT_EQ(box->get_v_scroll(), 0) << "a new text starts at its top";
        EXPECT_FALSE(page_shows(c.help));
        // The prompt is already hidden right after the change. Waiting the same two frames shows
        // that it does not come back late.
        settle();
        settle();
        EXPECT_FALSE(page_shows(c.help)) << "a short text needs no scrolling";
        page->free();
    }
}

} // namespace
} // namespace qv::test
