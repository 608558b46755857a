// The quenvar program's command line, headless runs of the start-up and of a given room, and the
// screenshot they leave.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <fstream>

#include "engine/core/random.hpp"
#include "engine/core/task.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/image.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/viewport.hpp"
#include "src/game.hpp"

namespace qv {
namespace {

// A small room that exercises the core and the seed: a repeating timer spawns embers, each ember
// rises and frees itself from a coroutine. Its scene file goes into the fixture's content folder.
constexpr double EMBER_SIZE = 3.0; // px
const eng::Color EMBER_COLOR(1.0, 0.55, 0.15, 1.0);
const eng::Color NIGHT_COLOR(0.06, 0.05, 0.09, 1.0);

// An ember lives by itself: _process() lifts it while the coroutine started in _ready() waits to
// free it. place() has to be called before the first frame, because the height is measured from
// the base it stores.
class Ember : public eng::Node2D {
    ENG_CLASS(Ember, eng::Node2D)
public:
    double height = 0;
    double speed = 0;

    void _ready() override { _burn(); }
    void _process(double delta) override {
        height += speed * delta;
        // y grows downwards, so the height is taken off the base. At speed 20, half a second lifts
        // an ember from 184 to 174.
        set_position(eng::Vector2(get_position().x, _base_y - height));
    }
    void _draw() override { draw_rect(eng::Rect2(0, 0, EMBER_SIZE, EMBER_SIZE), EMBER_COLOR); }

    void place(eng::Vector2 at) {
        set_position(at);
        _base_y = at.y;
    }

private:
    double _base_y = 0;

    eng::Task _burn() {
        // A life of 0.5 to 1 second. The random part comes from the engine's generator, so it
        // follows the run's seed.
        co_await eng::wait(0.5 + eng::randf() * 0.5);
        queue_free();
    }
};

class EmberDemo : public eng::Node2D {
    ENG_CLASS(EmberDemo, eng::Node2D)
public:
    int spawned = 0;

    void _ready() override {
        auto* timer = new eng::Timer();
        timer->set_name("SpawnTimer");
        timer->set_wait_time(0.1);
        // Set before add_child(), so the timer already has its period and autostart when it enters
        // the tree.
        timer->set_autostart(true);
        add_child(timer);
        timer->connect("timeout", eng::callable_mp(this, &EmberDemo::_on_SpawnTimer_timeout));
    }
    void _draw() override {
        // Fills the whole view, and being the parent's drawing it lies beneath the embers, which
        // are children.
        draw_rect(eng::Rect2(0, 0, eng::Viewport::DEFAULT_WIDTH, eng::Viewport::DEFAULT_HEIGHT), NIGHT_COLOR);
    }

private:
    void _on_SpawnTimer_timeout() {
        auto* ember = new Ember();
        ember->speed = eng::randf_range(10.0, 30.0);
        // Starts 8 pixels inside the edges and is placed before add_child(), so the ember has its
        // base when it starts to burn.
        ember->place(eng::Vector2(eng::randf_range(8.0, eng::Viewport::DEFAULT_WIDTH - 8.0),
                                  eng::Viewport::DEFAULT_HEIGHT - 8.0));
        add_child(ember);
        ++spawned;
    }
};

} // namespace

// This path has to match the "script" entry of the scene file written in SetUp(), or the room
// would load without its code.
ENG_REGISTER_SCRIPT(EmberDemo, "tests/src/ember_demo");

namespace {

// Puts a program name in front, as a real command line has one. The pointers are taken after the
// insert, which may move the strings, and are good only while this call lasts.
bool parse(std::vector<std::string> args, LaunchOptions& out, std::string& error) {
    args.insert(args.begin(), "quenvar");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parse_launch_options(int(argv.size()), argv.data(), out, error);
}

TEST(LaunchOptions, ReadsTheWindowAndScreenshotOptions) {
    LaunchOptions o;
    std::string error;
    ASSERT_TRUE(parse({"--headless", "--frames", "10", "--screenshot", "shot.png", "--window-mode", "borderless",
                       "--stretch", "fit", "--screen-shots", "screens"},
                      o, error))
        << error;
    EXPECT_EQ(o.screen_shots, "screens");
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.window_mode, eng::WindowMode::BORDERLESS);
    EXPECT_EQ(o.stretch, eng::FrameStretch::FIT);

    LaunchOptions defaults;
    // No options at all is a valid command line and leaves the defaults standing.
    ASSERT_TRUE(parse({}, defaults, error));
    EXPECT_TRUE(defaults.screenshot.empty());
    EXPECT_EQ(defaults.window_mode, eng::WindowMode::WINDOWED);
    EXPECT_EQ(defaults.stretch, eng::FrameStretch::INTEGER);
}

TEST(LaunchOptions, RefusesBadValuesSayingWhich) {
    struct Case {
        std::vector<std::string> args;
        const char* names;
    };
    const Case cases[] = {
        {{"--screenshot"}, "--screenshot"},
        {{"--screenshot", ""}, "--screenshot"},
        {{"--window-mode", "maximised"}, "--window-mode"},
        {{"--window-mode"}, "--window-mode"},
        {{"--stretch", "stretch"}, "--stretch"},
        {{"--frames", "-3"}, "--frames"},
        {{"--scene"}, "--scene"},
        {{"--screen-shots", ""}, "--screen-shots"},
        {{"--screen-shots"}, "--screen-shots"},
    };
    // An option with its value missing, empty, unknown or negative must be refused, and the
    // message has to contain the option's name.
    for (const Case& c : cases) {
        LaunchOptions o;
        std::string error;
        EXPECT_FALSE(parse(c.args, o, error)) << c.args[0];
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
    }
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps suites run side by side (other build trees) out of each other's way.
        dir = std::filesystem::path(::testing::TempDir()) /
              ("qv_screenshot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(::getpid()));
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "user");
        // The run writes settings and makes the mods folder: keep both inside the test's folder.
        if (const char* old = std::getenv("QV_DOCUMENTS_DIR")) _old_documents = old;
        // The variable belongs to the whole process, so the old value is kept above and put back
        // in TearDown().
        setenv("QV_DOCUMENTS_DIR", (dir / "documents").c_str(), 1);
        eng::set_user_data_dir((dir / "user").string());
        std::filesystem::create_directories(dir / "content");
        // The stream is a temporary, so the file is closed and complete at the end of this
        // statement, before a run reads it.
        std::ofstream(dir / "content" / "ember_demo.scene.json")
            << R"({"format": 1, "root": {"name": "EmberDemo", "script": "tests/src/ember_demo"}})";
    }
    void TearDown() override {
        eng::set_user_data_dir("");
        // Tells a variable that was set from one that was not: the first gets its value back, the
        // second is removed again.
        if (_old_documents) setenv("QV_DOCUMENTS_DIR", _old_documents->c_str(), 1);
        else unsetenv("QV_DOCUMENTS_DIR");
        std::filesystem::remove_all(dir);
    }

    // Runs the whole game in this process and gives its exit code, 0 for success. Only the demo
    // gets the test's content folder; other rooms, and the start-up with an empty scene, use the
    // default content.
    int run(const std::string& file, int frames, uint64_t seed = 7, const std::string& scene = DEMO) {
        LaunchOptions o;
        o.headless = true;
        o.frames = frames;
        o.seed = seed;
        o.scene = scene;
        if (scene == DEMO) o.content_root = (dir / "content").string();
        o.screenshot = file;
        return run_game(o);
    }

    static constexpr const char* DEMO = "ember_demo";
    std::filesystem::path dir;

private:
    std::optional<std::string> _old_documents;
};

TEST_F(ScreenshotTest, AGivenRoomRunsFromItsFirstFrame) {
    std::string file = (dir / "room.png").string();
    ASSERT_EQ(run(file, 5, 7, "tests/rooms/test_room"), 0);
    eng::Image shot;
    ASSERT_EQ(shot.load(file), eng::Error::OK);
    eng::Color floor = shot.get_pixel(170, 180);
    EXPECT_GT(floor.b, 0.7) << "the room's floor is drawn";
    EXPECT_LT(floor.r, 0.3);
    // The two sample points share a column, so the pair shows where the floor is as well as that
    // it is drawn.
    EXPECT_LT(shot.get_pixel(170, 20).b, 0.1) << "and nothing above it";
}

TEST_F(ScreenshotTest, AMissingRoomFailsTheRunAtOnce) {
    EXPECT_NE(run((dir / "none.png").string(), 5, 7, "tests/rooms/no_such_room"), 0);
    // The run has to fail before the end, so no picture may be left that looks like a result.
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
}

TEST_F(ScreenshotTest, WithoutARoomTheStartUpRunsAndMakesTheModsFolder) {
    ASSERT_EQ(run("", 10, 7, ""), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "documents" / "Quenvar Ruzad Vask Mods"));
    EXPECT_FALSE(std::filesystem::is_empty(dir / "user")) << "the settings file was written";
}

TEST_F(ScreenshotTest, AHeadlessRunWritesItsLastFrame) {
    std::string file = (dir / "shot.png").string();
    ASSERT_EQ(run(file, 90), 0);
    eng::Image shot;
    ASSERT_EQ(shot.load(file), eng::Error::OK);
    EXPECT_EQ(shot.width(), 341);
    EXPECT_EQ(shot.height(), 192);
    int embers = 0;
    // The embers have a red of 1.0 and the night 0.06, so 0.5 parts them clearly. One ember starts
    // each 0.1 seconds and lives at least 0.5, so several are alive at the end.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) embers += shot.get_pixel(x, y).r > 0.5;
    EXPECT_GT(embers, 0) << "the demo's embers are in the picture";
}

TEST_F(ScreenshotTest, TheSameSeedGivesTheSamePicture) {
    std::string a = (dir / "a.png").string(), b = (dir / "b.png").string(), c = (dir / "c.png").string();
    ASSERT_EQ(run(a, 60, 7), 0);
    // The second run follows in the same process, so equal pictures also show that the seed
    // restarts the generator instead of carrying on from the first run.
    ASSERT_EQ(run(b, 60, 7), 0);
    ASSERT_EQ(run(c, 60, 8), 0);
    eng::Image ia, ib, ic;
    ASSERT_EQ(ia.load(a), eng::Error::OK);
    ASSERT_EQ(ib.load(b), eng::Error::OK);
    ASSERT_EQ(ic.load(c), eng::Error::OK);
    EXPECT_EQ(ia.data(), ib.data());
    // Another seed changes where the embers start, how fast they rise and how long they live, so
    // the picture has to differ.
    EXPECT_NE(ia.data(), ic.data());
}

TEST_F(ScreenshotTest, ZeroFramesStillShowTheScene) {
    std::string file = (dir / "zero.png").string();
    ASSERT_EQ(run(file, 0), 0);
    eng::Image shot;
    ASSERT_EQ(shot.load(file), eng::Error::OK);
    // The night colour has a blue of 0.09, while a frame that was never drawn would be black with
    // 0.
    EXPECT_GT(shot.get_pixel(0, 0).b, 0.0) << "the night sky, not an empty frame";
}

TEST_F(ScreenshotTest, AnUnwritablePlaceFailsTheRun) {
    // The folder is never made, so the picture cannot be written, and the exit code has to say so
    // even though the room itself ran.
    std::string file = (dir / "missing_folder" / "shot.png").string();
    EXPECT_NE(run(file, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace qv
