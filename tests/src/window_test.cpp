// The game in a real window: under a virtual X server, on SDL's x11 driver, it reaches the
// title screen and what it shows is a picture, not an empty frame. Skipped where no X server
// can start.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>
#include <string>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/platform/shell.hpp"

namespace {

namespace fs = std::filesystem;

// Settings of a player who has been through the first-run screens, so the splash goes to the
// title; an input recording that skips both logos with Escape.
constexpr const char* SETTINGS = R"({"misc": {"firstrun": true, "controller_mapped_first_time": true}})";
constexpr const char* SKIP_LOGOS = R"({"format": "qv-input-recording", "version": 1, "frames": 160, "entries": [
  {"frame": 60, "event": {"type": "key", "scancode": 16777217, "pressed": true}},
  {"frame": 64, "event": {"type": "key", "scancode": 16777217, "pressed": false}}]})";

TEST(GameWindow, OpensOnAnXServerAndShowsTheTitle) {
    const std::string xvfb = eng::Shell::get().find_program("xvfb-run");
    if (xvfb.empty()) GTEST_SKIP() << "xvfb-run is not installed (tools/setup.sh installs it)";
    eng::Subprocess probe;
    ASSERT_TRUE(probe.start(xvfb, {"-a", "true"}, false).ok());
    probe.wait();
    if (probe.get_exit_code() != 0) GTEST_SKIP() << "no X server can start here";

    const fs::path dir = fs::path(::testing::TempDir()) / eng::cat("qv_game_window_", ::getpid());
    fs::remove_all(dir);
    fs::create_directories(dir / "user");
    std::ofstream(dir / "user" / "settings.json") << SETTINGS;
    std::ofstream(dir / "skip_logos.json") << SKIP_LOGOS;
    const fs::path shot = dir / "title.png";

    // The X and message-bus libraries SDL loads keep some memory to the end; a sanitizer build of
    // the game would count it as ours. Our own leaks are the in-process suites' to find.
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string no_leak_check = eng::cat("ASAN_OPTIONS=", sanitizer ? sanitizer : "", ":detect_leaks=0");
    eng::Subprocess game;
    ASSERT_TRUE(game.start(xvfb,
                           {"-a", "-s", "-screen 0 1280x720x24", "env", "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", no_leak_check,
                            "QV_USER_DIR=" + (dir / "user").string(), "QV_DOCUMENTS_DIR=" + (dir / "documents").string(),
                            std::string("QV_CONTENT_DIR=") + QV_SOURCE_DIR, QV_GAME_BINARY, "--window-mode", "windowed",
                            "--replay", (dir / "skip_logos.json").string(), "--screenshot", shot.string()},
                           true)
                    .ok());
    game.wait();
    const std::string out = game.get_output();
    ASSERT_EQ(game.get_exit_code(), 0) << out;
    EXPECT_NE(out.find("Ashgild - window:"), std::string::npos) << "it ran in a window, not headless: " << out;
    EXPECT_NE(out.find("scene res://src/screens/title_screen"), std::string::npos) << out;

    eng::Image picture;
    ASSERT_EQ(picture.load(shot.string()), eng::Error::OK);
    ASSERT_EQ(picture.width(), 341);
    ASSERT_EQ(picture.height(), 192);
    std::set<uint32_t> colours;
    for (int y = 0; y < picture.height(); y += 2)
        for (int x = 0; x < picture.width(); x += 2) {
            const eng::Color c = picture.get_pixel(x, y);
            colours.insert(uint32_t(c.r * 255) << 16 | uint32_t(c.g * 255) << 8 | uint32_t(c.b * 255));
        }
    EXPECT_GT(colours.size(), 12u) << "the title's picture, not one colour";
    fs::remove_all(dir);
}

} // namespace
