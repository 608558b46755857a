#include <gtest/gtest.h>

#include <cmath>
#include <functional>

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
    // Plays the recorded run through a fresh copy of the demo room; where she ends up. `watch`
    // sees the heroine after every frame.
    eng::Vector2 play_once(std::string* state = nullptr, const std::function<void(Voduvez&)>& watch = {}) {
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
        while (!player.is_done()) {
            player.feed();
            tree.step_frame();
            if (auto* v = dynamic_cast<Voduvez*>(vars->Player.get()); v && watch) watch(*v);
        }
        auto* v = dynamic_cast<Voduvez*>(vars->Player.get());
        EXPECT_NE(v, nullptr);
        eng::Vector2 at = v ? v->get_global_position() : eng::Vector2();
        if (state && v) *state = v->get_state_name();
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

// The room offers every move, and the run shows them: it stands on a plank and drops through it
// to the floor below, hangs from the magnet plate, and swims strokes in the pool.
TEST_F(DemoRunTest, TheRecordedRunDropsThroughAPlankHangsFromTheMagnetAndSwims) {
    constexpr double PLANK_TOP = 272.0, FLOOR = 336.0; // px, the first plank's row and the floor
    bool on_plank = false, dropped = false, inverted = false, swam = false;
    double plank_x = 0;
    play_once(nullptr, [&](Voduvez& v) {
        const eng::Vector2 at = v.get_global_position();
        if (v.is_on_floor() && std::abs(at.y - PLANK_TOP) < 1.0 && !dropped) {
            on_plank = true;
            plank_x = at.x;
        }
        // Down again where she stood, without walking off the plank's end.
        if (on_plank && v.is_on_floor() && std::abs(at.y - FLOOR) < 1.0 && std::abs(at.x - plank_x) < 1.0) dropped = true;
        inverted = inverted || v.is_gravity_inverted();
        swam = swam || (v.physics_param == "water" && v.get_state_name() == "jump");
    });
    EXPECT_TRUE(on_plank);
    EXPECT_TRUE(dropped);
    EXPECT_TRUE(inverted);
    EXPECT_TRUE(swam);
}

} // namespace
} // namespace qv::test
