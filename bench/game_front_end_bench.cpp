#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/engine_init.hpp"
#include "engine/input/input.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/platform/window.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/scripts/start_up.hpp"

namespace {

// A display when there is one, else SDL's driver without one; both benchmarks use the same.
eng::WindowSettings window_settings() {
    eng::WindowSettings s;
    s.vsync = false;
    s.scale = 2;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) s.video_driver = "dummy";
    return s;
}

// What start-up is measured against: opening and closing an SDL window with its renderer.
void BM_BareWindowOpen(benchmark::State& state) {
    const eng::WindowSettings settings = window_settings();
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<eng::Window> window = eng::Window::open(settings, error);
        if (!window) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        window.reset();
    }
}
BENCHMARK(BM_BareWindowOpen)->Unit(benchmark::kMillisecond);

// The game from nothing to the splash screen's first frame in a window: the singletons, the
// settings check, the tables, the sound bank, the translations, the mods, the scene change and
// the splash's first drawing. The scene changer's own wait and fades are stepped as frames.
void BM_StartUpToSplashFirstFrame(benchmark::State& state) {
    eng::initialize_engine_types();
    const char* source = std::getenv("QV_SOURCE_DIR");
    // Its own folder: other programs may run this benchmark at the same time.
    const std::filesystem::path user =
        std::filesystem::temp_directory_path() / ("qv_bench_front_end_" + std::to_string(::getpid()));
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(user);
        std::filesystem::create_directories(user);
        eng::set_user_data_dir(user.string());
        setenv("QV_DOCUMENTS_DIR", (user / "documents").c_str(), 1);
        state.ResumeTiming();

        eng::ResourceFS::init(source ? source : QV_SOURCE_DIR);
        int frames = 0;
        {
            eng::SceneTree tree(new eng::Viewport());
            eng::MainLoop loop(tree);
            if (!loop.open_window(window_settings())) {
                state.SkipWithError("no window");
                return;
            }
            qv::add_autoloads(tree);
            auto* start = new qv::StartUp();
            tree.get_root()->add_child(start);
            tree.set_current_scene(start);
            auto on_splash = [&] {
                eng::Node* scene = tree.get_current_scene();
                return scene && scene->get_filename() == "res://src/screens/splashscreen";
            };
            while (!on_splash() && frames < 600 && loop.step()) ++frames;
            loop.step(); // the splash's first frame
            if (!on_splash()) state.SkipWithError("the start-up never reached the splash");
            state.PauseTiming();
        }
        eng::ResourceLoader::clear_cache();
        eng::TranslationServer::get().clear();
        eng::ResourceFS::shutdown();
        eng::Input::get().reset();
        state.ResumeTiming();
        state.counters["frames"] = frames;
    }
    eng::set_user_data_dir("");
    std::filesystem::remove_all(user);
}
BENCHMARK(BM_StartUpToSplashFirstFrame)->Unit(benchmark::kMillisecond);

} // namespace
