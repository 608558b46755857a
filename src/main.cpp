#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/engine_init.hpp"
#include "engine/platform/process_heap.hpp"
#include "src/game.hpp"

namespace {

// Before the game's own start-up code (its class tables, names and registrations) allocates, so
// those blocks land in the heap's huge pages too. Libraries start before it; main() follows.
__attribute__((constructor(101))) void prepare_heap_first() { eng::prepare_process_heap(); }

} // namespace

int main(int argc, char** argv) {
    eng::initialize_engine_types();
    qv::LaunchOptions options;
    std::string error;
    if (!qv::parse_launch_options(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    options.process_ends_after = !eng::SANITIZER_BUILD;
    const int code = qv::run_game(options);
    if (eng::SANITIZER_BUILD) return code; // the leak check runs at a normal exit
    // The run is over and reported, its window and device closed: the room's tree, the class
    // tables, caches and fonts still held go back with the process at once rather than freed one
    // by one.
    std::fflush(nullptr);
    std::_Exit(code);
}
