#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_recording.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

constexpr const char* DEMO_ROOM = "stages/vask/ruins/ruins_entrance";
constexpr const char* DEMO_RUN = "res://assets/demo/ruins_entrance_run.json";

class DemoRunTest : public HeroineTest {
protected:
    // Plays the recorded run through a fresh copy of the demo room; where she ends up.
    eng::Vector2 play_once(std::string* state = nullptr) {
        eng::Input::get().reset();
        eng::global_random().seed(7);
        vars->reset_data();
        eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(DEMO_ROOM);
        EXPECT_TRUE(scene);
        if (!scene) return {};
        eng::Node* demo = scene->instance();
        room->add_child(demo);
        eng::InputRecording run;
        std::string why;
        EXPECT_EQ(eng::InputRecording::load(DEMO_RUN, run, &why), eng::Error::OK) << why;
        eng::InputPlayer player(tree, run);
        player.play_to_end();
        auto* v = dynamic_cast<Voduvez*>(vars->Player.get());
        EXPECT_NE(v, nullptr);
        eng::Vector2 at = v ? v->get_global_position() : eng::Vector2();
        if (state && v) *state = v->state;
        demo->free();
        tree.step_frame();
        return at;
    }
};

TEST_F(DemoRunTest, TheRecordedRunEndsInTheSamePlaceEveryTime) {
    eng::LogCapture log;
    std::string state;
    const eng::Vector2 first = play_once(&state);
    // The run walks her across the room and into the pool.
    EXPECT_GT(first.x, 960.0);
    EXPECT_EQ(vars->game_data.get("player_facing").to_int(), 1);
    for (int i = 0; i < 2; ++i) {
        std::string again;
        EXPECT_EQ(play_once(&again), first) << "run " << i + 2;
        EXPECT_EQ(again, state);
    }
    for (const eng::LogRecord& r : log.records()) EXPECT_NE(r.level, eng::LogLevel::Error) << r.text;
}

} // namespace
} // namespace qv::test
