#pragma once

#include <cstdint>
#include <string>

namespace qv {

struct LaunchOptions {
    bool headless = false;
    int frames = -1; // -1: run until quit (headless: a default demo length)
    uint64_t seed = 0;
    std::string scene;
};

// Parses the command line. Returns false (after printing why) on bad arguments.
bool parse_launch_options(int argc, char** argv, LaunchOptions& out, std::string& error);

int run_game(const LaunchOptions& options);

} // namespace qv
