// The shooter's arena as it is played and seen: torches that loop from the start, walls that hold
// the player in, the gun and the view that follow the player's animations, and a round drawn
// through the player's camera (golden/doomclone_round.png; tools/update_golden.sh rewrites it).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <vector>

#include "engine/core/random.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/midi_player.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene3d/camera3d.hpp"
#include "engine/scene3d/sprite3d.hpp"
#include "stages/doomclone/deco_torch.hpp"
#include "stages/doomclone/main.hpp"
#include "stages/doomclone/player.hpp"
#include "stages/doomclone/zombie.hpp"
#include "tests/engine/render/golden_frame.hpp"
#include "tests/src/ui_elements/front_end_fixture.hpp"

namespace qv {
namespace {

// Plays the shooter's main scene with simulated input and reads sprite frames, the camera's
// height, positions and, in the last test, the rendered picture. SetUp only starts the front end;
// each test calls open_game() itself, which leaves room to switch on drawing and seed the random
// numbers first. open_game() also fills in player, which gun_frame(), eye_height() and most tests
// use unchecked. start_round() expects the game to be on its title page.
class DoomcloneArenaTest : public test::FrontEndTest {
protected:
    void SetUp() override {
        test::FrontEndTest::SetUp();
        start();
    }
    // The input state is shared between tests, and a failed ASSERT can leave a test while an
    // action is still held.
    void TearDown() override {
        for (const char* a : {"ui_up", "ui_left", "attack"}) eng::Input::get().action_release(a);
        test::FrontEndTest::TearDown();
    }
    // ASSERT cannot be used in a function that returns a value, so a failure is only recorded here
    // and the caller has to check the result for null.
    DoomcloneMain* open_game() {
        auto* game = open<DoomcloneMain>("stages/doomclone/main");
        if (game) player = game->get_node_as<DoomclonePlayer>("Player");
        EXPECT_NE(player, nullptr);
        return game;
    }
    void start_round() {
        inject("attack", true);
        settle();
        inject("attack", false);
        // Long enough for the change from the title to the game; doomclone_main_test.cpp checks
        // the page after the same wait.
        tree->step_seconds(1.1);
    }
    int gun_frame() const { return player->get_node_as<eng::Sprite>("CanvasLayer/Weapon")->get_frame(); }
    double eye_height() const { return player->get_node_as<eng::Camera3D>("Camera3D")->get_translation().y; }
    DoomclonePlayer* player = nullptr;
};

TEST_F(DoomcloneArenaTest, TorchesLoopTheirFlameFromTheStart) {
    DoomcloneMain* game = open_game();
    ASSERT_NE(game, nullptr);
    std::vector<DecoTorch*> torches;
    for (eng::Node* n : game->get_node("Arena")->get_children())
        if (auto* t = dynamic_cast<DecoTorch*>(n)) torches.push_back(t);
    // Also guards the calls to front() below, which need at least one torch.
    ASSERT_GE(torches.size(), 4u);
    auto* anim = torches.front()->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    auto* flame = torches.front()->get_node_as<eng::Sprite3D>("Sprite3D");
    EXPECT_TRUE(anim->is_playing());
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("loop"));
    std::set<int> frames;
    for (int i = 0; i < 60; ++i) {
        frames.insert(flame->get_frame());
        settle();
    }
    // The set keeps each frame number once, so its size equals the frame count only if the loop
    // skips no picture of the sheet.
    EXPECT_EQ(frames.size(), size_t(flame->get_frame_count())) << "every flame shows within a second";
    EXPECT_TRUE(anim->is_playing()) << "and it goes round again";
}

TEST_F(DoomcloneArenaTest, WallsHoldThePlayerInsideTheArena) {
    DoomcloneMain* game = open_game();
    ASSERT_NE(game, nullptr);
    start_round();
    // The four runs take twelve seconds in all, and a zombie spawned meanwhile could kill the
    // player or stand in the way.
    if (auto* timer = game->get_node_as<eng::Timer>("TimerSpawnEnemy")) timer->stop();
    struct Case {
        double heading;
        // Headings 0 and 180 move the player along z, 90 and -90 along x. This picks the
        // coordinate to read, and the absolute value lets one range serve all four walls.
        bool along_x;
    };
    for (const Case c : {Case{0, false}, Case{90, true}, Case{180, false}, Case{-90, true}}) {
        SCOPED_TRACE(c.heading);
        player->set_translation({});
        player->set_rotation_degrees({0, c.heading, 0});
        eng::Input::get().action_press("ui_up");
        tree->step_seconds(3.0); // 60 units at full speed
        eng::Input::get().action_release("ui_up");
        const eng::Vector3 at = player->get_translation();
        const double reached = std::abs(c.along_x ? at.x : at.z);
        // An unhindered run would end at 60. Staying under 30 shows that the wall held, and
        // passing 28 that the player really got as far as the wall.
        EXPECT_GT(reached, 28.0);
        EXPECT_LT(reached, 30.0);
    }
}

TEST_F(DoomcloneArenaTest, GunAndViewFollowThePlayersAnimations) {
    DoomcloneMain* game = open_game();
    ASSERT_NE(game, nullptr);
    start_round();
    EXPECT_EQ(gun_frame(), 0);
    eng::Input::get().action_press("attack");
    settle();
    eng::Input::get().action_release("attack");
    EXPECT_EQ(gun_frame(), 1) << "the flash";
    tree->step_seconds(0.4);
    EXPECT_EQ(gun_frame(), 0) << "back in the hand once the shot is over";
    EXPECT_FALSE(player->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->is_playing());

    // Taken before the death, to measure both the fall and the return to the same height after the
    // revival.
    const double standing = eye_height();
    player->kill();
    tree->step_seconds(1.0);
    EXPECT_LT(eye_height(), standing - 1.0) << "the view sinks to the floor";
    EXPECT_FALSE(player->get_node_as<eng::AnimationPlayer>("AnimationPlayer")->is_playing()) << "dead ends too";
    // Game over ignores attack for its first three seconds; together with the second above, 4.1
    // have passed when the tap comes.
    tree->step_seconds(3.1);
    inject_tap("attack");
    settle();
    ASSERT_EQ(game->get_page(), DoomcloneMain::Page::TITLE);
    tree->step_seconds(0.2);
    EXPECT_DOUBLE_EQ(eye_height(), standing) << "revived on his feet";
}

TEST_F(DoomcloneArenaTest, ZombiesShowRisingWalkingAndFalling) {
    DoomcloneMain* game = open_game();
    ASSERT_NE(game, nullptr);
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/doomclone/zombie");
    auto* zombie = dynamic_cast<DoomcloneZombie*>(scene->instance());
    ASSERT_NE(zombie, nullptr);
    // Placed before it enters the tree, so it is never at the origin, where the player is, while
    // active.
    zombie->set_translation({0, 0, -20});
    game->get_node("Enemies")->add_child(zombie);
    auto* body = zombie->get_node_as<eng::Sprite3D>("Sprite3D");
    auto* anim = zombie->get_node_as<eng::AnimationPlayer>("AnimationPlayer");
    settle();
    EXPECT_EQ(body->get_frame(), 0);
    // Outlasts the rising, after which the walk keeps to frames 4 to 7.
    tree->step_seconds(1.1);
    EXPECT_EQ(anim->get_current_animation(), eng::StringName("walk"));
    EXPECT_GE(body->get_frame(), 4);
    EXPECT_LE(body->get_frame(), 7);
    zombie->kill();
    // Long enough for the fall to reach its last frame, yet short of the moment the body is
    // removed.
    tree->step_seconds(0.7);
    EXPECT_EQ(body->get_frame(), 11) << "lies where it fell until it goes";
    EXPECT_FALSE(anim->is_playing());
}

TEST_F(DoomcloneArenaTest, TitleMusicLoopsAndATrackThatCannotPlayIsNotRetried) {
    DoomcloneMain* game = open_game();
    ASSERT_NE(game, nullptr);
    auto* title = game->get_node_as<eng::MidiPlayer>("MidiPlayer2");
    ASSERT_TRUE(title->is_playing());
    record(title, "finished");
    if (eng::MidiPlayer::is_available()) {
        // 32 beats at 76 a minute last 32 * 60 / 76 = 25.3 seconds, so 26 seconds hold exactly one
        // end of the track; the second would come at 50.5.
        tree->step_seconds(26.0); // the loop is 32 beats at 76 a minute
        EXPECT_EQ(events.size(), 1u);
        EXPECT_TRUE(title->is_playing()) << "round again";
        events.clear();
    }
    // Back on the title after a round, with a track that is not there.
    title->set_file("assets/music/no_such_track.mid");
    start_round();
    player->kill();
    tree->step_seconds(3.1);
    // Drops what was recorded during the round, so that the count covers only the return to the
    // title.
    events.clear();
    inject_tap("attack");
    // Thirty frames give a game that retries each frame plenty of chances to report "finished"
    // more than once.
    tree->step_frames(30);
    ASSERT_EQ(game->get_page(), DoomcloneMain::Page::TITLE);
    EXPECT_EQ(events.size(), 1u) << "tried once, not every frame";
    EXPECT_FALSE(title->is_playing());
}

// A round a moment after three zombies rose in front of the player, through his own camera.
TEST_F(DoomcloneArenaTest, GoldenRoundThroughThePlayersCamera) {
    view()->set_render_disabled(false);
    // Seeded before the game opens, so that numbers drawn from the shared generator are the same
    // on each run.
    eng::global_random().seed(3);
    DoomcloneMain* game = open_game();
    ASSERT_NE(game, nullptr);
    start_round();
    // Keeps zombies at random places out of the picture from here on.
    if (auto* timer = game->get_node_as<eng::Timer>("TimerSpawnEnemy")) timer->stop();
    // Heading 20 looks between the two far zombies: (-4, -14) lies 16 degrees left of -z and (-9,
    // -22) lies 22. The near one at (2, -6) is 18 degrees to the right of -z, so 38 from the
    // middle of the view.
    player->set_rotation_degrees({0, 20, 0});
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene("stages/doomclone/zombie");
    for (const eng::Vector3 at : {eng::Vector3(-4, 0, -14), eng::Vector3(-9, 0, -22), eng::Vector3(2, 0, -6)}) {
        auto* zombie = dynamic_cast<DoomcloneZombie*>(scene->instance());
        ASSERT_NE(zombie, nullptr);
        zombie->set_translation(at);
        game->get_node("Enemies")->add_child(zombie);
    }
    tree->step_seconds(1.3);
    // A dead player's view sinks to the floor, which would make the comparison below meaningless.
    ASSERT_FALSE(player->is_dead);
    eng::expect_golden(view()->get_frame(), "doomclone_round", {2, 24},
                       std::filesystem::path(QV_SOURCE_DIR) / "tests/src/stages/golden");
}

} // namespace
} // namespace qv
