/*
 * Follows a photographic plate from its use in the inventory to the photographs that drop five
 * seconds later. The fixture stands a heroine on a movable node in a world with the real
 * interface, and birds are placed relative to the centre of its view. expose() spends a plate and
 * brings up the overlay; the tests then step time, move her or a bird, and read the outcome from
 * the plate count, the overlay group and the photographs left in the scenario.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text/format_text.hpp"
#include "engine/ui/label.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/bird.hpp"
#include "src/game_objects/drop_items/item_inventory.hpp"
#include "src/ui/game_interface.hpp"
#include "src/ui/item_effects.hpp"
#include "src/ui_elements/daguerrotype_overlay.hpp"
#include "tests/src/ui/interface_fixture.hpp"

namespace qv::test {
namespace {

using I = GVar::INVENTORY_ITEM;

// A plate used from the inventory, with the real interface and birds around the view's centre.
class PhotographTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The interface that WorldTest made is replaced; clearing the pointer keeps later code
        // from using the freed one.
        ui->free();
        ui = nullptr;
        gi = add_bare_interface(room);
        // A parent of its own lets a test carry her along without touching her own position, as a
        // moving platform would.
        stand = new eng::Node2D();
        stand->set_name("Stand");
        scenario->add_child(stand);
        her = new FakeHeroine();
        her->set_position({40, 150});
        stand->add_child(her);
        vars->Player = her;
        tree.step_seconds(1);
        data().set("player_key_objects", eng::Array{int64_t(GVar::KEYS_OBJECTS::DAGUERROTYPE)});
        ItemEffects::set_count(plate(), 3);
        centre = gi->get_center_visible();
    }
    static int64_t plate() { return int64_t(I::DAGERROPLATE); }
    Bird* bird(const std::string& id, eng::Vector2 at) {
        return place<Bird>("src/game_objects/bird", at, [&](Bird& b) { b.identifier = id; });
    }
    bool expose() {
        const bool used = ItemEffects::use_from_inventory(plate(), gi);
        // Tests look for the overlay right after this call, so it gets two frames to appear.
        tree.step_frames(2);
        return used;
    }
    std::vector<int64_t> photos() {
        std::vector<int64_t> out;
        for (eng::Node* c : scenario->get_children())
            if (auto* p = dynamic_cast<ItemInventory*>(c); p && !p->is_queued_for_deletion()) out.push_back(p->item);
        // Sorted, so the comparisons do not depend on the order in which photographs were dropped.
        std::sort(out.begin(), out.end());
        return out;
    }
    size_t overlays() { return tree.get_node_count_in_group(DaguerrotypeOverlay::GROUP); }

    GameInterface* gi = nullptr;
    eng::Node2D* stand = nullptr;
    FakeHeroine* her = nullptr;
    eng::Vector2 centre;
};

TEST_F(PhotographTest, AnyMoveSpoilsTheExposureAndGivesThePlateBack) {
    // Half a unit is enough to spoil it. In the second row her local position does not change,
    // only her global one.
    const std::vector<std::pair<const char*, std::function<void()>>> moves = {
        {"a step", [this] { her->set_position(her->get_position() + eng::Vector2(0.5, 0)); }},
        {"a moving platform", [this] { stand->set_position(stand->get_position() + eng::Vector2(0, 1)); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        eng::LogCapture log;
        const size_t wrong = played("ui_incorrect");
        ASSERT_TRUE(expose());
        EXPECT_EQ(ItemEffects::count_of(plate()), 2);
        EXPECT_EQ(overlays(), 1u);
        tree.step_seconds(2);
        move();
        tree.step_frames(2);
        EXPECT_EQ(overlays(), 0u);
        EXPECT_EQ(ItemEffects::count_of(plate()), 3);
        EXPECT_EQ(played("ui_incorrect"), wrong + 1);
        EXPECT_EQ(notices(log), std::vector<std::string>{eng::tr("CAPTUREIMGCANCELED")});
        // 2 s before the move and 4 s here go past the 5 s exposure, so a photograph still on its
        // way would have appeared.
        tree.step_seconds(4);
        EXPECT_TRUE(photos().empty());
    }
}

TEST_F(PhotographTest, AnEmptyFrameGivesAPlainPhotographAndTheBirdsStay) {
    Bird* far = bird("quetzal", centre + eng::Vector2(150, 0));
    ASSERT_TRUE(expose());
    // 4.9 s and then 0.2 s close in on the end from both sides: the overlay is still there before
    // 5 s and gone after.
    tree.step_seconds(4.9);
    EXPECT_EQ(overlays(), 1u);
    tree.step_seconds(0.2);
    tree.step_frames(2);
    EXPECT_EQ(overlays(), 0u);
    EXPECT_EQ(photos(), std::vector<int64_t>{int64_t(I::FOTOGRAPHY)});
    EXPECT_EQ(ItemEffects::count_of(plate()), 2);
    EXPECT_EQ(far->get_position(), centre + eng::Vector2(150, 0));
}

TEST_F(PhotographTest, EachBirdInTheFrameGivesItsPhotograph) {
    bird("quetzal", centre + eng::Vector2(-30, 0));
    bird("quetzal", centre + eng::Vector2(30, 10));
    bird("yiguiro", centre + eng::Vector2(0, -40));
    ASSERT_TRUE(expose());
    tree.step_seconds(5.2);
    // Two quetzals give two FOTOGRAPHY_B and the yiguiro one FOTOGRAPHY_E: a second bird of a kind
    // counts again, and no plain photograph is added.
    EXPECT_EQ(photos(), (std::vector<int64_t>{int64_t(I::FOTOGRAPHY_B), int64_t(I::FOTOGRAPHY_B), int64_t(I::FOTOGRAPHY_E)}));
    for (eng::Node* p : scenario->get_children())
        if (auto* photo = dynamic_cast<ItemInventory*>(p)) {
            EXPECT_EQ(photo->get_global_position().x, her->get_global_position().x) << "dropped where she stands";
        }
}

TEST_F(PhotographTest, ABirdThatLeavesTheFrameIsNotTaken) {
    Bird* passer = bird("torogoz", centre);
    ASSERT_TRUE(expose());
    tree.step_seconds(1);
    // It was in the frame for the first second and is gone when the exposure ends: having been
    // there is not enough, and the result is the plain photograph.
    passer->set_position(centre + eng::Vector2(200, 0));
    tree.step_seconds(4.2);
    EXPECT_EQ(photos(), std::vector<int64_t>{int64_t(I::FOTOGRAPHY)});
}

TEST_F(PhotographTest, ThePauseMenuIsRefusedDuringTheExposure) {
    ASSERT_TRUE(expose());
    const size_t wrong = played("ui_incorrect");
    gi->pause_game(0);
    EXPECT_EQ(played("ui_incorrect"), wrong + 1);
    EXPECT_FALSE(tree.is_paused());
}

TEST_F(PhotographTest, TheCountdownShowsTheSecondsLeft) {
    ASSERT_TRUE(expose());
    auto* overlay = dynamic_cast<DaguerrotypeOverlay*>(tree.get_nodes_in_group(DaguerrotypeOverlay::GROUP).front());
    ASSERT_TRUE(overlay);
    // With the two frames of expose(), a little under 2.5 s are left; 3 means the count is rounded
    // up, since rounding to the nearest would show 2.
    tree.step_seconds(2.5);
    auto* label = overlay->get_node_as<eng::Label>("Label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->get_text(), eng::format_text(eng::tr("EXPOSETIME"), {int64_t(3)}));
}

} // namespace
} // namespace qv::test
