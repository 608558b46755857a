// The recording fakes behave as the contracts they stand for, so tests built on them mean something.

#include <gtest/gtest.h>

#include "engine/scene/node2d.hpp"
#include "tests/support/fake_enemies.hpp"
#include "tests/support/fake_game_interface.hpp"
#include "tests/support/game_state.hpp"

namespace qv {
namespace {

// Puts the fake into the tree of the game state fixture, so that pausing, groups and node lookups
// act on a real scene tree. The node is added after the base setup and is not deleted here.
class FakeInterfaceTest : public test::GameStateTest {
protected:
    void SetUp() override {
        GameStateTest::SetUp();
        ui = new test::FakeGameInterface();
        tree.get_root()->add_child(ui);
    }
    test::FakeGameInterface* ui = nullptr;
};

TEST_F(FakeInterfaceTest, ADialoguePausesTheTreeUntilItEnds) {
    std::vector<std::string> heard;
    ui->connect("dialog_started", eng::Callable::from_function(ui, [&](std::span<const eng::Value>) {
                    heard.push_back("started");
                    return eng::Value();
                }));
    // The handlers write into one list, so the final comparison checks the order of the signals as
    // well as the name that the end carries.
    ui->connect("dialog_ended", eng::Callable::from_function(ui, [&](std::span<const eng::Value> args) {
                    heard.push_back("ended " + args[0].to_string());
                    return eng::Value();
                }));
    ui->call("start_dialog", "about-water");
    EXPECT_TRUE(tree.is_paused());
    EXPECT_FALSE(ui->hud_visible);
    EXPECT_TRUE(ui->finish_dialog());
    EXPECT_FALSE(tree.is_paused());
    EXPECT_EQ(heard, (std::vector<std::string>{"started", "ended about-water"}));
    // The first call ended the dialogue and returned true; with none left to end, the fake says so
    // by returning false.
    EXPECT_FALSE(ui->finish_dialog());
}

TEST_F(FakeInterfaceTest, CallsByNameAreRecordedWithTheirDefaults) {
    ui->call("show_flash");
    ui->call("update_hud_values", false);
    ui->call("show_notif_item_obtained", "SAVEDATABACKED");
    ui->set("can_pause", false);
    // Arguments left out by the caller are logged with their default values, so a test can compare
    // the full list however short the call was.
    EXPECT_EQ(ui->log.last_args("show_flash"), (eng::Array{"flash", "c6c6c6", 1.0}));
    EXPECT_EQ(ui->log.last_args("update_hud_values"), (eng::Array{false}));
    EXPECT_EQ(ui->log.last_args("show_notif_item_obtained"), (eng::Array{"SAVEDATABACKED", 0}));
    EXPECT_FALSE(ui->hud_visible);
    EXPECT_TRUE(ui->black_bars_visible);
    EXPECT_TRUE(ui->get_node_or_null(eng::NodePath("TimerNoNegStatusPoison")));
}

TEST_F(FakeInterfaceTest, AQuickTextIsInItsGroupWhileItShows) {
    auto* heroine = new eng::Node2D();
    tree.get_root()->add_child(heroine);
    ui->show_quick_text("INEEDSILVER_SO2", heroine, -90);
    // Code that looks for a running text can ask for the group, so the fake has to join and leave
    // it at the right moments.
    EXPECT_EQ(tree.get_node_count_in_group("quick_text"), 1u);
    EXPECT_TRUE(ui->finish_quick_text());
    EXPECT_EQ(tree.get_node_count_in_group("quick_text"), 0u);
    ui->show_quick_text("IGOTYOU", nullptr);
    EXPECT_EQ(tree.get_node_count_in_group("quick_text"), 0u) << "no node, no bubble";
}

TEST(FakeEnemies, EnemyBaseReportsItsDefeatWithTheRoot) {
    eng::SceneTree tree;
    auto* enemy = new eng::Node2D();
    auto* base = new test::FakeEnemyBase();
    enemy->add_child(base);
    tree.get_root()->add_child(enemy);
    // Nothing in this test puts the enemy into the group: the base does it for its parent, and
    // takes it out again on defeat.
    EXPECT_TRUE(enemy->is_in_group("enemies"));
    // Stays null if the signal never comes, so the comparison below also proves that it was sent.
    // The argument must be the enemy's root, not the base that sends it.
    eng::Object* reported = nullptr;
    base->connect("enemy_defeated", eng::Callable::from_function(base, [&](std::span<const eng::Value> args) {
                      reported = args[0].to_object();
                      return eng::Value();
                  }));
    base->defeat();
    EXPECT_EQ(reported, enemy);
    EXPECT_FALSE(enemy->is_in_group("enemies"));
    EXPECT_EQ(base->state, "dead");
}

} // namespace
} // namespace qv
