#include "src/game.hpp"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/task.hpp"
#include "engine/io/image.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/viewport.hpp"

namespace qv {

namespace {

bool parse_int(const char* text, int64_t& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

// Until rooms exist, the demo is a small tree that exercises the core: a repeating timer spawns
// embers, each ember rises and frees itself from a coroutine.
constexpr double EMBER_SIZE = 3.0; // px
const eng::Color EMBER_COLOR(1.0, 0.55, 0.15, 1.0);
const eng::Color NIGHT_COLOR(0.06, 0.05, 0.09, 1.0);

class Ember : public eng::Node2D {
    ENG_CLASS(Ember, eng::Node2D)
public:
    double height = 0;
    double speed = 0;

    void _ready() override { _burn(); }
    void _process(double delta) override {
        height += speed * delta;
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
        timer->set_autostart(true);
        add_child(timer);
        timer->connect("timeout", eng::callable_mp(this, &EmberDemo::_on_SpawnTimer_timeout));
    }
    void _draw() override {
        draw_rect(eng::Rect2(0, 0, eng::Viewport::DEFAULT_WIDTH, eng::Viewport::DEFAULT_HEIGHT), NIGHT_COLOR);
    }

private:
    void _on_SpawnTimer_timeout() {
        auto* ember = new Ember();
        ember->speed = eng::randf_range(10.0, 30.0);
        ember->place(eng::Vector2(eng::randf_range(8.0, eng::Viewport::DEFAULT_WIDTH - 8.0),
                                  eng::Viewport::DEFAULT_HEIGHT - 8.0));
        add_child(ember);
        ++spawned;
    }
};

bool save_screenshot(const eng::Viewport& view, const std::string& file) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) {
        std::fprintf(stderr, "--screenshot %s: %s\n", file.c_str(), ec.message().c_str());
        return false;
    }
    eng::Error e = view.get_frame().save_png(path.string());
    if (!eng::ok(e)) {
        std::fprintf(stderr, "--screenshot %s: cannot write it (%s)\n", file.c_str(), eng::error_name(e));
        return false;
    }
    return true;
}

int run_demo(const LaunchOptions& options, bool headless) {
    eng::global_random().seed(options.seed);
    eng::SceneTree tree(new eng::Viewport());
    eng::MainLoop loop(tree);
    if (!headless) {
        eng::WindowSettings window;
        window.mode = options.window_mode;
        window.stretch = options.stretch;
        loop.open_window(window);
    }
    auto* demo = new EmberDemo();
    demo->set_name("EmberDemo");
    tree.get_root()->add_child(demo);
    tree.set_current_scene(demo);
    // Headless there is nobody to close the window: stop after a default length.
    int frames = options.frames >= 0 ? options.frames : (loop.is_headless() ? 600 : -1);
    int code = loop.run(frames);
    uint64_t run = loop.get_frames_run();
    std::printf("Quenvar Ruzad: Ashgild - %s engine demo: %llu frames (%.2f s of game time), seed %llu\n",
                loop.is_headless() ? "headless" : "window", static_cast<unsigned long long>(run),
                double(tree.get_physics_frame()) / 60.0, static_cast<unsigned long long>(options.seed));
    std::printf("  embers spawned: %d, still burning: %zu, nodes in tree: %zu\n", demo->spawned,
                demo->get_child_count() - 1, tree.get_node_count());
    if (!options.screenshot.empty()) {
        eng::Viewport* view = loop.get_root_viewport();
        if (view->get_render_count() == 0) view->render(); // --frames 0 still shows the scene
        if (!save_screenshot(*view, options.screenshot)) return code == 0 ? 1 : code;
    }
    return code;
}

} // namespace

bool parse_launch_options(int argc, char** argv, LaunchOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                error = eng::cat(name, " needs a value");
                return nullptr;
            }
            return argv[++i];
        };
        if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--frames") {
            const char* v = value("--frames");
            int64_t n;
            if (!v) return false;
            if (!parse_int(v, n) || n < 0 || n > 100000000) {
                error = eng::cat("--frames: not a frame count: ", v);
                return false;
            }
            out.frames = int(n);
        } else if (arg == "--seed") {
            const char* v = value("--seed");
            int64_t n;
            if (!v) return false;
            if (!parse_int(v, n)) {
                error = eng::cat("--seed: not a whole number: ", v);
                return false;
            }
            out.seed = uint64_t(n);
        } else if (arg == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            out.scene = v;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            if (!*v) {
                error = "--screenshot: needs a file name";
                return false;
            }
            out.screenshot = v;
        } else if (arg == "--window-mode") {
            const char* v = value("--window-mode");
            if (!v) return false;
            std::string m = v;
            if (m == "windowed") out.window_mode = eng::WindowMode::WINDOWED;
            else if (m == "borderless") out.window_mode = eng::WindowMode::BORDERLESS;
            else if (m == "fullscreen") out.window_mode = eng::WindowMode::FULLSCREEN;
            else {
                error = eng::cat("--window-mode: windowed, borderless or fullscreen, not ", m);
                return false;
            }
        } else if (arg == "--stretch") {
            const char* v = value("--stretch");
            if (!v) return false;
            std::string m = v;
            if (m == "integer") out.stretch = eng::FrameStretch::INTEGER;
            else if (m == "fit") out.stretch = eng::FrameStretch::FIT;
            else {
                error = eng::cat("--stretch: integer or fit, not ", m);
                return false;
            }
        } else if (arg == "--help" || arg == "-h") {
            error = "usage: quenvar [--headless] [--frames N] [--seed S] [--scene PATH] [--screenshot FILE]\n"
                    "               [--window-mode windowed|borderless|fullscreen] [--stretch integer|fit]";
            return false;
        } else {
            error = eng::cat("unknown option: ", arg);
            return false;
        }
    }
    return true;
}

int run_game(const LaunchOptions& options) {
    bool headless = options.headless || !eng::display_available();
    if (!options.scene.empty()) eng::log_warning(eng::cat("--scene ", options.scene, ": rooms are not loadable yet"));
    return run_demo(options, headless);
}

} // namespace qv
