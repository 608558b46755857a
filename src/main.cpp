#include <cstdio>
#include <string>

#include "engine/core/engine_init.hpp"
#include "src/game.hpp"

int main(int argc, char** argv) {
    eng::initialize_engine_types();
    qv::LaunchOptions options;
    std::string error;
    if (!qv::parse_launch_options(argc, argv, options, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    return qv::run_game(options);
}
