#include "src/game.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/task.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/timer.hpp"

namespace qv {

namespace {

bool parse_int(const char* text, int64_t& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

bool has_display() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

// Until rooms exist, the demo is a small tree that exercises the core: a repeating timer spawns
// embers, each ember drifts and frees itself from a coroutine.
class Ember : public eng::Node {
    ENG_CLASS(Ember, eng::Node)
public:
    double height = 0;
    double speed = 0;

    void _ready() override { _burn(); }
    void _process(double delta) override { height += speed * delta; }

private:
    eng::Task _burn() {
        co_await eng::wait(0.5 + eng::randf() * 0.5);
        queue_free();
    }
};

class EmberDemo : public eng::Node {
    ENG_CLASS(EmberDemo, eng::Node)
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

private:
    void _on_SpawnTimer_timeout() {
        auto* ember = new Ember();
        ember->speed = eng::randf_range(10.0, 30.0);
        add_child(ember);
        ++spawned;
    }
};

int run_demo(const LaunchOptions& options, bool headless) {
    eng::global_random().seed(options.seed);
    eng::SceneTree tree;
    auto* demo = new EmberDemo();
    demo->set_name("EmberDemo");
    tree.get_root()->add_child(demo);
    tree.set_current_scene(demo);
    int frames = options.frames >= 0 ? options.frames : 600;
    tree.step_frames(frames);
    std::printf("Quenvar Ruzad: Ashgild - %s engine demo: %d frames (%.2f s of game time), seed %llu\n",
                headless ? "headless" : "window-less", frames, frames / 60.0,
                static_cast<unsigned long long>(options.seed));
    std::printf("  embers spawned: %d, still burning: %zu, nodes in tree: %zu\n", demo->spawned,
                demo->get_child_count() - 1, tree.get_node_count());
    return 0;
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
        } else if (arg == "--help" || arg == "-h") {
            error = "usage: quenvar [--headless] [--frames N] [--seed S] [--scene PATH]";
            return false;
        } else {
            error = eng::cat("unknown option: ", arg);
            return false;
        }
    }
    return true;
}

int run_game(const LaunchOptions& options) {
    bool headless = options.headless || !has_display();
    if (!options.scene.empty()) eng::log_warning(eng::cat("--scene ", options.scene, ": rooms are not loadable yet"));
    return run_demo(options, headless);
}

} // namespace qv
