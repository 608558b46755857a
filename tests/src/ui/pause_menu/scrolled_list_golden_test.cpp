// The EQUIP page with more accessories than its list box holds, scrolled down to the worn one:
// the entries that scrolled away are cut at the box's edges, and golden/equip_page_scrolled.png
// shows it. tools/update_golden.sh rewrites the reference after a deliberate change.

#include <gtest/gtest.h>

#include <filesystem>

#include "src/ui/pause_menu/equip_page.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/src/ui/pause_menu/pause_page_fixture.hpp"

namespace qv::test {
namespace {

using E = GVar::EQUIPMENT;

class ScrolledListGolden : public PausePageTest {
protected:
    // The page's frame with these pieces owned and the last one worn.
    eng::Ref<eng::Image> draw(std::initializer_list<GVar::EQUIPMENT> pieces, int64_t worn) {
        own(pieces);
        set_list("player_equip_0", {worn, worn, worn, worn});
        auto* page = open<EquipPage>("src/ui/pause_menu/equip_page");
        page->update_equip_buttons(0);
        view()->set_render_disabled(false);
        tree->step_frames(3);
        eng::Ref<eng::Image> frame = view()->get_texture_image();
        page->get_parent()->remove_child(page);
        page->queue_free();
        settle();
        return frame;
    }
};

TEST_F(ScrolledListGolden, AListLongerThanItsBoxDrawsNothingOutsideIt) {
    const auto long_list = {E::SACUANJOCHE, E::SORCERER_RING, E::CHEAP_NECKLACE, E::PIRATESCARF, E::DRACO_RING,
                            E::BRACELETNONEG, E::DEXTRGLOVES, E::GOLDENRING, E::LUCKCHARM, E::RISKRING};
    const eng::Ref<eng::Image> scrolled = draw(long_list, int64_t(E::RISKRING));
    eng::expect_golden(*scrolled, "equip_page_scrolled", {2, 40},
                       std::filesystem::path(QV_SOURCE_DIR) / "tests/src/ui/pause_menu/golden");
    // The same page with a one-entry list: around the box, the list's side is the same picture.
    const eng::Ref<eng::Image> short_list = draw({}, -1);
    const eng::Rect2 box(10, 44, 130, 112);
    int differing = 0;
    for (int y = 0; y < scrolled->height(); ++y)
        for (int x = 0; x < 148; ++x)
            if (!box.has_point(eng::Vector2(x, y)) && scrolled->get_pixel(x, y) != short_list->get_pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0);
}

} // namespace
} // namespace qv::test
