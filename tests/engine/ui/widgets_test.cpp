// What the widgets do for the player and for game code: lists that cycle, bars that clamp, texts
// that translate, fields that take typing, and scroll boxes and pop-ups.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/check_box.hpp"
#include "engine/ui/text_edit.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/option_button.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/progress_bar.hpp"
#include "engine/ui/rich_text_label.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/slider.hpp"
#include "engine/ui/box_container.hpp"
#include "engine/ui/tab_container.hpp"
#include "engine/ui/texture_progress.hpp"
#include "tests/support/ui_fixture.hpp"

namespace eng {
namespace {

using Strings = std::vector<std::string>;

class WidgetsTest : public UiFixture {
protected:
    void TearDown() override {
        TranslationServer::get().clear();
        TranslationServer::get().set_locale("en");
        UiFixture::TearDown();
    }

    // The texts the view would draw now, in drawing order.
    Strings drawn_texts() const {
        view()->collect_draw_list();
        Strings out;
        for (const DrawItem* d : view()->get_draw_list())
            if (d->kind == DrawItem::Kind::TEXT) out.push_back(d->text);
        return out;
    }
    std::vector<const DrawItem*> drawn_text_items() const {
        view()->collect_draw_list();
        std::vector<const DrawItem*> out;
        for (const DrawItem* d : view()->get_draw_list())
            if (d->kind == DrawItem::Kind::TEXT) out.push_back(d);
        return out;
    }
    static void type(const std::string& text) {
        for (char ch : text) {
            uint32_t code = (ch >= 'a' && ch <= 'z') ? uint32_t(ch - 'a' + 'A') : uint32_t(ch);
            auto e = InputEventKey::make(code, true);
            e->set_unicode(uint32_t(static_cast<unsigned char>(ch)));
            Input::get().push_device_event(e);
            Input::get().push_device_event(InputEventKey::make(code, false));
        }
    }
};

// ---------------------------------------------------------------- option button

TEST_F(WidgetsTest, OptionButtonCarriesIdsAndSelectsByThem) {
    auto* devices = place<OptionButton>("Devices", Rect2(0, 0, 80, 12));
    devices->add_item("SELECTADEVICE", -2);
    devices->add_item("Pad A", 0);
    devices->add_item("Pad B", 3);
    devices->add_item("Fourth"); // -1: its index
    EXPECT_EQ(devices->get_selected(), 0) << "the first item comes selected";
    EXPECT_EQ(devices->get_selected_id(), -2);
    EXPECT_EQ(devices->get_item_id(3), 3);
    record(devices, "item_selected");
    EXPECT_TRUE(devices->select_by_id(3));
    EXPECT_EQ(devices->get_selected(), 2);
    EXPECT_EQ(devices->get_text(), "Pad B");
    EXPECT_FALSE(devices->select_by_id(7));
    EXPECT_EQ(devices->get_selected(), 2);
    EXPECT_EQ(events, Strings{}) << "choosing from code says nothing";
    LogCapture logs;
    devices->select(9);
    EXPECT_EQ(devices->get_selected(), 2);
    EXPECT_TRUE(logs.contains("no item 9"));
}

TEST_F(WidgetsTest, PressingAnOptionButtonCyclesThroughEnabledItems) {
    auto* opt = place<OptionButton>("Opt", Rect2(0, 0, 80, 12));
    for (const char* t : {"a", "b", "c", "d"}) opt->add_item(t);
    opt->set_item_disabled(2, true);
    opt->grab_focus();
    record(opt, "item_selected");
    for (int i = 0; i < 4; ++i) inject_tap("ui_accept");
    EXPECT_EQ(events, (Strings{"Opt:item_selected 1", "Opt:item_selected 3", "Opt:item_selected 0", "Opt:item_selected 1"}));
    click(Vector2(5, 5));
    EXPECT_EQ(opt->get_selected(), 3) << "a click does the same";
}

// ---------------------------------------------------------------- tabs

class TabsTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        tabs = place<TabContainer>("Tabs", Rect2(0, 0, 200, 120));
        for (const char* name : {"GAMEPLAY", "VIDEO", "AUDIO", "GAMEPAD", "KEYBOARD"}) make<Control>(name, tabs);
        settle();
        record(tabs, "tab_changed");
    }
    Strings cycle(bool forward, int steps) {
        Strings out;
        for (int i = 0; i < steps; ++i) {
            if (forward) tabs->select_next_available();
            else tabs->select_previous_available();
            out.push_back(tabs->get_current_tab_control()->get_name());
        }
        return out;
    }
    TabContainer* tabs = nullptr;
};

TEST_F(TabsTest, CyclingSkipsHiddenAndDisabledTabsAndWraps) {
    tabs->set_tab_hidden(4, true);
    tabs->set_tab_disabled(3, true);
    EXPECT_EQ(cycle(true, 4), (Strings{"VIDEO", "AUDIO", "GAMEPLAY", "VIDEO"}));
    EXPECT_EQ(cycle(false, 3), (Strings{"GAMEPLAY", "AUDIO", "VIDEO"}));
    tabs->set_tab_disabled(3, false);
    tabs->set_current_tab(3);
    EXPECT_EQ(cycle(true, 1), Strings{"GAMEPLAY"}) << "from position 3 the hidden 4 is passed over";
    EXPECT_EQ(events.back(), "Tabs:tab_changed 0");
}

TEST_F(TabsTest, OnlyTheCurrentPageShowsAndFillsTheArea) {
    tabs->set_current_tab(2);
    settle();
    for (int i = 0; i < tabs->get_tab_count(); ++i) EXPECT_EQ(tabs->get_tab_control(i)->is_visible(), i == 2) << i;
    Rect2 page = tabs->get_tab_control(2)->get_rect();
    EXPECT_DOUBLE_EQ(page.end().y, 120 - 2) << "down to the panel's margin";
    EXPECT_GT(page.position.y, 0) << "under the row of titles";
    EXPECT_EQ(events, Strings{"Tabs:tab_changed 2"});
    tabs->set_current_tab(2);
    EXPECT_EQ(events.size(), 1u) << "selecting the current tab changes nothing";
    EXPECT_EQ(tabs->get_previous_tab(), 0);
}

TEST_F(TabsTest, FreedPagesLeaveTheCycle) {
    tabs->set_current_tab(1);
    tabs->get_tab_control(1)->free(); // VIDEO goes
    settle();
    EXPECT_EQ(tabs->get_tab_count(), 4);
    EXPECT_EQ(tabs->get_current_tab_control()->get_name(), "AUDIO");
    EXPECT_TRUE(tabs->get_current_tab_control()->is_visible());
    EXPECT_EQ(cycle(true, 4), (Strings{"GAMEPAD", "KEYBOARD", "GAMEPLAY", "AUDIO"}));
    LogCapture logs;
    tabs->set_current_tab(4);
    EXPECT_TRUE(logs.contains("no tab 4"));
}

TEST_F(TabsTest, StatesTravelWithThePage) {
    tabs->set_tab_title(0, "STATS");
    tabs->set_tab_disabled(4, true);
    tabs->move_child(tabs->get_tab_control(4), 0);
    EXPECT_TRUE(tabs->get_tab_disabled(0));
    EXPECT_EQ(tabs->get_tab_title(1), "STATS");
    EXPECT_EQ(tabs->get_tab_title(2), "VIDEO") << "untitled pages show their name";
}

// ---------------------------------------------------------------- ranges

TEST_F(WidgetsTest, RangesClampAndSnapTheirValue) {
    struct Case {
        double min, max, step, value, expected;
    };
    const Case cases[] = {
        {0, 100, 1, 150, 100}, {0, 100, 1, -5, 0},    {0, 100, 1, 41.6, 42},  {10, 120, 0, 130.5, 120},
        {10, 120, 0, 55.25, 55.25}, {0, 10, 2.5, 6, 5}, {-50, 50, 1, -60, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto* bar = place<ProgressBar>("Bar", Rect2(0, 0, 50, 8));
        bar->set_min(c.min);
        bar->set_max(c.max);
        bar->set_step(c.step);
        bar->set_value(c.value);
        EXPECT_DOUBLE_EQ(bar->get_value(), c.expected);
        bar->free();
    }
}

TEST_F(WidgetsTest, NewBoundsClampTheValueAndReportIt) {
    auto* bar = place<TextureProgress>("BatleProgressBar", Rect2(0, 0, 50, 8));
    bar->set_max(200);
    bar->set_value(150);
    EXPECT_DOUBLE_EQ(bar->get_as_ratio(), 0.75);
    record(bar, "value_changed");
    bar->set_max(120);
    EXPECT_DOUBLE_EQ(bar->get_value(), 120);
    EXPECT_EQ(events, Strings{"BatleProgressBar:value_changed 120"});
    bar->set_allow_greater(true);
    bar->set_value(300);
    EXPECT_DOUBLE_EQ(bar->get_value(), 300);
    EXPECT_DOUBLE_EQ(bar->get_as_ratio(), 1.0) << "the ratio stays within the bar";
    bar->set_min(120);
    EXPECT_DOUBLE_EQ(bar->get_as_ratio(), 0.0) << "an empty range has no ratio";
}

TEST_F(WidgetsTest, AFocusedSliderStepsWithLeftAndRightAndLetsUpAndDownMoveOn) {
    auto* column = place<VBoxContainer>("Column", Rect2(0, 0, 100, 60));
    auto* slider = make<HSlider>("HSlider", column);
    auto* below = make<Button>("Below", column);
    settle();
    slider->set_step(5);
    slider->set_value(50);
    slider->grab_focus();
    record(slider, "value_changed");
    inject_tap("ui_right");
    tap_key(KEY_LEFT);
    tap_key(KEY_LEFT);
    EXPECT_EQ(events, (Strings{"HSlider:value_changed 55", "HSlider:value_changed 50", "HSlider:value_changed 45"}));
    EXPECT_TRUE(slider->has_focus());
    inject_tap("ui_down");
    EXPECT_TRUE(below->has_focus());
}

// ---------------------------------------------------------------- text

TEST_F(WidgetsTest, ALabelShowsTheTranslationOfItsTextWhenItDraws) {
    ASSERT_EQ(TranslationServer::get().load_csv("keys,en,es\nGAMEPAD_CONNECTED,Gamepad connected,Mando conectado\n", "test"),
              Error::OK);
    auto* label = place<Label>("Notice", Rect2(0, 0, 200, 20));
    label->set_text("GAMEPAD_CONNECTED");
    EXPECT_EQ(drawn_texts(), Strings{"Gamepad connected"});
    TranslationServer::get().set_locale("es");
    EXPECT_EQ(drawn_texts(), Strings{"Mando conectado"}) << "a language change shows at the next frame";
    EXPECT_EQ(label->get_text(), "GAMEPAD_CONNECTED") << "the text itself stays the key";
    label->set_translate(false);
    EXPECT_EQ(drawn_texts(), Strings{"GAMEPAD_CONNECTED"});
}

TEST_F(WidgetsTest, ALabelShowsOnlyItsVisibleCharacters) {
    auto* label = place<Label>("Typing", Rect2(0, 0, 200, 40));
    label->set_text("ab cd\nef");
    EXPECT_EQ(label->get_total_character_count(), 6) << "spaces and line breaks have no ink";
    label->set_visible_characters(3);
    EXPECT_EQ(drawn_texts(), Strings{"ab c"});
    label->set_visible_characters(5);
    EXPECT_EQ(drawn_texts(), (Strings{"ab cd", "e"}));
    label->set_percent_visible(0.5);
    EXPECT_EQ(label->get_visible_characters(), 3);
    label->set_percent_visible(1.0);
    EXPECT_EQ(drawn_texts(), (Strings{"ab cd", "ef"}));
}

TEST_F(WidgetsTest, ALabelsColourOverrideWinsOverTheTheme) {
    auto theme = Ref<Theme>::make();
    theme->set_color("font_color", "Label", Color(0, 1, 0));
    auto* panel = place("Panel", Rect2(0, 0, 200, 40));
    panel->set_theme(theme);
    auto* themed = place<Label>("Themed", Rect2(0, 0, 100, 10), panel);
    auto* own = place<Label>("Own", Rect2(0, 20, 100, 10), panel);
    themed->set_text("x");
    own->set_text("y");
    own->set_custom_colors(Dictionary{{"font_color", "#87f0fa"}});
    auto items = drawn_text_items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->modulate, Color(0, 1, 0));
    EXPECT_EQ(items[1]->modulate, Color::html("#87f0fa"));
    EXPECT_EQ(Control().get_color("font_color", "Label"), Color(1, 1, 1)) << "the default theme, outside any";
}

TEST_F(WidgetsTest, RichTextReadsColourTagsAndKeepsThePlainText) {
    auto* rich = place<RichTextLabel>("Notice", Rect2(0, 0, 300, 40));
    rich->set_use_bbcode(true);
    rich->set_bbcode("You got [color=yellow]Ruby Key[/color]! [b]Now[/b] [lb]A[rb] [wave]x");
    EXPECT_EQ(rich->get_text(), "You got Ruby Key! Now [A] [wave]x") << "known tags go, unknown ones stay as written";
    EXPECT_EQ(rich->get_color_at(0), Color(1, 1, 1));
    EXPECT_EQ(rich->get_color_at(8), Color(1, 1, 0)) << "the R of Ruby";
    EXPECT_EQ(rich->get_color_at(16), Color(1, 1, 1)) << "back after the closing tag";
    auto items = drawn_text_items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1]->text, "Ruby Key");
    EXPECT_EQ(items[1]->modulate, Color(1, 1, 0));

    rich->set_use_bbcode(false);
    EXPECT_EQ(rich->get_text(), "You got [color=yellow]Ruby Key[/color]! [b]Now[/b] [lb]A[rb] [wave]x");
}

TEST_F(WidgetsTest, RichTextColoursByHexAndNestsThem) {
    auto* rich = place<RichTextLabel>("Rich", Rect2(0, 0, 300, 40));
    rich->set_use_bbcode(true);
    rich->set_bbcode("a[color=#ff0000]b[color=#0000ff]c[/color]d[/color]e");
    EXPECT_EQ(rich->get_text(), "abcde");
    const Color expected[] = {Color(1, 1, 1), Color(1, 0, 0), Color(0, 0, 1), Color(1, 0, 0), Color(1, 1, 1)};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(rich->get_color_at(i), expected[i]) << i;
}

// ---------------------------------------------------------------- typing

TEST_F(WidgetsTest, ALineEditTakesTypingUpToItsLength) {
    auto* name = place<LineEdit>("Name", Rect2(0, 0, 100, 14));
    name->set_max_length(5);
    name->grab_focus();
    record(name, "text_changed");
    record(name, "text_change_rejected");
    record(name, "text_entered");
    type("Ann");
    tap_key(KEY_BACKSPACE);
    type("ette!");
    tap_key(KEY_ENTER);
    EXPECT_EQ(name->get_text(), "Anett");
    EXPECT_EQ(events, (Strings{"Name:text_changed A", "Name:text_changed An", "Name:text_changed Ann",
                               "Name:text_changed An", "Name:text_changed Ane", "Name:text_changed Anet",
                               "Name:text_changed Anett", "Name:text_change_rejected", "Name:text_change_rejected",
                               "Name:text_entered Anett"}));
    events.clear();
    name->set_text("Rita");
    EXPECT_EQ(events, Strings{}) << "code setting the text is not the player typing";
}

TEST_F(WidgetsTest, ALineEditMovesItsCaretAndLetsFocusKeysThrough) {
    auto* column = place<VBoxContainer>("Column", Rect2(0, 0, 100, 60));
    auto* field = make<LineEdit>("Field", column);
    auto* next = make<Button>("Next", column);
    settle();
    field->set_text("held");
    field->grab_focus();
    tap_key(KEY_HOME);
    tap_key(KEY_RIGHT);
    type("x");
    EXPECT_EQ(field->get_text(), "hxeld");
    tap_key(KEY_DOWN);
    EXPECT_TRUE(next->has_focus()) << "arrows across lines are not the field's";
}

TEST_F(WidgetsTest, ATextEditTakesLinesAndReportsEachChange) {
    auto* notes = place<TextEdit>("Notes", Rect2(0, 0, 100, 40));
    notes->grab_focus();
    record(notes, "text_changed");
    type("ab");
    tap_key(KEY_ENTER);
    type("c");
    tap_key(KEY_LEFT);
    tap_key(KEY_BACKSPACE); // joins the lines again
    EXPECT_EQ(notes->get_text(), "abc");
    EXPECT_EQ(events.size(), 5u);
    notes->set_readonly(true);
    type("z");
    EXPECT_EQ(notes->get_text(), "abc");
}

TEST_F(WidgetsTest, ACheckBoxTogglesOnAccept) {
    auto* box = place<CheckBox>("ChkKey", Rect2(0, 0, 60, 10));
    box->grab_focus();
    record(box, "toggled");
    inject_tap("ui_accept");
    inject_tap("ui_accept");
    EXPECT_EQ(events, (Strings{"ChkKey:toggled True", "ChkKey:toggled False"}));
}

TEST_F(WidgetsTest, AWrappedLabelBreaksAtItsWidthAndGrowsDownward) {
    if (!is_font_available()) GTEST_SKIP() << "no font to measure with";
    auto* label = place<Label>("Desc", Rect2(0, 0, 60, 10));
    label->set_text("a long description that cannot fit on one line");
    EXPECT_EQ(label->get_line_count(), 1);
    label->set_autowrap(true);
    EXPECT_GT(label->get_line_count(), 2);
    for (const std::string& line : drawn_texts()) EXPECT_LE(label->get_font("font")->get_string_width(line), 60) << line;
    EXPECT_EQ(label->get_size().y, label->get_combined_minimum_size().y);
    EXPECT_GT(label->get_size().y, 10);
}

// ---------------------------------------------------------------- scrolling and pop-ups

class ScrollTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        scroll = place<ScrollContainer>("Scroll", Rect2(0, 0, 100, 50));
        list = make<VBoxContainer>("List", scroll);
        list->set_h_size_flags(Control::SIZE_EXPAND_FILL);
        list->add_constant_override("separation", 0);
        for (int i = 0; i < 10; ++i) {
            auto* row = make<Button>("Row", list);
            row->set_custom_minimum_size(Vector2(0, 20));
            rows.push_back(row);
        }
        settle();
    }
    ScrollContainer* scroll = nullptr;
    VBoxContainer* list = nullptr;
    std::vector<Button*> rows;
};

TEST_F(ScrollTest, TheBarKnowsTheContentAndTheView) {
    VScrollBar* bar = scroll->get_v_scrollbar();
    EXPECT_DOUBLE_EQ(bar->get_max(), 200);
    EXPECT_DOUBLE_EQ(bar->get_page(), 50);
    EXPECT_TRUE(bar->is_visible());
    EXPECT_FALSE(scroll->get_h_scrollbar()->is_visible());
    EXPECT_EQ(list->get_size().x, 100 - scroll->get_v_scrollbar()->get_combined_minimum_size().x) << "the bar keeps its strip";
    scroll->set_v_scroll(500);
    EXPECT_EQ(scroll->get_v_scroll(), 150) << "the end is the content less the view";
    settle();
    EXPECT_EQ(list->get_position().y, -150);
}

TEST_F(ScrollTest, EnsureVisibleScrollsJustEnough) {
    scroll->ensure_control_visible(rows[4]); // 80 .. 100
    EXPECT_EQ(scroll->get_v_scroll(), 50);
    EXPECT_EQ(rows[4]->get_global_position().y, 30) << "moved at once";
    scroll->ensure_control_visible(rows[3]); // in view already
    EXPECT_EQ(scroll->get_v_scroll(), 50);
    scroll->ensure_control_visible(rows[1]);
    EXPECT_EQ(scroll->get_v_scroll(), 20);
}

TEST_F(ScrollTest, FollowFocusBringsTheFocusedRowIntoViewAtTheFrameEnd) {
    scroll->set_follow_focus(true);
    rows[0]->grab_focus();
    for (int i = 0; i < 6; ++i) inject_tap("ui_down");
    EXPECT_TRUE(rows[6]->has_focus());
    EXPECT_EQ(scroll->get_v_scroll(), 0) << "waits for the frame's layouts";
    settle();
    EXPECT_EQ(scroll->get_v_scroll(), 90);
}

// What the view cuts away is not drawn, so it takes no clicks: the pointer reaches what lies
// under it instead.
TEST_F(ScrollTest, RowsCutAwayByTheViewTakeNoClicks) {
    auto* under = place<Button>("Under", Rect2(0, 50, 100, 30));
    root()->move_child(under, 0); // drawn first: before cuts, a hidden row took its clicks
    for (Button* b : {rows[2], rows[3], under}) record(b, "pressed");
    click(Vector2(20, 45)); // the part of row 2 in the view
    click(Vector2(20, 65)); // row 3, below the view
    const std::string row2 = rows[2]->get_name().str();
    EXPECT_EQ(events, (std::vector<std::string>{row2 + ":pressed", "Under:pressed"}));
}

TEST_F(ScrollTest, TheWheelScrollsThroughRowsThatPassThePointerOn) {
    for (Button* r : rows) r->set_mouse_filter(Control::MOUSE_FILTER_PASS);
    click(Vector2(20, 10), MOUSE_BUTTON_WHEEL_DOWN);
    EXPECT_EQ(scroll->get_v_scroll(), int(ScrollContainer::WHEEL_STEP));
}

TEST_F(WidgetsTest, APopupClosesOnAClickOutsideUnlessExclusive) {
    auto* popup = make<PopupPanel>("PopupAboutFanmadeTranslation", root());
    auto* close = make<Button>("BtnClose", popup);
    close->set_custom_minimum_size(Vector2(20, 10));
    record(popup, "popup_hide");
    EXPECT_FALSE(popup->is_visible()) << "pop-ups start hidden";
    popup->popup_centered(Vector2(60, 40));
    EXPECT_TRUE(popup->is_visible());
    EXPECT_EQ(popup->get_position(), Vector2(140, 76));
    click(Vector2(150, 80)); // inside
    EXPECT_TRUE(popup->is_visible());
    popup->set_exclusive(true);
    click(Vector2(5, 5));
    EXPECT_TRUE(popup->is_visible());
    popup->set_exclusive(false);
    click(Vector2(5, 5));
    EXPECT_FALSE(popup->is_visible());
    EXPECT_EQ(events, Strings{"PopupAboutFanmadeTranslation:popup_hide"});
    popup->popup();
    popup->hide();
    EXPECT_EQ(events.size(), 2u) << "every hiding says so";
}

TEST_F(WidgetsTest, AToggleButtonForcedDownEachFrameTogglesOnce) {
    auto* btn = place<Button>("BtnEquipType1", Rect2(0, 0, 30, 12));
    btn->set_toggle_mode(true);
    record(btn, "toggled");
    for (int i = 0; i < 3; ++i) btn->set_pressed(true);
    EXPECT_EQ(events, Strings{"BtnEquipType1:toggled True"});
    EXPECT_TRUE(btn->is_pressed());
    click(Vector2(5, 5));
    EXPECT_FALSE(btn->is_pressed());
}

} // namespace
} // namespace eng
