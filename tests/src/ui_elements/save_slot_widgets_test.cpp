// The save-slot screen's widgets: the difficulty picture's table, and the spin box that wraps
// both ways and listens only when it should.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/log.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/label.hpp"
#include "src/ui_elements/custom_spin_box.hpp"
#include "src/ui_elements/difficulty_frame.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

class SaveSlotWidgetsTest : public test::FrontEndTest {
protected:
    // Makes a widget from its scene and adds it to the root, which then owns it. A node gets ready
    // when it enters the tree, so values it reads at that moment must be set in before_ready,
    // which runs between instancing and add_child.
    template <class T>
    T* make_widget(const char* scene, const std::function<void(T*)>& before_ready = {}) {
        eng::Ref<eng::PackedScene> s = eng::ResourceLoader::load_scene(scene);
        auto* w = dynamic_cast<T*>(s->instance());
        if (before_ready) before_ready(w);
        root()->add_child(w);
        settle();
        return w;
    }
};

TEST_F(SaveSlotWidgetsTest, EachDifficultyHasItsBackgroundHeroineAndBorder) {
    start();
    struct Case {
        int64_t diff;
        int background;
        const char* shown;
        int border;
    };
    // The background frame is 4 plus the difficulty and the border frame is the difficulty itself:
    // difficulty 1 gives background 5, border 1 and Char2.
    const Case cases[] = {{0, 4, "Char1", 0}, {1, 5, "Char2", 1}, {2, 6, "Char3", 2}};
    auto* picture = make_widget<DifficultyFrame>("src/ui_elements/difficulty_frame");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.diff);
        picture->set_diff(c.diff);
        EXPECT_EQ(picture->get_node_as<eng::Sprite>("BG")->get_frame(), c.background);
        EXPECT_EQ(picture->get_node_as<eng::Sprite>("Frame")->get_frame(), c.border);
        for (const char* who : {"Char1", "Char2", "Char3"})
            EXPECT_EQ(picture->get_node_as<eng::CanvasItem>(who)->is_visible(), std::string(who) == c.shown) << who;
    }
    eng::LogCapture log;
    picture->set_diff(7);
    // A value outside the table is refused and logged, and the picture keeps the 2 from the last
    // row.
    EXPECT_EQ(picture->get_diff(), 2);
    EXPECT_TRUE(log.contains("no difficulty 7"));
}

TEST_F(SaveSlotWidgetsTest, TheSpinBoxWrapsAndListensOnlyWhenItShould) {
    start();
    Audio::singleton()->load_bank(R"({"sfx": ["ui_changed_value"], "music": [], "voice": []})");
    // The limits have to be there before the box is ready, since it takes its minimum as the first
    // value. A range of three is small enough to wrap with a single step.
    auto* spin = make_widget<CustomSpinBox>("src/ui_elements/custom_spin_box", [](CustomSpinBox* s) {
        s->min_value = 1;
        s->max_value = 3;
    });
    // Recording begins once the box is ready, so the events compared below come from the steps
    // alone.
    record(spin, "value_changed");
    auto* shown = spin->get_node_as<eng::Label>("Label2");
    EXPECT_EQ(spin->get_current_value(), 1) << "it starts at its minimum";
    EXPECT_EQ(shown->get_text(), "1");
    inject_tap("ui_right");
    settle();
    EXPECT_EQ(spin->get_current_value(), 1) << "without the focus it does not listen";
    spin->grab_focus();
    settle();
    EXPECT_TRUE(spin->get_node_as<eng::CanvasItem>("LblFocusInd")->is_visible());
    inject_tap("ui_left");
    settle();
    // One step left from the minimum 1 wraps to the maximum 3, and the step right after it wraps
    // back to 1.
    EXPECT_EQ(spin->get_current_value(), 3);
    EXPECT_TRUE(spin->has_focus()) << "left and right stay with the value";
    inject_tap("ui_right");
    settle();
    EXPECT_EQ(spin->get_current_value(), 1);
    // Emitting the signal stands for a click, so the button's way to the value is tested without a
    // pointer position.
    spin->get_node_as<eng::BaseButton>("BtnUp")->emit_signal("pressed");
    EXPECT_EQ(shown->get_text(), "2");
    // Three changes and no more: left to 3, right to 1, button to 2. The tap made without the
    // focus left no event.
    EXPECT_EQ(events, (std::vector<std::string>{"CustomSpinBox:value_changed 3", "CustomSpinBox:value_changed 1",
                                                "CustomSpinBox:value_changed 2"}));
    EXPECT_EQ(sounds("ui_changed_value"), 3u);
    // The box still has the focus here, so it is the flag alone that stops the tap, and the value
    // stays 2.
    spin->active = false;
    inject_tap("ui_right");
    settle();
    EXPECT_EQ(spin->get_current_value(), 2);
    spin->active = true;
    spin->set_focus_required(false);
    spin->release_focus();
    inject_tap("ui_right");
    settle();
    EXPECT_EQ(spin->get_current_value(), 3) << "a spin box that needs no focus listens anyway";
    // Disabling the box has to reach both of its buttons, as they are nodes of their own that
    // could otherwise still be pressed.
    spin->set_disabled(true);
    EXPECT_TRUE(spin->get_node_as<eng::BaseButton>("BtnDown")->is_disabled());
    EXPECT_TRUE(spin->get_node_as<eng::BaseButton>("BtnUp")->is_disabled());
}

} // namespace
} // namespace qv
