// The shooter's rounds: title, game, game over and back, the score and the high score of one
// opening, and where zombies rise.
#include "stages/doomclone/main.hpp"

#include <gtest/gtest.h>

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/achievments.hpp"
#include "stages/doomclone/player.hpp"
#include "stages/doomclone/zombie.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Takes the game from page to page by pressing attack and stepping time, and checks the page, the
// labels and the achievement on the way. SetUp opens the game on its title, and play_round() leads
// from there through PLAYING to game over. A test that wants another round has to step past the
// three seconds in which game over ignores input and then press attack to reach the title. The
// high score is kept by the game object, so it carries over between the rounds of one test.
class DoomcloneMainTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
        game = open<DoomcloneMain>("stages/doomclone/main");
        ASSERT_NE(game, nullptr);
        player = game->get_node_as<DoomclonePlayer>("Player");
        ASSERT_NE(player, nullptr);
    }
    // The first settle lets the game see the action held, the second lets it see the release, so
    // that the next call counts as a new press.
    void press_attack() {
        inject("attack", true);
        settle();
        inject("attack", false);
        settle();
    }
    std::string text(const char* path) { return game->get_node_as<eng::Label>(path)->get_text(); }
    // Starts a round, kills `kills` zombies as the game counts them, then lets one reach her.
    void play_round(int kills) {
        press_attack();
        tree->step_seconds(1.1);
        // A failed ASSERT leaves only this helper; the calling test runs on.
        ASSERT_EQ(game->get_page(), DoomcloneMain::Page::PLAYING);
        // Calls the handler directly instead of shooting zombies; each call is worth 10 points.
        for (int i = 0; i < kills; ++i) game->_on_enemy_dead();
        player->kill();
        settle();
    }
    DoomcloneMain* game = nullptr;
    DoomclonePlayer* player = nullptr;
};

TEST_F(DoomcloneMainTest, TitleGameGameOverTitle) {
    EXPECT_EQ(game->get_page(), DoomcloneMain::Page::TITLE);
    EXPECT_EQ(text("CanvasLayer/Screens/MainScr/Label3"), "HIGHSCORE: 666");
    play_round(2);
    EXPECT_EQ(game->get_page(), DoomcloneMain::Page::GAME_OVER);
    // Deaf for the red screen's three seconds.
    tree->step_seconds(2.5);
    // Pressed 2.5 seconds in, so it must do nothing; the second stepped below brings the total
    // past three.
    press_attack();
    EXPECT_EQ(game->get_page(), DoomcloneMain::Page::GAME_OVER);
    tree->step_seconds(1.0);
    EXPECT_TRUE(game->get_node_as<eng::CanvasItem>("CanvasLayer/Screens/GameOver")->is_visible());
    press_attack();
    EXPECT_EQ(game->get_page(), DoomcloneMain::Page::TITLE);
    EXPECT_FALSE(player->is_dead);
    press_attack();
    tree->step_seconds(1.1);
    EXPECT_EQ(game->get_page(), DoomcloneMain::Page::PLAYING);
}

TEST_F(DoomcloneMainTest, RecordOnlyAboveTheHighScore) {
    struct Case {
        int kills;
        std::string label;
        bool record;
    };
    // The same 67 kills twice: 670 beats the starting 666, but the second time it only equals the
    // new high score, which is no record.
    for (const Case& c : {Case{67, "SCORE: 670 NEW RECORD!", true}, Case{67, "SCORE: 670", false}}) {
        SCOPED_TRACE(c.label);
        // Otherwise the achievement unlocked by the first case would still be there when the
        // second expects it locked.
        Achievments::singleton()->clear_ach();
        play_round(c.kills);
        EXPECT_EQ(text("CanvasLayer/HUD/Label"), std::to_string(c.kills * 10));
        EXPECT_EQ(text("CanvasLayer/Screens/GameOver/Label3"), c.label);
        EXPECT_EQ(Achievments::singleton()->is_ach_unlocked("ach13"), c.record);
        tree->step_seconds(3.1);
        press_attack();
    }
    EXPECT_EQ(game->highscore, 670);
    // 666 is no record either.
    play_round(0);
    tree->step_seconds(3.1);
    press_attack();
    EXPECT_EQ(text("CanvasLayer/Screens/MainScr/Label3"), "HIGHSCORE: 670");
}

TEST_F(DoomcloneMainTest, ZombiesRiseInsideTheArenaAndASeedRepeats) {
    auto spawn_positions = [&](uint64_t seed) {
        eng::global_random().seed(seed);
        std::vector<eng::Vector3> out;
        // No time is stepped between the calls, so the zombies are read where they were spawned,
        // before they can walk.
        for (int i = 0; i < 40; ++i) game->_on_TimerSpawnEnemy_timeout();
        // A copy of the child list, since freeing a zombie in the loop takes it out of the list
        // itself.
        const std::vector<eng::Node*> spawned(game->get_node("Enemies")->get_children().begin(),
                                              game->get_node("Enemies")->get_children().end());
        for (eng::Node* n : spawned) {
            out.push_back(dynamic_cast<DoomcloneZombie*>(n)->get_translation());
            n->free();
        }
        return out;
    };
    const std::vector<eng::Vector3> first = spawn_positions(7);
    ASSERT_EQ(first.size(), 40u);
    for (const eng::Vector3& at : first) {
        // 27 keeps the spawn inside the walls, which stop the player between 28 and 30 units from
        // the middle.
        EXPECT_GE(at.x, -27);
        EXPECT_LE(at.x, 27);
        EXPECT_GE(at.z, -27);
        EXPECT_LE(at.z, 27);
        EXPECT_EQ(at.y, 0);
    }
    EXPECT_EQ(spawn_positions(7), first);
}

} // namespace
} // namespace qv
