/*
 * Keeps the latest value of each window request in `recorded` and, through MainLoopDisplay, also
 * hands requests on to a running main loop. Each MainLoopDisplay setter calls its base setter
 * first, so the record and its count stay complete even while the loop has no window.
 */
#include "src/autoload/display_target.hpp"

#include "engine/platform/main_loop.hpp"
#include "engine/platform/os.hpp"

namespace qv {

eng::Vector2 DisplayTarget::get_screen_size() const { return eng::OS::get().get_screen_size(); }

// The count rises with every request, also when the mode is the one already recorded.
void DisplayTarget::set_mode(eng::WindowMode mode) {
    recorded.mode = mode;
    recorded.applied++;
}

void DisplayTarget::set_size(eng::Vector2 size) {
    recorded.size = size;
    recorded.applied++;
}

void DisplayTarget::set_position(eng::Vector2 position) {
    recorded.position = position;
    recorded.applied++;
}

void DisplayTarget::set_expand_aspect(bool expand) {
    recorded.expand_aspect = expand;
    recorded.applied++;
}

void DisplayTarget::set_max_fps(int fps) {
    recorded.max_fps = fps;
    recorded.applied++;
}

void DisplayTarget::set_current_screen(int screen) {
    recorded.screen = screen;
    recorded.applied++;
}

void DisplayTarget::set_maximized(bool maximized) {
    recorded.maximized = maximized;
    recorded.applied++;
}

void MainLoopDisplay::set_mode(eng::WindowMode mode) {
    DisplayTarget::set_mode(mode);
    // The request is recorded before this return, so with `_keep_mode` set `recorded.mode` may
    // differ from the mode the window is in.
    if (_keep_mode) return;
    if (eng::Window* w = _loop.get_window()) w->set_mode(mode);
}

void MainLoopDisplay::set_size(eng::Vector2 size) {
    DisplayTarget::set_size(size);
    if (eng::Window* w = _loop.get_window()) w->set_size(size);
}

void MainLoopDisplay::set_current_screen(int screen) {
    DisplayTarget::set_current_screen(screen);
    if (eng::Window* w = _loop.get_window()) w->set_current_screen(screen);
}

void MainLoopDisplay::set_maximized(bool maximized) {
    DisplayTarget::set_maximized(maximized);
    if (eng::Window* w = _loop.get_window()) w->set_maximized(maximized);
}

void MainLoopDisplay::set_expand_aspect(bool expand) {
    DisplayTarget::set_expand_aspect(expand);
    // The window only knows whole multiples or the largest fit; expanding wants the fit.
    if (eng::Window* w = _loop.get_window()) w->set_stretch(expand ? eng::FrameStretch::FIT : eng::FrameStretch::INTEGER);
}

void MainLoopDisplay::set_max_fps(int fps) {
    DisplayTarget::set_max_fps(fps);
    // The limit belongs to the loop, not the window, so it takes effect without one.
    _loop.set_max_fps(fps);
}

} // namespace qv
