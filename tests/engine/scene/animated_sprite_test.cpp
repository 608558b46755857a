// Animated sprites: frame timing at the animation's speed on the tree's clock (pause, time scale,
// speed_scale), looping and animation_finished, and SpriteFrames authored from scene data.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/packed_scene.hpp"
#include "tests/support/tree_fixture.hpp"

namespace eng {
namespace {

// The tests need only a size from a texture: it tells frames apart and gives the expected draw and
// region rectangles.
Ref<Texture> sized_texture(double w, double h) {
    Ref<Texture> t = Ref<Texture>::make();
    t->set_size(Vector2(w, h));
    return t;
}

// Each test drives one sprite over the two shared animations. The signals land in log_events in
// the order they fire, so a test can check both which came and which came first.
class AnimatedSpriteTest : public TreeFixture {
protected:
    // "walk": 4 frames at 10 fps, looping; "die": 3 frames at 10 fps, once.
    void SetUp() override {
        // The base set-up goes first because the sprite is made under root().
        TreeFixture::SetUp();
        frames = Ref<SpriteFrames>::make();
        frames->add_animation("walk");
        frames->set_animation_speed("walk", 10);
        // Widths run 8, 9, 10, 11, so a drawn rectangle shows which frame was used.
        for (int i = 0; i < 4; ++i) frames->add_frame("walk", sized_texture(8 + i, 8));
        frames->add_animation("die");
        frames->set_animation_speed("die", 10);
        frames->set_animation_loop("die", false);
        for (int i = 0; i < 3; ++i) frames->add_frame("die", sized_texture(16, 16));
        sprite = make<AnimatedSprite>("Anim", root());
        sprite->set_sprite_frames(frames);
        // The callback reads the frame while the signal is being sent, so the entry holds the new
        // frame, not the one just left. Playing from frame 0 at the start logs no "frame 0", since
        // nothing changed.
        sprite->connect("frame_changed", Callable::from_function(nullptr, [this](std::span<const Value>) -> Value {
                            log_events.push_back("frame " + std::to_string(sprite->get_frame()));
                            return {};
                        }));
        sprite->connect("animation_finished", Callable::from_function(nullptr, [this](std::span<const Value>) -> Value {
                            log_events.push_back("finished");
                            return {};
                        }));
    }
    void TearDown() override {
        frames = {};
        TreeFixture::TearDown();
    }

    // The frame after each of `n` tree frames of 1/60 s.
    std::vector<int> frames_over(int n) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            tree->step_frame();
            out.push_back(sprite->get_frame());
        }
        return out;
    }

    Ref<SpriteFrames> frames;
    // Plain pointer to the node made in SetUp; the fixture never deletes it itself.
    AnimatedSprite* sprite = nullptr;
    std::vector<std::string> log_events;
};

TEST_F(AnimatedSpriteTest, TenFpsMovesEverySixFramesAndLoops) {
    sprite->play("walk");
    // 24 tree frames are 0.4 s, one full pass of four 0.1 s frames, so the last step is the wrap
    // to 0.
    std::vector<int> seen = frames_over(24);
    // Each frame shows exactly 0.1 s: the change lands on the 6th, 12th, ... tree frame.
    std::vector<int> want = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0};
    EXPECT_EQ(seen, want);
    // A looping animation also reports "finished" at the end of a pass, and does so before the
    // change to frame 0.
    EXPECT_EQ(log_events, (std::vector<std::string>{"frame 1", "frame 2", "frame 3", "finished", "frame 0"}));
    EXPECT_TRUE(sprite->is_playing());
}

TEST_F(AnimatedSpriteTest, NonLoopingFinishesOnceAndHoldsItsLastFrame) {
    sprite->play("die");
    tree->step_seconds(1.0);
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_EQ(log_events, (std::vector<std::string>{"frame 1", "frame 2", "finished"}));
    // Reaching the end does not clear the playing state, so is_playing() can't be used to detect
    // that a one-shot animation is over; the signal does that.
    EXPECT_TRUE(sprite->is_playing());

    // Playing it again starts over.
    log_events.clear();
    sprite->play("die");
    EXPECT_EQ(sprite->get_frame(), 0);
    // 0.35 s is just past the 0.3 s the animation lasts. The leading "frame 0" comes from play()
    // itself, which moved the sprite back from frame 2.
    tree->step_seconds(0.35);
    EXPECT_EQ(log_events, (std::vector<std::string>{"frame 0", "frame 1", "frame 2", "finished"}));
}

TEST_F(AnimatedSpriteTest, FinishedComesWhenTheLastFrameHasShownItsTime) {
    sprite->play("die");
    // advance() feeds time straight to the sprite without the tree, which allows steps finer than
    // 1/60 s. Three frames end at 0.3 s: 0.2999 falls short, and the next 0.0002 crosses it.
    sprite->advance(0.2999);
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_TRUE(log_events.back() != "finished");
    sprite->advance(0.0002);
    EXPECT_EQ(log_events.back(), "finished");
}

TEST_F(AnimatedSpriteTest, BackwardsRunsFromTheLastFrame) {
    sprite->play("walk", true);
    EXPECT_EQ(sprite->get_frame(), 3);
    sprite->advance(0.1);
    EXPECT_EQ(sprite->get_frame(), 2);
    // One call may cross several frames: from frame 2, 0.3 s goes to 1, then 0, then wraps to 3.
    // The wrap at the low end is what counts as finished when running backwards.
    sprite->advance(0.3);
    EXPECT_EQ(sprite->get_frame(), 3) << "wraps to the end";
    EXPECT_EQ(std::count(log_events.begin(), log_events.end(), "finished"), 1);
}

TEST_F(AnimatedSpriteTest, PauseAndTimeScaleAndSpeedScaleApply) {
    sprite->play("walk");
    tree->set_pause(true);
    tree->step_seconds(1.0);
    EXPECT_EQ(sprite->get_frame(), 0) << "paused";
    tree->set_pause(false);

    // Half speed: a frame of 0.1 s of game time takes 12 tree frames.
    Engine::get().set_time_scale(0.5);
    // Each tree frame now adds 1/120 s, so 11 of them give about 0.092 s and the 12th reaches 0.1
    // s.
    tree->step_frames(11);
    EXPECT_EQ(sprite->get_frame(), 0);
    tree->step_frames(1);
    EXPECT_EQ(sprite->get_frame(), 1);
    // Back to normal so that the next part measures speed_scale alone.
    Engine::get().set_time_scale(1.0);

    sprite->set_speed_scale(3.0);
    sprite->set_frame(0);
    // At triple speed a frame lasts 0.1 / 3 s, or two tree frames, so six tree frames advance
    // three.
    tree->step_frames(6);
    EXPECT_EQ(sprite->get_frame(), 3);
}

TEST_F(AnimatedSpriteTest, StopHoldsTheFrameAndSameAnimationDoesNotRestart) {
    sprite->play("walk");
    sprite->advance(0.15);
    EXPECT_EQ(sprite->get_frame(), 1);
    sprite->play("walk"); // called every frame by game code: must not restart
    EXPECT_EQ(sprite->get_frame(), 1);
    // The sprite was 0.05 s into frame 1 when play() was repeated. Reaching frame 2 after only
    // 0.05 s more shows that the call kept the elapsed time as well as the frame number.
    sprite->advance(0.05);
    EXPECT_EQ(sprite->get_frame(), 2);
    sprite->stop();
    tree->step_seconds(1.0);
    EXPECT_EQ(sprite->get_frame(), 2);
    EXPECT_FALSE(sprite->is_playing());
    sprite->play("die");
    EXPECT_EQ(sprite->get_frame(), 0) << "another animation starts at its first frame";
}

TEST_F(AnimatedSpriteTest, FrameIsClampedToTheAnimation) {
    sprite->set_animation("walk");
    // "walk" has frames 0 to 3, so 9 becomes 3 and, below, -2 becomes 0.
    sprite->set_frame(9);
    EXPECT_EQ(sprite->get_frame(), 3);
    sprite->set_frame(-2);
    EXPECT_EQ(sprite->get_frame(), 0);
}

TEST_F(AnimatedSpriteTest, DrawsTheCurrentFrameFlipped) {
    sprite->set_animation("walk");
    sprite->set_frame(2);
    sprite->set_flip_h(true);
    std::vector<DrawItem> items;
    CanvasDrawer drawer(items);
    sprite->_draw_self(drawer);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].texture, frames->get_frame("walk", 2));
    // Frame 2 is 10 x 8 and is centred on the origin, hence -10/2 and -8/2. Flipping is carried by
    // the flag and leaves the rectangle unchanged.
    EXPECT_EQ(items[0].rect, Rect2(-5, -4, 10, 8));
    EXPECT_TRUE(items[0].flip_h);
}

// ---------------------------------------------------------------- SpriteFrames data

TEST(SpriteFramesData, AuthoredFromASceneFile) {
    // The three animations cover the ways to give frames: "fly" mixes a whole texture with a
    // region of a sheet, "burst" picks cells by index from a grid, and "all" lists no frames and
    // so takes every cell.
    const char* scene = R"({"format": 1,
        "resources": {
            "sheet": {"type": "Texture", "props": {"size": [64, 32]}},
            "one": {"type": "Texture", "props": {"size": [8, 8]}},
            "frames": {"type": "SpriteFrames", "props": {"animations": [
                {"name": "fly", "speed": 12, "loop": true,
                 "frames": [{"$res": "one"}, {"texture": {"$res": "sheet"}, "region": [16, 0, 16, 16]}]},
                {"name": "burst", "speed": 8, "loop": false, "texture": {"$res": "sheet"},
                 "hframes": 4, "vframes": 2, "frames": [5, 6, 7]},
                {"name": "all", "texture": {"$res": "sheet"}, "hframes": 2}]}}},
        "root": {"name": "Orb", "type": "AnimatedSprite",
                 "props": {"frames": {"$res": "frames"}, "animation": "burst", "frame": 1, "playing": true}}})";
    Ref<PackedScene> packed;
    std::string error;
    ASSERT_EQ(ResourceLoader::load_scene_from_text(scene, "res://orb", packed, &error), Error::OK) << error;
    // The instance is never added to a tree, so the test must delete it at the end.
    auto* orb = dynamic_cast<AnimatedSprite*>(packed->instance());
    ASSERT_NE(orb, nullptr);
    Ref<SpriteFrames> f = orb->get_sprite_frames();
    ASSERT_TRUE(f);
    // Names come back sorted, not in the order of the data.
    EXPECT_EQ(f->get_animation_names(), (std::vector<std::string>{"all", "burst", "fly"}));
    EXPECT_FALSE(f->has_animation("default")) << "the data replaces the starting animation";
    EXPECT_EQ(f->get_animation_speed("fly"), 12);
    EXPECT_EQ(f->get_frame_count("fly"), 2);
    EXPECT_EQ(f->get_frame_region("fly", 0), Rect2(0, 0, 8, 8));
    EXPECT_EQ(f->get_frame_region("fly", 1), Rect2(16, 0, 16, 16));
    EXPECT_FALSE(f->get_animation_loop("burst"));
    ASSERT_EQ(f->get_frame_count("burst"), 3);
    // A 64 x 32 sheet cut 4 by 2 has 16 x 16 cells, counted from 0 along each row. Cell 5 is
    // therefore column 1 of row 1, at (16, 16).
    EXPECT_EQ(f->get_frame_region("burst", 0), Rect2(16, 16, 16, 16)); // cell 5 of 4 x 2
    EXPECT_EQ(f->get_frame_count("all"), 2);
    // Without vframes the grid has one row, so each of the two cells is 32 wide and the full 32
    // high.
    EXPECT_EQ(f->get_frame_region("all", 1), Rect2(32, 0, 32, 32));
    EXPECT_EQ(orb->get_animation(), "burst");
    // The authored frame survives loading even though an animation is chosen and playing is on;
    // neither resets it to 0.
    EXPECT_EQ(orb->get_frame(), 1);
    EXPECT_TRUE(orb->is_playing());

    // Written back, the data makes the same set.
    Ref<SpriteFrames> copy = f->duplicate().cast<SpriteFrames>();
    EXPECT_EQ(copy->get_animation_names(), f->get_animation_names());
    EXPECT_EQ(copy->get_frame_region("burst", 2), f->get_frame_region("burst", 2));
    EXPECT_EQ(copy->get_frame("fly", 0), f->get_frame("fly", 0));
    delete_object(orb);
}

TEST(SpriteFramesData, BadEntriesAreLoggedAndSkipped) {
    Ref<SpriteFrames> f = Ref<SpriteFrames>::make();
    LogCapture log;
    // Three faults, one log entry each: an entry that is no dictionary, a frame that is a number,
    // and a second "a". The first "a" stays, with no frames, so a bad frame does not discard its
    // animation.
    f->set_animations(Array{Value("nope"), Value(Dictionary{{Value("name"), Value("a")}, {Value("frames"), Value(Array{Value(3)})}}),
                            Value(Dictionary{{Value("name"), Value("a")}})});
    EXPECT_EQ(f->get_animation_names(), (std::vector<std::string>{"a"}));
    EXPECT_EQ(f->get_frame_count("a"), 0);
    EXPECT_EQ(log.count("animations["), 3u);
}

} // namespace
} // namespace eng
