#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/platform/window.hpp"

namespace eng {

class SceneTree;
class Viewport;

// Drives a SceneTree whose root is a Viewport: in a window, in real time (the tree runs its
// physics at a fixed 60 steps a second whatever the frame rate) and shows each frame; headless,
// frame after frame as fast as the machine goes, each exactly 1/60 s of game time, with the
// software frame as the only output.
//
//     eng::SceneTree tree(new eng::Viewport());
//     eng::MainLoop loop(tree);
//     if (!headless) loop.open_window(settings); // stays headless when no window opens
//     return loop.run(frames);
class MainLoop {
public:
    // The tree must outlive the loop.
    explicit MainLoop(SceneTree& tree);
    ~MainLoop();
    MainLoop(const MainLoop&) = delete;
    MainLoop& operator=(const MainLoop&) = delete;

    SceneTree& get_tree() const { return _tree; }
    // The tree's root when it is a Viewport, else null (and nothing is shown).
    Viewport* get_root_viewport() const;

    // Opens a window showing the root viewport. False (logged) when none opens: the loop then
    // stays headless.
    bool open_window(const WindowSettings& settings);
    void close_window();
    Window* get_window() const { return _window.get(); }
    bool is_headless() const { return !_window; }

    // What a close request (the window's close button, the OS asking to quit) does. Default:
    // the tree quits with exit code 0.
    void set_close_handler(std::function<void()> handler) { _on_close = std::move(handler); }
    // At most this many frames a second in a window. 0: as vsync paces them (with a cap at twice
    // the display's rate for drivers that claim vsync and do not wait), or 60 without vsync.
    void set_max_fps(int fps) { _max_fps = fps; }

    // Runs `frames` frames, or until the tree quits when negative (headless too: the caller's
    // scene must quit). Returns the tree's exit code.
    int run(int frames = -1);
    // One frame of `real_delta` seconds: window events, SceneTree::iteration, the frame shown.
    // False once the tree has quit.
    bool iterate(double real_delta);
    // One fixed frame (one physics step, 1/60 s): window events, SceneTree::step_frame, shown.
    bool step();
    uint64_t get_frames_run() const { return _frames_run; }
    // What a window event does to the tree: a close request calls the close handler, a resize
    // reaches the root viewport, focus in and out go to every node as NOTIFICATION_WM_FOCUS_IN
    // and _OUT. The window's events come through here; headless code may raise them too.
    void handle_window_event(const WindowEvent& event);

private:
    void _pump();
    void _present();

    SceneTree& _tree;
    std::unique_ptr<Window> _window;
    std::function<void()> _on_close;
    uint64_t _frames_run = 0;
    int _max_fps = 0;
};

} // namespace eng
