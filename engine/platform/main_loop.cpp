#include "engine/platform/main_loop.hpp"

#include <chrono>
#include <thread>

#include "engine/core/log.hpp"
#include "engine/platform/sdl_input.hpp"
#include "engine/platform/store_services.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/viewport.hpp"

namespace eng {

namespace {

constexpr int UNPACED_FPS = 60;
// While minimised nothing is drawn; this keeps the loop from spinning.
constexpr auto HIDDEN_NAP = std::chrono::milliseconds(16);
// A stall (a debugger, a dragged window) longer than this counts as this much time.
constexpr double MAX_REAL_DELTA = 0.25;

} // namespace

MainLoop::MainLoop(SceneTree& tree) : _tree(tree) {
    if (!get_root_viewport()) log_error("MainLoop: the tree's root is not a Viewport; nothing will be shown");
}

// The tree may already be on its way out: close the window without telling the root.
MainLoop::~MainLoop() { _window.reset(); }

Viewport* MainLoop::get_root_viewport() const { return dynamic_cast<Viewport*>(_tree.get_root()); }

bool MainLoop::open_window(const WindowSettings& settings) {
    close_window();
    WindowSettings s = settings;
    if (Viewport* vp = get_root_viewport()) s.frame_size = vp->get_render_size();
    std::string error;
    _window = Window::open(s, error);
    if (!_window) {
        log_warning(cat("No window (", error, "); running headless"));
        return false;
    }
    if (Viewport* vp = get_root_viewport()) vp->_set_window_size(_window->get_size());
    sdl_input::init();
    Window* window = _window.get();
    sdl_input::set_pointer_transform([window](Vector2 p) { return window->window_to_frame(p); });
    return true;
}

void MainLoop::close_window() {
    if (!_window) return;
    sdl_input::set_pointer_transform({});
    sdl_input::shutdown();
    _window.reset();
    if (Viewport* vp = get_root_viewport()) vp->_set_window_size(Vector2());
}

void MainLoop::_pump() {
    // Store and cloud answers arrive here, headless too.
    run_platform_callbacks();
    if (!_window) return;
    for (const WindowEvent& e : _window->poll_events()) handle_window_event(e);
}

void MainLoop::handle_window_event(const WindowEvent& event) {
    switch (event.type) {
    case WindowEvent::Type::CLOSE_REQUESTED:
        if (_on_close) _on_close();
        else _tree.quit(0);
        break;
    case WindowEvent::Type::RESIZED:
        if (Viewport* vp = get_root_viewport()) vp->_set_window_size(event.size);
        break;
    case WindowEvent::Type::FOCUS_IN: _tree.get_root()->propagate_notification(NOTIFICATION_WM_FOCUS_IN); break;
    case WindowEvent::Type::FOCUS_OUT: _tree.get_root()->propagate_notification(NOTIFICATION_WM_FOCUS_OUT); break;
    case WindowEvent::Type::HIDDEN:
    case WindowEvent::Type::SHOWN: break;
    }
}

void MainLoop::_present() {
    if (!_window || !_window->is_shown()) return;
    if (Viewport* vp = get_root_viewport()) _window->present(vp->get_frame());
}

bool MainLoop::iterate(double real_delta) {
    _pump();
    if (_tree.is_quit_requested()) return false;
    _tree.iteration(real_delta);
    ++_frames_run;
    _present();
    return !_tree.is_quit_requested();
}

bool MainLoop::step() {
    _pump();
    if (_tree.is_quit_requested()) return false;
    _tree.step_frame();
    ++_frames_run;
    _present();
    return !_tree.is_quit_requested();
}

int MainLoop::run(int frames) {
    using Clock = std::chrono::steady_clock;
    auto done = [&](int n) { return frames >= 0 && n >= frames; };
    if (!_window) {
        for (int n = 0; !done(n) && step(); ++n) {}
        return _tree.get_exit_code();
    }
    Clock::time_point last = Clock::now();
    Clock::time_point next = last;
    for (int n = 0; !done(n); ++n) {
        Clock::time_point now = Clock::now();
        // The first frame counts as one physics step, so it is never an empty one.
        double delta = n == 0 ? 1.0 / 60 : std::min(std::chrono::duration<double>(now - last).count(), MAX_REAL_DELTA);
        last = now;
        if (!iterate(delta)) break;
        if (!_window) continue; // a close handler took it away
        if (!_window->is_shown()) {
            std::this_thread::sleep_for(HIDDEN_NAP);
            continue;
        }
        int cap = _max_fps > 0 ? _max_fps : (_window->is_vsync() ? 2 * _window->get_refresh_rate() : UNPACED_FPS);
        next += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / cap));
        Clock::time_point after = Clock::now();
        if (next > after) std::this_thread::sleep_until(next);
        else next = after; // fell behind: never try to catch up with a burst
    }
    return _tree.get_exit_code();
}

} // namespace eng
