/*
 * Takes the game from command-line options to an exit code. run_game() chooses between window and
 * headless and calls run(), which seeds the random generator, opens the content, builds the scene
 * tree with its autoloads and start scene, and plays it. Plain runs are left to the main loop,
 * while replays and picture series are stepped by run_recorded(), which shares its screenshot
 * helpers with the final --screenshot. A summary and a digest line close the run, and failures
 * along the way are printed to stderr and end in a nonzero code.
 */
#include "src/game.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/core/random.hpp"
#include "engine/input/input_recording.hpp"
#include "engine/io/image.hpp"
#include "engine/io/resource_fs.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/main_loop.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"
#include "src/autoload/autoloads.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/display_target.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/run_digest.hpp"
#include "src/scripts/start_up.hpp"

namespace qv {

namespace {

// The whole text must be a number: "12a" stops at the "a", so p != end and it fails. Empty text, a
// leading plus sign and values too large for 64 bits fail through ec.
bool parse_int(const char* text, int64_t& out) {
    const char* end = text + std::strlen(text);
    auto [p, ec] = std::from_chars(text, end, out);
    return ec == std::errc() && p == end;
}

// `option` only names the command-line switch in error lines. `written`, when given, receives the
// absolute path, and only after the file was saved.
bool save_screenshot(const eng::Viewport& view, const std::string& file, const char* option = "--screenshot",
                     std::string* written = nullptr) {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::absolute(file, ec);
    if (ec) {
        std::fprintf(stderr, "%s %s: %s\n", option, file.c_str(), ec.message().c_str());
        return false;
    }
    eng::Error e = view.get_frame().save_png(path.string());
    if (!eng::ok(e)) {
        std::fprintf(stderr, "%s %s: cannot write it (%s)\n", option, file.c_str(), eng::error_name(e));
        return false;
    }
    if (written) *written = path.string();
    return true;
}

// A screen is shot once it has shown for this long after its fade-in, or as it starts to leave
// if that comes first, or when the run ends.
constexpr int SCREEN_SETTLE_FRAMES = 60;

// One PNG of every scene the run shows, each named by its order and its scene.
class ScreenShots {
public:
    // Each scene passes through three states: waiting for the fade-in to end (_settled is -1),
    // counting frames from there, and done (_taken). after_frame() moves it along and has to be
    // called once per frame with a rising frame number.
    explicit ScreenShots(std::string folder) : _folder(std::move(folder)) {}

    // After each frame. False when a picture could not be written.
    bool after_frame(eng::MainLoop& loop, int frame) {
        eng::Node* scene = loop.get_tree().get_current_scene();
        if (!scene || scene->get_filename().empty()) return true;
        // Compared by instance and not by file, so a new instance of the same scene file counts as
        // a new screen.
        if (scene->get_instance_id() != _scene) {
            _scene = scene->get_instance_id();
            _settled = -1;
            _taken = false;
        }
        const SceneChanger* changer = SceneChanger::singleton();
        const bool changing = changer && changer->changing_scene;
        if (_settled < 0) {
            // The count starts at the first frame without a scene change. If that is frame 100,
            // the picture is taken at frame 160, or sooner if changing_scene is set again before
            // then.
            if (!changing) _settled = frame;
            return true;
        }
        if (_taken || (!changing && frame - _settled < SCREEN_SETTLE_FRAMES)) return true;
        return _shoot(loop, *scene);
    }
    // The last scene, if it was not shot yet.
    bool finish(eng::MainLoop& loop) {
        eng::Node* scene = loop.get_tree().get_current_scene();
        // _settled is not asked for here, so a scene still fading in when the run ends gets its
        // picture too.
        if (_taken || !scene || scene->get_filename().empty()) return true;
        return _shoot(loop, *scene);
    }

private:
    bool _shoot(eng::MainLoop& loop, const eng::Node& scene) {
        // Marked before writing, so a scene gets a single attempt even when saving fails.
        _taken = true;
        eng::Viewport* view = loop.get_root_viewport();
        if (view->get_render_count() == 0) view->render();
        std::string base = scene.get_filename();
        if (const size_t slash = base.rfind('/'); slash != std::string::npos) base = base.substr(slash + 1);
        char name[160];
        // The running number starts at 01 and keeps the files of two visits to one scene apart.
        std::snprintf(name, sizeof name, "screen_%02d_%s.png", ++_count, base.c_str());
        std::string written;
        if (!save_screenshot(*view, (std::filesystem::path(_folder) / name).string(), "--screen-shots", &written)) return false;
        std::printf("screen %d: %s: %s\n", _count, scene.get_filename().c_str(), written.c_str());
        return true;
    }

    std::string _folder;
    // An id and not a pointer, since the scene it names may be freed between two frames.
    eng::ObjectID _scene;
    int _settled = -1; // the frame its fade-in ended, -1 while it runs
    bool _taken = false;
    int _count = 0;
};

// A folder that already exists is no error, so a run can be repeated into the same one.
bool make_folder(const std::string& folder, const char* option) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) std::fprintf(stderr, "%s %s: %s\n", option, folder.c_str(), ec.message().c_str());
    return !ec;
}

// Steps the loop frame by frame, feeding a recording and keeping every n-th frame, or a frame of
// every screen, as a PNG.
int run_recorded(eng::MainLoop& loop, eng::SceneTree& tree, const LaunchOptions& options, int frames) {
    std::optional<eng::InputPlayer> player;
    if (!options.replay.empty()) {
        eng::InputRecording recording;
        std::string why;
        if (!eng::ok(eng::InputRecording::load(options.replay, recording, &why))) {
            std::fprintf(stderr, "--replay %s: %s\n", options.replay.c_str(), why.c_str());
            return 1;
        }
        // An explicit --frames wins over the recording's own length. The length is read while
        // `recording` is still whole, before the move below hands it to the player.
        if (frames < 0) frames = int(recording.frames);
        player.emplace(tree, std::move(recording));
    }
    if (frames < 0) frames = 600;
    // Folders are made before the first frame, so a path that cannot be created ends the run at
    // once and not after minutes of play.
    if (!options.frame_shots.empty() && !make_folder(options.frame_shots, "--frame-shots")) return 1;
    std::optional<ScreenShots> screens;
    if (!options.screen_shots.empty()) {
        if (!make_folder(options.screen_shots, "--screen-shots")) return 1;
        screens.emplace(options.screen_shots);
    }
    // Counting from 1 makes i the number of the frame just stepped: with shot_every at 60,
    // pictures come at frames 60, 120 and so on, with none at the start.
    for (int i = 1; i <= frames && !tree.is_quit_requested(); ++i) {
        // Fed ahead of the step, so that the recorded input is there for the frame it belongs to.
        if (player) player->feed();
        if (!loop.step()) break;
        // Stands before the `continue` below, because screens are watched on each frame, not just
        // on those that --shot-every picks.
        if (screens && !screens->after_frame(loop, i)) return 1;
        if (options.frame_shots.empty() || i % options.shot_every != 0) continue;
        eng::Viewport* view = loop.get_root_viewport();
        if (view->get_render_count() == 0) view->render();
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", i);
        std::string written;
        if (!save_screenshot(*view, (std::filesystem::path(options.frame_shots) / name).string(), "--frame-shots", &written))
            return 1;
        std::printf("frame %d: %s\n", i, written.c_str());
    }
    if (screens && !screens->finish(loop)) return 1;
    return 0;
}

// The command line wins over the environment variable, which wins over the folder fixed at build
// time. A variable that is set but empty counts as unset.
std::string content_root(const LaunchOptions& options) {
    if (!options.content_root.empty()) return options.content_root;
    if (const char* env = std::getenv("QV_CONTENT_DIR"); env && *env) return env;
    return QV_CONTENT_DIR;
}

} // namespace

namespace {

int run(const LaunchOptions& options, bool headless) {
    // Seeding comes first, so that whatever the autoloads and scenes draw from the global
    // generator while being set up already follows the seed.
    eng::global_random().seed(options.seed);
    const std::string root = content_root(options);
    if (eng::Error e = eng::ResourceFS::init(root); !eng::ok(e)) {
        std::fprintf(stderr, "content folder %s: cannot read it (%s)\n", root.c_str(), eng::error_name(e));
        return 1;
    }
    // Needs ResourceFS::init() above, and comes before the window opens, so a mistyped scene ends
    // with a message alone.
    if (!options.scene.empty() && !eng::ResourceLoader::exists(options.scene)) {
        std::fprintf(stderr, "--scene %s: no such scene under %s\n", options.scene.c_str(), root.c_str());
        return 1;
    }
    // Declared before the loop, so the loop built on this tree is destroyed first.
    auto tree_owner = std::make_unique<eng::SceneTree>(new eng::Viewport());
    eng::SceneTree& tree = *tree_owner;
    eng::MainLoop loop(tree);
    if (!headless) {
        eng::WindowSettings window;
        window.mode = options.window_mode;
        window.stretch = options.stretch;
        loop.open_window(window);
    }
    // Must precede the Config::singleton() call below and the start scene, which then joins a tree
    // that has its autoloads.
    add_autoloads(tree);
    // The video settings reach the real window; headless they are only recorded.
    if (loop.get_window())
        if (Config* config = Config::singleton())
            config->set_display(std::make_unique<MainLoopDisplay>(loop, options.window_mode_given));
    auto* start = new StartUp();
    start->set_name("StartUp");
    // Set before add_child(), so the value is in place when the node enters the tree.
    start->first_scene = options.scene;
    tree.get_root()->add_child(start);
    tree.set_current_scene(start);
    // A room from the command line is in place before the first frame, so even --frames 0 shows it.
    eng::MessageQueue::get().flush();
    // Headless there is nobody to close the window: stop after a default length.
    int code = 0;
    if (!options.replay.empty() || !options.frame_shots.empty() || !options.screen_shots.empty()) {
        // The raw option goes in, -1 included: run_recorded() picks its own default, as a
        // recording's length comes before the 600 frames.
        code = run_recorded(loop, tree, options, options.frames);
    } else {
        int frames = options.frames >= 0 ? options.frames : (loop.is_headless() ? 600 : -1);
        code = loop.run(frames);
    }
    uint64_t run = loop.get_frames_run();
    eng::Node* scene = tree.get_current_scene();
    // Game time counts 60 physics frames as one second, so 600 of them print as 10.00 s. A scene
    // without a file is shown by its node name.
    std::printf("Quenvar Ruzad: Ashgild - %s: %llu frames (%.2f s of game time), seed %llu, scene %s\n",
                loop.is_headless() ? "headless" : "window", static_cast<unsigned long long>(run),
                double(tree.get_physics_frame()) / 60.0, static_cast<unsigned long long>(options.seed),
                !scene ? "(none)" : scene->get_filename().empty() ? scene->get_name().c_str() : scene->get_filename().c_str());
    // One line to compare two runs by: the same seed and recording end on the same one.
    std::printf("%s\n", RunDigest::of_game().line().c_str());
    if (!options.screenshot.empty()) {
        eng::Viewport* view = loop.get_root_viewport();
        if (view->get_render_count() == 0) view->render(); // --frames 0 still shows the scene
        // A failed picture turns a successful run into exit code 1, but a code that already
        // reports a failure is kept.
        if (!save_screenshot(*view, options.screenshot)) return code == 0 ? 1 : code;
    }
    // release() gives up the tree without deleting it, so its nodes are not torn down one by one
    // and the memory goes back when the process ends. A caller that carries on after the run needs
    // this flag off, or each run leaves its tree behind.
    if (options.process_ends_after) (void)tree_owner.release();
    return code;
}

} // namespace

// Options are applied as they are read, so a repeated one overwrites the earlier value, and after
// a false return `out` may be partly filled.
bool parse_launch_options(int argc, char** argv, LaunchOptions& out, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Moves i on to the value, so the loop's own ++i then steps past it. The next argument is
        // taken whatever it looks like, which is what lets "--seed -5" work.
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
            // The upper limit also keeps the cast to int below within range.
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
            // Negative seeds are accepted and wrap around: -1 becomes 18446744073709551615, which
            // is also how the summary prints it.
            out.seed = uint64_t(n);
        } else if (arg == "--scene") {
            const char* v = value("--scene");
            if (!v) return false;
            out.scene = v;
        } else if (arg == "--screenshot") {
            const char* v = value("--screenshot");
            if (!v) return false;
            // run() reads an empty name as "no screenshot wanted", so without this check the
            // option would be dropped silently.
            if (!*v) {
                error = "--screenshot: needs a file name";
                return false;
            }
            out.screenshot = v;
        } else if (arg == "--replay") {
            const char* v = value("--replay");
            if (!v) return false;
            out.replay = v;
        } else if (arg == "--frame-shots") {
            const char* v = value("--frame-shots");
            if (!v) return false;
            if (!*v) {
                error = "--frame-shots: needs a folder";
                return false;
            }
            out.frame_shots = v;
        } else if (arg == "--screen-shots") {
            const char* v = value("--screen-shots");
            if (!v) return false;
            if (!*v) {
                error = "--screen-shots: needs a folder";
                return false;
            }
            out.screen_shots = v;
        } else if (arg == "--shot-every") {
            const char* v = value("--shot-every");
            int64_t n;
            if (!v) return false;
            // Zero must be refused, because run_recorded() computes i % shot_every.
            if (!parse_int(v, n) || n < 1 || n > 100000000) {
                error = eng::cat("--shot-every: not a frame count: ", v);
                return false;
            }
            out.shot_every = int(n);
        } else if (arg == "--window-mode") {
            const char* v = value("--window-mode");
            if (!v) return false;
            std::string m = v;
            // Tells a mode that was asked for from the default one; run() passes it on to
            // MainLoopDisplay. Setting it before the name is checked does no harm, as an unknown
            // name ends in false.
            out.window_mode_given = true;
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
            // Help uses the error path: the usage text lands in `error`, and the false result
            // looks to the caller like a refused command line.
            error = "usage: quenvar [--headless] [--frames N] [--seed S] [--scene PATH] [--screenshot FILE]\n"
                    "               [--replay RECORDING] [--frame-shots FOLDER] [--shot-every N] [--screen-shots FOLDER]\n"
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
    // Without a display the run turns headless even when nobody asked for it, and then also stops
    // after 600 frames unless a length is given.
    bool headless = options.headless || !eng::display_available();
    return run(options, headless);
}

} // namespace qv
