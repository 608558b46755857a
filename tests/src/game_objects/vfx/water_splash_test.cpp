/*
 * Follows a water splash from entering the room to freeing itself, with its TimerFree node and
 * without it. The tests get a splash from make(), which sets the amount while it is outside the
 * tree, then add it to the room, step the tree and ask an ObjectRef whether it still exists.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "src/game_objects/vfx/water_splash.hpp"
#include "tests/src/game_objects/room/room_fixture.hpp"
#include "tests/support/scene_values.hpp"

namespace qv::test {
namespace {

class WaterSplashTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        mount_repository();
        scene = eng::ResourceLoader::load_scene("src/game_objects/vfx/water_splash");
        ASSERT_TRUE(scene);
    }
    void TearDown() override {
        // The scene reference is released before the base fixture takes its setup down.
        scene = {};
        RoomTest::TearDown();
    }
    WaterSplash* make(int amount) {
        auto* s = dynamic_cast<WaterSplash*>(scene->instance());
        EXPECT_NE(s, nullptr);
        if (s) s->set_amount(amount);
        return s;
    }
    eng::Ref<eng::PackedScene> scene;
};

TEST_F(WaterSplashTest, BurstsWithTheAmountGivenAndGoesWhenItsTimerEnds) {
    WaterSplash* splash = make(5);
    auto ramp = eng::Ref<eng::Gradient>::make();
    splash->set_param_color_ramp(ramp);
    room->add_child(splash);
    eng::ObjectRef<WaterSplash> ref(splash);
    tree.step_frames(2);
    EXPECT_EQ(splash->get_amount(), 5);
    EXPECT_GT(splash->get_active_count(), 0);
    EXPECT_EQ(splash->get_param_color_ramp().get(), ramp.get());
    // Read from the scene, so retuning the timer does not break the test. The checks fall about
    // 0.1 seconds before and after this time.
    const double life = eng::scene_value(scene, "TimerFree", "wait_time").to_real();
    ASSERT_GT(life, 0.2);
    tree.step_seconds(life - 0.1);
    EXPECT_TRUE(ref.is_valid()) << "not before its time";
    tree.step_seconds(0.2);
    EXPECT_FALSE(ref.is_valid());
}

TEST_F(WaterSplashTest, WithoutItsTimerItGoesAtOnceRatherThanLinger) {
    WaterSplash* splash = make(80);
    splash->get_node("TimerFree")->free();
    eng::ObjectRef<WaterSplash> ref(splash);
    eng::LogCapture log;
    room->add_child(splash);
    tree.step_frames(1);
    EXPECT_FALSE(ref.is_valid());
    EXPECT_TRUE(log.contains("WaterSplash: needs TimerFree"));
}

} // namespace
} // namespace qv::test
