// The carousel: a ring of items, one shown at a time, that the player turns with left and right
// only while it is active and that reports where it stands.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/keys.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/ui/carousel.hpp"
#include "engine/ui/texture_rect.hpp"
#include "tests/support/ui_fixture.hpp"

namespace eng {
namespace {

class CarouselTest : public UiFixture {
protected:
    // A carousel of `count` pictures named P0, P1, ...
    Carousel* ring(int count) {
        auto* c = place<Carousel>("Carousel", Rect2(100, 50, 64, 64));
        for (int i = 0; i < count; ++i) place<TextureRect>(("P" + std::to_string(i)).c_str(), Rect2(0, 0, 64, 64), c);
        record(c, "focused_to");
        settle();
        return c;
    }
    // Which items are shown, as their indexes.
    static std::vector<int> shown(const Carousel* c) {
        std::vector<int> out;
        for (int i = 0; i < c->get_item_count(); ++i)
            if (c->get_item(i)->is_visible()) out.push_back(i);
        return out;
    }
    void press(uint32_t key) {
        tap_key(key);
        settle();
    }
};

TEST_F(CarouselTest, TurnsBothWaysAroundTheRingWhileActive) {
    Carousel* c = ring(3);
    c->set_active(true);
    EXPECT_EQ(events, (std::vector<std::string>{"Carousel:focused_to 0"})) << "activation reports where it stands";
    events.clear();
    struct Step {
        uint32_t key;
        int index;
    };
    const Step steps[] = {{KEY_LEFT, 2}, {KEY_LEFT, 1}, {KEY_RIGHT, 2}, {KEY_RIGHT, 0}, {KEY_RIGHT, 1}};
    for (const Step& s : steps) {
        press(s.key);
        EXPECT_EQ(c->get_selected_index(), s.index);
        EXPECT_EQ(shown(c), (std::vector<int>{s.index})) << "one item at a time";
    }
    EXPECT_EQ(events, (std::vector<std::string>{"Carousel:focused_to 2", "Carousel:focused_to 1", "Carousel:focused_to 2",
                                                "Carousel:focused_to 0", "Carousel:focused_to 1"}));
}

TEST_F(CarouselTest, StandsStillWhileInactiveButCodeStillTurnsIt) {
    Carousel* c = ring(3);
    press(KEY_RIGHT);
    EXPECT_EQ(c->get_selected_index(), 0);
    c->set_active(true);
    c->set_active(false);
    press(KEY_RIGHT);
    EXPECT_EQ(c->get_selected_index(), 0);
    // An on-screen arrow turns it whatever the input.
    c->previous();
    EXPECT_EQ(c->get_selected_index(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"Carousel:focused_to 0", "Carousel:focused_to 2"}));
}

// An on-screen button presses and releases the action at once: that is one step, not none.
TEST_F(CarouselTest, AnInjectedTapStepsOnce) {
    Carousel* c = ring(4);
    c->set_active(true);
    inject_tap("ui_right");
    settle();
    settle();
    EXPECT_EQ(c->get_selected_index(), 1);
}

TEST_F(CarouselTest, ItemsAddedOrRemovedLaterKeepTheRingWhole) {
    auto* c = place<Carousel>("Carousel", Rect2(0, 0, 64, 64));
    c->set_selected_index(1); // set before the items exist, as a scene file does
    c->set_active(true);
    record(c, "focused_to");
    for (int i = 0; i < 3; ++i) make<Node2D>(("Item" + std::to_string(i)).c_str(), c);
    settle();
    EXPECT_EQ(c->get_item(3), nullptr);
    EXPECT_EQ(c->get_item(-1), nullptr);
    ASSERT_EQ(c->get_item_count(), 3);
    c->set_selected_index(1);
    EXPECT_EQ(c->get_selected_item()->get_name(), StringName("Item1"));
    EXPECT_EQ(shown(c), (std::vector<int>{1}));
    // The shown item goes: the one after it takes its place.
    c->get_item(1)->free();
    EXPECT_EQ(c->get_item_count(), 2);
    EXPECT_EQ(c->get_selected_item()->get_name(), StringName("Item2"));
    EXPECT_EQ(shown(c), (std::vector<int>{1}));
    // The last one goes: the ring closes back on the first.
    c->get_item(1)->free();
    EXPECT_EQ(c->get_selected_index(), 0);
    EXPECT_EQ(shown(c), (std::vector<int>{0}));
    press(KEY_RIGHT);
    EXPECT_EQ(c->get_selected_index(), 0) << "a ring of one stays where it is";
    c->get_item(0)->free();
    press(KEY_RIGHT);
    EXPECT_EQ(c->get_selected_item(), nullptr);
}

} // namespace
} // namespace eng
