// Where controls end up: anchors and margins, minimum sizes, and the containers' layouts.
// Children are plain controls with a custom minimum size, so no font is involved.

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/log.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/flow_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "tests/support/ui_fixture.hpp"
#include "tests/support/view_fixture.hpp"

namespace eng {
namespace {

class LayoutTest : public UiFixture {
protected:
    // A child with a minimum size and size flags.
    Control* item(const char* name, Node* parent, Vector2 min, int h_flags = Control::SIZE_FILL,
                  int v_flags = Control::SIZE_FILL, double ratio = 1) {
        auto* c = make<Control>(name, parent);
        c->set_custom_minimum_size(min);
        c->set_h_size_flags(h_flags);
        c->set_v_size_flags(v_flags);
        c->set_stretch_ratio(ratio);
        return c;
    }
};

// ---------------------------------------------------------------- anchors

TEST_F(LayoutTest, PresetsPlaceAControlInItsParent) {
    struct Case {
        Control::LayoutPreset preset;
        Rect2 expected;
    };
    // A 20 x 10 control in a 200 x 100 parent, 4 px from the edges where that applies.
    const Case cases[] = {
        {Control::PRESET_TOP_LEFT, {4, 4, 20, 10}},       {Control::PRESET_TOP_RIGHT, {176, 4, 20, 10}},
        {Control::PRESET_BOTTOM_LEFT, {4, 86, 20, 10}},   {Control::PRESET_BOTTOM_RIGHT, {176, 86, 20, 10}},
        {Control::PRESET_CENTER, {90, 45, 20, 10}},       {Control::PRESET_CENTER_TOP, {90, 4, 20, 10}},
        {Control::PRESET_TOP_WIDE, {4, 4, 192, 10}},      {Control::PRESET_LEFT_WIDE, {4, 4, 20, 92}},
        {Control::PRESET_WIDE, {4, 4, 192, 92}},          {Control::PRESET_HCENTER_WIDE, {90, 4, 20, 92}},
    };
    auto* parent = place("Parent", Rect2(0, 0, 200, 100));
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.preset));
        auto* child = place("Child", Rect2(0, 0, 20, 10), parent);
        child->set_custom_minimum_size(Vector2(20, 10));
        child->set_anchors_and_margins_preset(c.preset, Control::PRESET_MODE_MINSIZE, 4);
        EXPECT_RECT_NEAR(child->get_rect(), c.expected);
        child->free();
    }
}

TEST_F(LayoutTest, AnchoredEdgesFollowTheParentsSize) {
    auto* parent = place("Parent", Rect2(0, 0, 200, 100));
    auto* full = place("Full", Rect2(), parent);
    full->set_anchors_and_margins_preset(Control::PRESET_WIDE);
    auto* corner = place("Corner", Rect2(), parent);
    corner->set_custom_minimum_size(Vector2(10, 10));
    corner->set_anchors_and_margins_preset(Control::PRESET_BOTTOM_RIGHT, Control::PRESET_MODE_MINSIZE, 2);
    record(full, "resized");
    parent->set_size(Vector2(300, 150));
    EXPECT_RECT_NEAR(full->get_rect(), Rect2(0, 0, 300, 150));
    EXPECT_RECT_NEAR(corner->get_rect(), Rect2(288, 138, 10, 10));
    EXPECT_EQ(events, std::vector<std::string>{"Full:resized"});
}

TEST_F(LayoutTest, AControlAtTheTopOfTheCanvasAnchorsToTheView) {
    auto* full = place("Full", Rect2());
    full->set_anchors_and_margins_preset(Control::PRESET_WIDE);
    EXPECT_RECT_NEAR(full->get_rect(), Rect2(0, 0, 341, 192));
}

TEST_F(LayoutTest, SettingAnAnchorKeepsTheEdgeWhereItIs) {
    auto* parent = place("Parent", Rect2(0, 0, 200, 100));
    auto* child = place("Child", Rect2(50, 10, 20, 10), parent);
    child->set_anchor(Control::MARGIN_LEFT, 0.5);
    child->set_anchor(Control::MARGIN_RIGHT, 0.5);
    EXPECT_RECT_NEAR(child->get_rect(), Rect2(50, 10, 20, 10));
    EXPECT_DOUBLE_EQ(child->get_margin(Control::MARGIN_LEFT), -50);
    parent->set_size(Vector2(100, 100)); // the middle moves 50 px left
    EXPECT_RECT_NEAR(child->get_rect(), Rect2(0, 10, 20, 10));
}

TEST_F(LayoutTest, AControlIsNeverSmallerThanItsMinimumAndGrowsTheWayItIsTold) {
    struct Case {
        Control::GrowDirection grow;
        double x;
    };
    const Case cases[] = {{Control::GROW_DIRECTION_END, 50}, {Control::GROW_DIRECTION_BEGIN, 40}, {Control::GROW_DIRECTION_BOTH, 45}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.grow));
        auto* box = place("Box", Rect2(50, 0, 20, 10));
        box->set_h_grow_direction(c.grow);
        box->set_custom_minimum_size(Vector2(30, 0));
        EXPECT_RECT_NEAR(box->get_rect(), Rect2(c.x, 0, 30, 10));
        box->set_size(Vector2(5, 5));
        EXPECT_EQ(box->get_size(), Vector2(30, 5));
        box->free();
    }
}

// ---------------------------------------------------------------- boxes

struct BoxCase {
    const char* name;
    BoxContainer::AlignMode align;
    std::vector<Vector2> mins;  // x: minimum width
    std::vector<int> flags;     // horizontal size flags
    std::vector<double> ratios; // stretch ratios
    std::vector<Rect2> expected;
};

TEST_F(LayoutTest, HBoxSharesItsWidthAmongItsChildren) {
    const int F = Control::SIZE_FILL, X = Control::SIZE_EXPAND_FILL;
    // A 100 x 20 box with 4 px between children.
    const BoxCase cases[] = {
        {"packed at the start", BoxContainer::ALIGN_BEGIN, {{10, 0}, {20, 0}}, {F, F}, {1, 1}, {{0, 0, 10, 20}, {14, 0, 20, 20}}},
        {"packed in the middle", BoxContainer::ALIGN_CENTER, {{10, 0}, {20, 0}}, {F, F}, {1, 1}, {{33, 0, 10, 20}, {47, 0, 20, 20}}},
        {"packed at the end", BoxContainer::ALIGN_END, {{10, 0}, {20, 0}}, {F, F}, {1, 1}, {{66, 0, 10, 20}, {80, 0, 20, 20}}},
        {"one expands", BoxContainer::ALIGN_CENTER, {{10, 0}, {20, 0}}, {F, X}, {1, 1}, {{0, 0, 10, 20}, {14, 0, 86, 20}}},
        {"by ratio", BoxContainer::ALIGN_BEGIN, {{10, 0}, {10, 0}, {10, 0}}, {F, X, X}, {1, 1, 3},
         {{0, 0, 10, 20}, {14, 0, 20, 20}, {38, 0, 62, 20}}},
        {"a share below the minimum", BoxContainer::ALIGN_BEGIN, {{10, 0}, {50, 0}, {10, 0}}, {F, X, X}, {1, 1, 3},
         {{0, 0, 10, 20}, {14, 0, 50, 20}, {68, 0, 32, 20}}},
        {"too narrow: minimums overflow", BoxContainer::ALIGN_BEGIN, {{60, 0}, {60, 0}}, {X, X}, {1, 1},
         {{0, 0, 60, 20}, {64, 0, 60, 20}}},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = place<HBoxContainer>("Box", Rect2(0, 0, 100, 20));
        box->set_alignment(c.align);
        std::vector<Control*> kids;
        for (size_t i = 0; i < c.mins.size(); ++i) kids.push_back(item("Kid", box, c.mins[i], c.flags[i], Control::SIZE_FILL, c.ratios[i]));
        settle();
        for (size_t i = 0; i < kids.size(); ++i) EXPECT_RECT_NEAR(kids[i]->get_rect(), c.expected[i]) << "child " << i;
        box->free();
    }
}

TEST_F(LayoutTest, VBoxStacksAndPlacesAcrossByTheChildsFlags) {
    auto* box = place<VBoxContainer>("Box", Rect2(0, 0, 60, 100));
    box->add_constant_override("separation", 2);
    auto* fill = item("Fill", box, {10, 10});
    auto* centre = item("Centre", box, {20, 10}, Control::SIZE_SHRINK_CENTER);
    auto* end = item("End", box, {20, 10}, Control::SIZE_SHRINK_END, Control::SIZE_EXPAND_FILL);
    settle();
    EXPECT_RECT_NEAR(fill->get_rect(), Rect2(0, 0, 60, 10));
    EXPECT_RECT_NEAR(centre->get_rect(), Rect2(20, 12, 20, 10));
    EXPECT_RECT_NEAR(end->get_rect(), Rect2(40, 24, 20, 76));
    EXPECT_EQ(box->get_combined_minimum_size(), Vector2(20, 34));
}

TEST_F(LayoutTest, HiddenChildrenTakeNoRoomAndShowingOneLaysOutAgain) {
    auto* box = place<HBoxContainer>("Box", Rect2(0, 0, 100, 20));
    auto* a = item("A", box, {10, 0});
    auto* b = item("B", box, {10, 0});
    auto* c = item("C", box, {10, 0});
    b->hide();
    settle();
    EXPECT_EQ(c->get_position().x, 14);
    EXPECT_EQ(box->get_combined_minimum_size().x, 24);
    b->show();
    settle();
    EXPECT_EQ(c->get_position().x, 28);
    EXPECT_EQ(a->get_position().x, 0);
}

TEST_F(LayoutTest, LayoutsWaitForTheEndOfTheFrameAndNestedMinimumsReachTheTop) {
    auto* outer = place<VBoxContainer>("Outer", Rect2(0, 0, 100, 100));
    auto* row = make<HBoxContainer>("Row", outer);
    auto* cell = item("Cell", row, {10, 10});
    settle();
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(10, 10));
    cell->set_custom_minimum_size(Vector2(30, 20));
    EXPECT_EQ(outer->get_combined_minimum_size(), Vector2(30, 20)) << "minimum sizes are known at once";
    EXPECT_EQ(cell->get_size(), Vector2(30, 20));
    EXPECT_TRUE(outer->is_sort_queued() || row->is_sort_queued());
    auto* late = item("Late", row, {5, 5});
    EXPECT_EQ(late->get_position(), Vector2()) << "placed only when the frame ends";
    settle();
    EXPECT_EQ(late->get_position().x, 34);
    EXPECT_EQ(row->get_size(), Vector2(100, 20));
}

// ---------------------------------------------------------------- the other containers

TEST_F(LayoutTest, GridFillsRowsOfColumnsSizedByTheirWidestChild) {
    auto* grid = place<GridContainer>("Grid", Rect2(0, 0, 100, 60));
    grid->set_columns(3);
    std::vector<Control*> cells;
    const Vector2 mins[] = {{10, 5}, {20, 5}, {10, 8}, {15, 5}, {10, 10}};
    for (Vector2 m : mins) cells.push_back(item("Cell", grid, m));
    settle();
    // Columns 15, 20, 10 wide; rows 8 and 10 high; 4 px apart.
    EXPECT_RECT_NEAR(cells[0]->get_rect(), Rect2(0, 0, 15, 8));
    EXPECT_RECT_NEAR(cells[2]->get_rect(), Rect2(43, 0, 10, 8));
    EXPECT_RECT_NEAR(cells[3]->get_rect(), Rect2(0, 12, 15, 10));
    EXPECT_RECT_NEAR(cells[4]->get_rect(), Rect2(19, 12, 20, 10));
    EXPECT_EQ(grid->get_combined_minimum_size(), Vector2(53, 22));

    cells[1]->set_h_size_flags(Control::SIZE_EXPAND_FILL);
    settle();
    EXPECT_RECT_NEAR(cells[4]->get_rect(), Rect2(19, 12, 67, 10)) << "the expanding column takes the spare width";
    EXPECT_EQ(cells[2]->get_position().x, 90);
}

TEST_F(LayoutTest, GridRefusesABadColumnCount) {
    LogCapture logs;
    auto* grid = place<GridContainer>("Grid", Rect2(0, 0, 100, 60));
    grid->set_columns(0);
    EXPECT_EQ(grid->get_columns(), 1);
    EXPECT_TRUE(logs.contains("columns 0"));
}

TEST_F(LayoutTest, MarginAndCentreContainers) {
    auto* margin = place<MarginContainer>("Margin", Rect2(0, 0, 100, 50));
    margin->set_custom_constants(Dictionary{{"margin_left", 4}, {"margin_top", 3}, {"margin_right", 6}, {"margin_bottom", 1}});
    auto* inner = item("Inner", margin, {10, 10});
    auto* centre = place<CenterContainer>("Centre", Rect2(0, 60, 100, 50));
    auto* boxed = item("Boxed", centre, {21, 10});
    settle();
    EXPECT_RECT_NEAR(inner->get_rect(), Rect2(4, 3, 90, 46));
    EXPECT_EQ(margin->get_combined_minimum_size(), Vector2(20, 14));
    EXPECT_RECT_NEAR(boxed->get_rect(), Rect2(39, 20, 21, 10)) << "centred on whole pixels";
}

TEST_F(LayoutTest, PanelContainerKeepsItsChildInsideTheStyleBoxMargins) {
    auto style = Ref<StyleBoxFlat>::make();
    style->set_border_width_all(2);
    auto* panel = place<PanelContainer>("Panel", Rect2(0, 0, 50, 40));
    panel->add_stylebox_override("panel", style);
    auto* inner = item("Inner", panel, {10, 10});
    settle();
    EXPECT_RECT_NEAR(inner->get_rect(), Rect2(2, 2, 46, 36));
    EXPECT_EQ(panel->get_combined_minimum_size(), Vector2(14, 14));
}

TEST_F(LayoutTest, HFlowWrapsWhenTheNextChildDoesNotFit) {
    auto* flow = place<HFlowContainer>("Flow", Rect2(0, 0, 50, 10));
    std::vector<Control*> kids;
    for (int i = 0; i < 5; ++i) kids.push_back(item("Kid", flow, {20, 6 + double(i)}));
    settle();
    EXPECT_EQ(kids[1]->get_position(), Vector2(24, 0));
    EXPECT_EQ(kids[2]->get_position(), Vector2(0, 11)) << "a row as tall as its tallest child, then 4 px";
    EXPECT_EQ(kids[4]->get_position(), Vector2(0, 24));
    EXPECT_EQ(flow->get_line_count(), 3);
    EXPECT_EQ(flow->get_size().y, 34) << "the container grows to hold its rows";
}

} // namespace
} // namespace eng
