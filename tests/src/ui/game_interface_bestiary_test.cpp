// The bestiary in the real interface: the map screen's last tab, and the HUD's enemy panel that
// shares its icons.

#include <gtest/gtest.h>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/tab_container.hpp"
#include "src/ui/pause_menu/bestiary_page.hpp"
#include "tests/src/ui/interface_fixture.hpp"
#include "tests/src/ui/pause_menu/attr_icon_looks.hpp"

namespace qv::test {
namespace {

// Opens the interface scene with enter(), then drives it from outside by key taps or by direct
// calls on gi, and reads the widgets that result. Death counts are stored before enter(), so the
// page is built with them in place. The enemy panel is fed plain dictionaries instead, so its test
// needs no stored record.
class BestiaryInterfaceTest : public InterfaceTest {};

TEST_F(BestiaryInterfaceTest, SteppingBackFromTheMapWrapsToTheEnemiesTabAndFillsIt) {
    eng::Dictionary deaths;
    deaths.set("bat", int64_t(2));
    data().set("enemies_deaths", deaths);
    enter();
    tap("ui_select");
    tap("ui_focus_prev");
    tree.step_frame();
    auto* tabs = node<eng::TabContainer>("%MapTabContainer");
    ASSERT_NE(tabs, nullptr);
    auto* page = dynamic_cast<BestiaryPage*>(tabs->get_current_tab_control());
    ASSERT_NE(page, nullptr);
    ListPage* list = page->get_list();
    ASSERT_NE(list, nullptr);
    // Numbers start at 1 while entry_at() counts from 0, hence the minus one below. A result of 0
    // would wrap round in size_t, so the test stops before using it.
    const int64_t bat = page->number_of("bat");
    ASSERT_GT(bat, 0);
    EXPECT_EQ(list->entry_at(size_t(bat - 1))->get_text(), "Bat");
    // One enemy has a recorded death, so all rows but one must still read UNKNOWN.
    size_t unknown = 0;
    for (size_t i = 0; i < list->entry_count(); ++i) unknown += list->entry_at(i)->get_text() == BestiaryPage::UNKNOWN;
    EXPECT_EQ(unknown, list->entry_count() - 1);
    EXPECT_EQ(list->focused_id(), std::optional<int64_t>(1));
}

TEST_F(BestiaryInterfaceTest, TheEnemyPanelShowsTheRowsIconsInTheBestiarysOrderAndColours) {
    enter();
    // A "*" field gives no icon. Here pyro and aqua become the red 1 and 0, and lux the green 5,
    // in the order the text lists them.
    const eng::Dictionary bat{
        {"name", "ENEMY_BAT"}, {"weak", "pyro,aqua"}, {"strong", "*"}, {"invulnerable", "*"}, {"absorb", "lux"}};
    gi->show_quick_enemy_info(bat, 5, 12);
    EXPECT_EQ(node<eng::Label>("%LblEnemyNameInfo")->get_text(), "Bat");
    tree.step_frame();
    EXPECT_DOUBLE_EQ(node<eng::CanvasItem>("EnemyInfo")->get_modulate().a, 1.0) << "the panel shows";
    EXPECT_EQ(icon_looks(node("%HBxEnemyAttrInfo")),
              (std::vector<std::string>{"1:elemental_red", "0:elemental_red", "5:elemental_green"}));
    const eng::Dictionary slime{
        {"name", "ENEMY_SLIME"}, {"weak", "frigo"}, {"strong", "aqua"}, {"invulnerable", "*"}, {"absorb", "*"}};
    gi->show_quick_enemy_info(slime, 1, 20);
    EXPECT_EQ(icon_looks(node("%HBxEnemyAttrInfo")), (std::vector<std::string>{"2:elemental_red", "0:elemental_blue"}))
        << "the next enemy's icons take the place of the last one's";
}

} // namespace
} // namespace qv::test
