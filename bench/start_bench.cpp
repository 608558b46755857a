// Starting the game headless, as a process from exec to exit: the dynamic loader, the engine's
// types, the content folder, the autoloads, the demo room in place and the run's report
// (--frames 0). Target: within 3x a bare SDL window on the dummy driver.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs a program with its output thrown away; true when it exits with 0.
bool run_quietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t io;
    posix_spawn_file_actions_init(&io);
    posix_spawn_file_actions_addopen(&io, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&io, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &io, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&io);
    if (spawned != 0) return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The game keeps its settings and saves out of the user's folder.
struct StartWorld {
    StartWorld() {
        char pattern[] = "/tmp/qv_start_bench_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        setenv("QV_USER_DIR", dir.c_str(), 1);
        setenv("QV_CONTENT_DIR", QV_SOURCE_DIR, 1);
        // A first start writes the settings file; the measured ones find it.
        run_quietly(game);
    }
    ~StartWorld() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string dir;
    std::vector<std::string> game{QV_GAME_EXE, "--headless", "--frames", "0", "--scene",
                                  "stages/vask/ruins/ruins_entrance"};
    std::vector<std::string> bare{QV_BARE_WINDOW_EXE};
};

void BM_HeadlessStart(benchmark::State& state) {
    StartWorld w;
    for (auto _ : state)
        if (!run_quietly(w.game)) state.SkipWithError("the game did not start");
}
BENCHMARK(BM_HeadlessStart)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSdlWindow(benchmark::State& state) {
    StartWorld w;
    for (auto _ : state)
        if (!run_quietly(w.bare)) state.SkipWithError("no dummy window");
}
BENCHMARK(BM_BareSdlWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two alternate, so whatever else the machine runs weighs on both; `ratio` is the game's
// start over the bare window's.
void BM_HeadlessStartAgainstBareWindow(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    StartWorld w;
    Clock::duration game_time{}, bare_time{};
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        if (!run_quietly(w.game)) state.SkipWithError("the game did not start");
        const Clock::time_point t1 = Clock::now();
        if (!run_quietly(w.bare)) state.SkipWithError("no dummy window");
        const Clock::time_point t2 = Clock::now();
        game_time += t1 - t0;
        bare_time += t2 - t1;
    }
    const double n = double(state.iterations() > 0 ? state.iterations() : 1);
    state.counters["game_ms"] = std::chrono::duration<double, std::milli>(game_time).count() / n;
    state.counters["bare_ms"] = std::chrono::duration<double, std::milli>(bare_time).count() / n;
    state.counters["ratio"] = bare_time.count() > 0 ? double(game_time.count()) / double(bare_time.count()) : 0.0;
}
BENCHMARK(BM_HeadlessStartAgainstBareWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
