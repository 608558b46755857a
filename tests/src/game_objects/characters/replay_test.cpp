#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_recording.hpp"
#include "src/game_objects/characters/smol_voduvez.hpp"
#include "tests/src/game_objects/characters/heroine_fixture.hpp"

namespace qv::test {
namespace {

constexpr const char* DEMO_ROOM = "stages/vask/ruins/ruins_entrance";
constexpr const char* DEMO_RUN = "res://assets/demo/ruins_entrance_run.json";

class DemoRunTest : public HeroineTest {
protected:
    // Plays the recorded run through a fresh copy of the demo room as `character` (her class is
    // C); where she ends up. `watch` sees her after every frame.
    template <class C = Voduvez>
    eng::Vector2 play_once(std::string* state = nullptr, const std::function<void(C&)>& watch = {},
                           const char* character = "voduvez") {
        eng::Input::get().reset();
        eng::global_random().seed(7);
        vars->reset_data();
        vars->current_player_char = character;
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
            if (auto* v = dynamic_cast<C*>(vars->Player.get()); v && watch) watch(*v);
        }
        auto* v = dynamic_cast<C*>(vars->Player.get());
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
    play_once<Voduvez>(nullptr, [&](Voduvez& v) {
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

// The same run played by the child form: the room spawns her, she walks the room with her own,
// shorter jumps, swims in the pool and ends in the same place every time, without an error.
TEST_F(DemoRunTest, TheChildFormPlaysTheRecordedRunTheSameWayEveryTime) {
    eng::LogCapture log;
    double furthest = 0;
    bool jumped = false, swam = false;
    std::string state;
    const auto watch = [&](SmolVoduvez& v) {
        furthest = std::max(furthest, v.get_global_position().x);
        jumped = jumped || v.get_state_name() == "jump";
        swam = swam || v.physics_param == "water";
    };
    const eng::Vector2 first = play_once<SmolVoduvez>(&state, watch, "smol_voduvez");
    EXPECT_TRUE(jumped);
    EXPECT_TRUE(swam);
    EXPECT_GT(furthest, 480.0) << "she got well into the room";
    EXPECT_EQ(play_once<SmolVoduvez>(nullptr, {}, "smol_voduvez"), first);
    for (const eng::LogRecord& r : log.records()) EXPECT_NE(r.level, eng::LogLevel::Error) << r.text;
}

} // namespace
} // namespace qv::test
