// The quenvar program's command line, and a headless run that leaves a screenshot.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/io/image.hpp"
#include "src/game.hpp"

namespace qv {
namespace {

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
                       "--stretch", "fit"},
                      o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.screenshot, "shot.png");
    EXPECT_EQ(o.window_mode, eng::WindowMode::BORDERLESS);
    EXPECT_EQ(o.stretch, eng::FrameStretch::FIT);

    LaunchOptions defaults;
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
    };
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
        dir = std::filesystem::path(::testing::TempDir()) /
              ("qv_screenshot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    int run(const std::string& file, int frames, uint64_t seed = 7) {
        LaunchOptions o;
        o.headless = true;
        o.frames = frames;
        o.seed = seed;
        o.screenshot = file;
        return run_game(o);
    }

    std::filesystem::path dir;
};

TEST_F(ScreenshotTest, AHeadlessRunWritesItsLastFrame) {
    std::string file = (dir / "shot.png").string();
    ASSERT_EQ(run(file, 90), 0);
    eng::Image shot;
    ASSERT_EQ(shot.load(file), eng::Error::OK);
    EXPECT_EQ(shot.width(), 341);
    EXPECT_EQ(shot.height(), 192);
    int embers = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) embers += shot.get_pixel(x, y).r > 0.5;
    EXPECT_GT(embers, 0) << "the demo's embers are in the picture";
}

TEST_F(ScreenshotTest, TheSameSeedGivesTheSamePicture) {
    std::string a = (dir / "a.png").string(), b = (dir / "b.png").string(), c = (dir / "c.png").string();
    ASSERT_EQ(run(a, 60, 7), 0);
    ASSERT_EQ(run(b, 60, 7), 0);
    ASSERT_EQ(run(c, 60, 8), 0);
    eng::Image ia, ib, ic;
    ASSERT_EQ(ia.load(a), eng::Error::OK);
    ASSERT_EQ(ib.load(b), eng::Error::OK);
    ASSERT_EQ(ic.load(c), eng::Error::OK);
    EXPECT_EQ(ia.data(), ib.data());
    EXPECT_NE(ia.data(), ic.data());
}

TEST_F(ScreenshotTest, ZeroFramesStillShowTheScene) {
    std::string file = (dir / "zero.png").string();
    ASSERT_EQ(run(file, 0), 0);
    eng::Image shot;
    ASSERT_EQ(shot.load(file), eng::Error::OK);
    EXPECT_GT(shot.get_pixel(0, 0).b, 0.0) << "the night sky, not an empty frame";
}

TEST_F(ScreenshotTest, AnUnwritablePlaceFailsTheRun) {
    std::string file = (dir / "missing_folder" / "shot.png").string();
    EXPECT_NE(run(file, 1), 0);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
} // namespace qv
