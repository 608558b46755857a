#include <gtest/gtest.h>

#include "src/classes/gvar.hpp"
#include "src/ui/game_interface.hpp"
#include "tests/src/game_objects/world_fixture.hpp"

namespace qv::test {
namespace {

// The stand-in interface of the rooms, as the world objects use it.
class GameInterfaceTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        // The recording interface of the fixture steps aside for the real one.
        ui->free();
        ui = nullptr;
        real = new GameInterface();
        real->set_name("GameInterface");
        real->reparent_scenario = false;
        room->add_child(real);
        her = add_heroine({0, 0});
        for (const char* s : {"dialog_started", "dialog_ended", "item_inventory_selected", "select_item_inventory_closed"})
            real->connect(s, eng::Callable::from_function(real, [this, s](std::span<const eng::Value> args) {
                              heard.push_back(args.empty() ? std::string(s) : std::string(s) + ":" + args[0].to_string());
                              return eng::Value();
                          }));
    }
    void gems(int64_t n) { data().get("player_inventory").to_dictionary().set(int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE), n); }
    int64_t gems() { return data().get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE), 0).to_int(); }

    GameInterface* real = nullptr;
    FakeHeroine* her = nullptr;
    std::vector<std::string> heard;
};

TEST_F(GameInterfaceTest, ThePickerTakesTheItemWhenSheHasEnough) {
    gems(2);
    real->show_select_item_inventory(int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE));
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(real->get_can_pause());
    EXPECT_FALSE(her->enabled_input);
    EXPECT_TRUE(her->log.called("stop_move"));
    tree.step_seconds(0.7);
    EXPECT_EQ(gems(), 2);
    tree.step_seconds(0.2);
    EXPECT_EQ(gems(), 1);
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(heard, (std::vector<std::string>{"item_inventory_selected", "select_item_inventory_closed"}));
}

TEST_F(GameInterfaceTest, ThePickerClosesWhenSheHasTooFew) {
    gems(1);
    eng::LogCapture log;
    real->show_select_item_inventory(int64_t(GVar::INVENTORY_ITEM::ORNAMENT_GEMSTONE), "GIVEOBJECT", 2);
    tree.step_seconds(0.9);
    EXPECT_EQ(gems(), 1);
    EXPECT_EQ(played("ui_incorrect"), 1u);
    EXPECT_EQ(notices(log), (std::vector<std::string>{"Not enough of it"}));
    EXPECT_FALSE(tree.is_paused());
    EXPECT_TRUE(real->get_can_pause());
    EXPECT_TRUE(her->enabled_input);
    EXPECT_EQ(heard, (std::vector<std::string>{"select_item_inventory_closed"}));
}

} // namespace
} // namespace qv::test
