/*
 * Builds a ListPage by hand, places it in a UI tree and records its two signals as strings. A test
 * fills it through build() with three fixed entries, then calls settle() before reading the focus,
 * because rebuild() hands the focus over a frame later and not at once.
 */
#include <gtest/gtest.h>

#include "engine/ui/box_container.hpp"
#include "engine/ui/button.hpp"
#include "src/ui/pause_menu/list_page.hpp"
#include "tests/support/ui_fixture.hpp"

namespace qv::test {
namespace {

class ListPageTest : public eng::UiFixture {
protected:
    void SetUp() override {
        eng::UiFixture::SetUp();
        list = place<ListPage>("List", {{10, 10}, {100, 60}});
        // No test points list_box at this box, so the page finds it by its name under the default
        // path.
        auto* box = make<eng::VBoxContainer>("VBxEntries", list);
        box->set_h_size_flags(eng::Control::SIZE_EXPAND_FILL);
        record(list, "entry_focused");
        record(list, "entry_confirmed");
    }
    // Identifiers differ from positions: Hat is entry 2 with identifier 7.
    void build(std::optional<int64_t> marked) { list->rebuild({{-1, "None"}, {4, "Ring"}, {7, "Hat"}}, marked); }

    ListPage* list = nullptr;
};

TEST_F(ListPageTest, TheMarkedEntryTakesTheFocusOnTheNextFrameAndSaysSo) {
    build(7);
    EXPECT_EQ(list->entry_at(2)->get_text(), "=> Hat");
    EXPECT_EQ(list->focused_id(), std::nullopt);
    settle();
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(7));
    EXPECT_EQ(events, (std::vector<std::string>{"List:entry_focused 7"}));
}

TEST_F(ListPageTest, WithNoEntryMarkedTheFirstTakesTheFocus) {
    // 99 matches no entry. The expected -1 is the identifier of "None", while no focus at all
    // would read as nullopt.
    build(99);
    settle();
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(-1));
    EXPECT_EQ(list->entry_at(0)->get_text(), "None");
}

TEST_F(ListPageTest, ARebuildBeforeTheNextFrameFocusesOnlyTheNewList) {
    build(7);
    // The focus for 7 is still pending here and has to be dropped, or a second event would be
    // recorded.
    list->rebuild({{-1, "None"}, {4, "Ring"}}, 4);
    settle();
    EXPECT_EQ(list->entry_count(), 2u);
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(4));
    EXPECT_EQ(events, (std::vector<std::string>{"List:entry_focused 4"}));
}

TEST_F(ListPageTest, FocusNextAndPreviousStayOnTheEntry) {
    build(4);
    settle();
    for (size_t i = 0; i < list->entry_count(); ++i) {
        EXPECT_EQ(list->entry_at(i)->get_focus_next(), eng::NodePath("."));
        EXPECT_EQ(list->entry_at(i)->get_focus_previous(), eng::NodePath("."));
    }
    inject_tap("ui_focus_next");
    settle();
    inject_tap("ui_focus_prev");
    settle();
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(4));
}

TEST_F(ListPageTest, ConfirmActsOnTheFocusedEntryOnly) {
    build(4);
    settle();
    EXPECT_TRUE(list->confirm());
    list->entry_at(1)->release_focus();
    EXPECT_FALSE(list->confirm());
    EXPECT_EQ(events, (std::vector<std::string>{"List:entry_focused 4", "List:entry_confirmed 4"}));
}

TEST_F(ListPageTest, TheMarkMovesToTheEntriesOfOneIdentifier) {
    build(-1);
    // The texts change in place, without a rebuild: entry 0 loses its arrow.
    list->set_marked(7);
    EXPECT_EQ(list->entry_at(0)->get_text(), "None");
    EXPECT_EQ(list->entry_at(2)->get_text(), "=> Hat");
}

TEST_F(ListPageTest, WithoutItsBoxTheListSaysSoAndBuildsNothing) {
    list->list_box = eng::NodePath("Missing");
    eng::LogCapture log;
    build(4);
    EXPECT_EQ(list->entry_count(), 0u);
    EXPECT_TRUE(log.contains("no list box at Missing"));
}

} // namespace
} // namespace qv::test
