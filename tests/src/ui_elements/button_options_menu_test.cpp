// The option-value button: left and right change its value, it writes its setting itself once
// the screen has settled, and it follows changes made elsewhere without writing them back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/input/keys.hpp"
#include "engine/ui/label.hpp"
#include "src/ui_elements/button_options_menu.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

using Strings = std::vector<std::string>;

// Works on real option buttons from their scene. start() returns once the settings file has been
// checked, so config already holds its values when a test binds a button.
class ButtonOptionsMenuTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
    }
    // A button as a screen holds it: bound to `section`/`key` (or not), list mode with values.
    ButtonOptionsMenu* button(const char* bound_section, const char* bound_key, Strings values = {}, Strings captions = {}) {
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("src/ui_elements/button_options_menu");
        auto* b = scene ? dynamic_cast<ButtonOptionsMenu*>(scene->instance()) : nullptr;
        if (!b) {
            // ASSERT macros need a function returning void, so this helper records the failure and
            // hands back null.
            ADD_FAILURE() << "no option button scene";
            return nullptr;
        }
        // Binding and entries go in before add_child: tests read the label straight after this
        // call, with no frame stepped in between, so the button must find them when it enters the
        // tree.
        b->section = bound_section;
        b->key = bound_key;
        for (const std::string& v : values) b->items_values.push_back(v);
        for (const std::string& t : captions) b->items_text.push_back(t);
        root()->add_child(b);
        record(b, "value_changed");
        return b;
    }
    // Past the start-up guard.
    void settle_guard() { tree->step_seconds(1.0); }
    void press(uint32_t key) {
        tap_key(key);
        settle();
    }
    static std::string shown(ButtonOptionsMenu* b) { return b->get_node_as<eng::Label>("LblVal")->get_text(); }
};

// From entry 0 of three, left wraps to 2 and shows FILTER_CRT; the first right wraps back to 0 and
// the second reaches 1, FILTER_GRAIN. The label shows the caption while the signal carries the
// value, such as crt_simple.
TEST_F(ButtonOptionsMenuTest, ListWrapsBothWaysAndEmitsTheEntry) {
    ButtonOptionsMenu* b = button("", "", {"none", "filmgrain", "crt_simple"}, {"FILTER_NONE", "FILTER_GRAIN", "FILTER_CRT"});
    b->grab_focus();
    settle_guard();
    press(eng::KEY_LEFT);
    EXPECT_EQ(shown(b), "FILTER_CRT");
    press(eng::KEY_RIGHT);
    press(eng::KEY_RIGHT);
    EXPECT_EQ(shown(b), "FILTER_GRAIN");
    EXPECT_EQ(events, (Strings{"ButtonOptionsMenu:value_changed ButtonOptionsMenu False crt_simple  ", "ButtonOptionsMenu:value_changed ButtonOptionsMenu False none  ",
                               "ButtonOptionsMenu:value_changed ButtonOptionsMenu False filmgrain  "}));
    EXPECT_EQ(sounds("ui_changed_value"), 3u);
    // Without the focus it ignores the arrows.
    b->release_focus();
    press(eng::KEY_LEFT);
    EXPECT_EQ(events.size(), 3u);
}

// With no entries the button is a boolean that starts at NO, and either arrow flips it: right
// gives True, left False, left True again, hence YES at the end.
TEST_F(ButtonOptionsMenuTest, AnUnboundBooleanFlipsAndEmitsButWritesNothing) {
    ButtonOptionsMenu* b = button("", "");
    b->grab_focus();
    settle_guard();
    count_writes();
    press(eng::KEY_RIGHT);
    press(eng::KEY_LEFT);
    press(eng::KEY_LEFT);
    EXPECT_EQ(events, (Strings{"ButtonOptionsMenu:value_changed ButtonOptionsMenu True True  ", "ButtonOptionsMenu:value_changed ButtonOptionsMenu True False  ",
                               "ButtonOptionsMenu:value_changed ButtonOptionsMenu True True  "}));
    EXPECT_EQ(shown(b), "YES");
    EXPECT_TRUE(writes.empty());
}

// Stored numbers and the texts of the entries meet as numbers: 30 is "30", 0.5 is "0.50".
TEST_F(ButtonOptionsMenuTest, TheStoredValuePicksItsEntryAsANumber) {
    struct Case {
        const char* section;
        const char* key;
        eng::Value stored;
        Strings values;
        int index;
    };
    // Comparing as text would miss the second and third rows: 0.5 is not spelled 0.50, nor 2
    // spelled 2.0.
    const Case cases[] = {
        {"video", "fps", 30, {"60", "30", "0"}, 1},
        {"gameplay", "minimap_opacity", 0.5, {"0.25", "0.50", "1"}, 1},
        {"video", "window_resolution", 2, {"-1", "1", "2.0"}, 2},
        {"video", "filter", "crt_curved", {"none", "crt_curved"}, 1},
        {"video", "filter", "filmgrain", {"none", "crt_curved"}, 0}, // no match: the current entry stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(eng::cat(c.key, " ", c.stored));
        config->set_value(c.section, c.key, c.stored);
        ButtonOptionsMenu* b = button(c.section, c.key, c.values);
        EXPECT_EQ(b->item_idx, c.index);
        EXPECT_EQ(shown(b), c.values[size_t(c.index)]) << "a value without a caption shows as it is";
        EXPECT_TRUE(events.empty()) << "showing the stored value tells no one";
        // queue_free only marks the button; settling lets it go before the next set_value. The
        // last two rows share video/filter, so a leftover button would still be bound to the value
        // being changed.
        b->queue_free();
        settle();
    }
}

// The guarded press turns the button to NO while the setting stays true, so the two disagree. Past
// the guard the next presses go to YES and then NO, which makes two writes and leaves false
// stored; the end of the guard itself writes nothing.
TEST_F(ButtonOptionsMenuTest, ChangesDuringTheStartUpGuardAreNotWritten) {
    ButtonOptionsMenu* b = button("gameplay", "camera_shake");
    EXPECT_EQ(shown(b), "YES");
    b->grab_focus();
    settle();
    count_writes();
    press(eng::KEY_RIGHT);
    EXPECT_EQ(events.size(), 1u) << "reported";
    EXPECT_TRUE(writes.empty()) << "but not written while guarded";
    EXPECT_EQ(config->get_value("gameplay", "camera_shake"), eng::Value(true));
    settle_guard();
    press(eng::KEY_RIGHT);
    press(eng::KEY_RIGHT);
    EXPECT_EQ(writes, (Strings{"gameplay/camera_shake", "gameplay/camera_shake"}));
    EXPECT_EQ(config->get_value("gameplay", "camera_shake"), eng::Value(false));
    EXPECT_FALSE(config->camera_shake);
    EXPECT_EQ(shown(b), "NO");
}

TEST_F(ButtonOptionsMenuTest, AListButtonWritesItsEntryAsANumber) {
    ButtonOptionsMenu* b = button("video", "fps", {"30", "60", "120"});
    b->grab_focus();
    settle_guard();
    press(eng::KEY_RIGHT);
    // strict_equal looks at the type too: the entry is the text 120, but the integer 120 has to be
    // stored. One step right gets there because the button starts on 60.
    EXPECT_TRUE(config->get_value("video", "fps").strict_equal(eng::Value(int64_t(120))));
}

// A reset made elsewhere shows on every bound button at once, and none writes it again.
TEST_F(ButtonOptionsMenuTest, FollowsChangesMadeElsewhereWithoutWritingThem) {
    ButtonOptionsMenu* shake = button("gameplay", "camera_shake");
    ButtonOptionsMenu* fps = button("video", "fps", {"30", "60"});
    ButtonOptionsMenu* unbound = button("", "", {"a", "b"});
    // The guard must be over first; otherwise missing writes could be the guard's doing and would
    // not show that following a change leaves the setting alone.
    settle_guard();
    count_writes();
    config->set_value("gameplay", "camera_shake", false);
    config->set_value("video", "fps", "30");
    EXPECT_EQ(writes, (Strings{"gameplay/camera_shake", "video/fps"})) << "one write each: the buttons' own";
    EXPECT_EQ(shown(shake), "NO");
    EXPECT_EQ(shown(fps), "30");
    EXPECT_EQ(unbound->item_idx, 0);
    EXPECT_TRUE(events.empty());
}

TEST_F(ButtonOptionsMenuTest, ATextWhereAFlagBelongsKeepsTheButtonsValue) {
    config->set_value("gameplay", "show_minimap", "maybe");
    // Capture starts after the bad value is stored, so the logged line has to come from the button
    // reading it.
    eng::LogCapture log;
    ButtonOptionsMenu* b = button("gameplay", "show_minimap");
    EXPECT_EQ(shown(b), "NO") << "its own default";
    EXPECT_TRUE(log.contains("config: gameplay/show_minimap"));
}

TEST_F(ButtonOptionsMenuTest, ArrowsShowWithTheFocusAndHintAPress) {
    ButtonOptionsMenu* b = button("", "", {"a", "b"});
    auto* arrow_l = b->get_node_as<eng::CanvasItem>("ArrowL");
    auto* icon_r = b->get_node_as<eng::Control>("ArrowR/IconMovible");
    EXPECT_EQ(arrow_l->get_modulate().a, 0.0);
    b->grab_focus();
    // Checked with no frame stepped: focus switches the arrow's alpha at once, here and on
    // release.
    EXPECT_EQ(arrow_l->get_modulate().a, 1.0);
    press(eng::KEY_RIGHT);
    // A quarter of a second in, the icon is caught growing and fading; half a second later it
    // rests at scale 1.05 and alpha 0.
    tree->step_seconds(0.25);
    EXPECT_GT(icon_r->get_scale().x, 1.0);
    EXPECT_LT(icon_r->get_modulate().a, 1.0);
    tree->step_seconds(0.5);
    EXPECT_DOUBLE_EQ(icon_r->get_scale().x, 1.05);
    EXPECT_DOUBLE_EQ(icon_r->get_modulate().a, 0.0);
    b->release_focus();
    EXPECT_EQ(arrow_l->get_modulate().a, 0.0);
}

} // namespace
} // namespace qv
