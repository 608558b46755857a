#pragma once

#include <cstdint>
#include <string>

#include "engine/platform/window.hpp"

namespace qv {

struct LaunchOptions {
    bool headless = false;
    int frames = -1; // -1: run until quit (headless: a default length)
    uint64_t seed = 0;
    std::string scene;        // a room to start in, past the splash screens
    std::string content_root; // the res:// folder; empty: $QV_CONTENT_DIR, else the source tree
    std::string screenshot; // after the run, the last frame as a PNG here
    std::string replay;     // an input recording fed to the game frame by frame
    std::string frame_shots; // a folder: every `shot_every` frames the frame goes there as a PNG
    int shot_every = 60;
    std::string screen_shots; // a folder: one PNG of every screen or room the run passes through
    eng::WindowMode window_mode = eng::WindowMode::WINDOWED;
    bool window_mode_given = false; // on the command line: it wins over the settings for this run
    eng::FrameStretch stretch = eng::FrameStretch::INTEGER;
    // Set by main when the process ends right after the run: the room's tree is then left to the
    // process rather than taken down node by node (nothing in its teardown is kept). In-process
    // callers, tests among them, leave it off.
    bool process_ends_after = false;
};

// Parses the command line. Returns false (after printing why) on bad arguments.
bool parse_launch_options(int argc, char** argv, LaunchOptions& out, std::string& error);

int run_game(const LaunchOptions& options);

} // namespace qv
