#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

class Image;

// The numbers the settings file stores.
enum class WindowMode : int {
    WINDOWED = 0,
    BORDERLESS = 1, // no decorations, at its windowed size
    FULLSCREEN = 2, // the whole screen at the desktop's resolution (no mode switch)
};

// How the frame fills the window.
enum class FrameStretch : int {
    INTEGER = 0, // whole multiples of the frame, black bars around; crisp pixels
    FIT = 1,     // the largest size that keeps the aspect, black bars on two sides
};

struct WindowSettings {
    std::string title = "Quenvar Ruzad: Ashgild";
    WindowMode mode = WindowMode::WINDOWED;
    FrameStretch stretch = FrameStretch::INTEGER;
    // The windowed size in multiples of the frame; 0 picks the largest that fits the screen.
    int scale = 3;
    Vector2 frame_size{341, 192};
    bool vsync = true;
    bool resizable = true;
    // Empty lets SDL choose. "dummy" runs without a display (tests).
    std::string video_driver;
};

// Where a frame of `frame_size` goes in a window of `window_size` pixels: centred, in whole
// pixels. An integer stretch that would not fit even once falls back to FIT, so a tiny window
// still shows the whole frame. Empty when either size is.
Rect2 fit_frame(Vector2 frame_size, Vector2 window_size, FrameStretch stretch);

// Whether a window can be tried: a display to talk to, or a video driver named in
// SDL_VIDEODRIVER. Without one the game runs headless instead of failing to start.
bool display_available();

struct WindowEvent {
    enum class Type { CLOSE_REQUESTED, RESIZED, FOCUS_IN, FOCUS_OUT, HIDDEN, SHOWN };
    Type type = Type::CLOSE_REQUESTED;
    Vector2 size; // RESIZED: the drawable size in pixels
};

// One SDL window with a renderer, showing the frames it is given. Nothing outside
// engine/platform sees SDL.
class Window {
public:
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Null, with `error` saying why, when no window can be made (no display, no renderer).
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);

    const std::string& get_title() const;
    void set_title(const std::string& title);
    WindowMode get_mode() const;
    void set_mode(WindowMode mode);
    FrameStretch get_stretch() const;
    void set_stretch(FrameStretch stretch);
    // The drawable size in pixels (on a high-density display, more than its size on the desktop).
    Vector2 get_size() const;
    // The windowed size on the desktop; in fullscreen it applies once the window is windowed
    // again.
    void set_size(Vector2 size);
    // Moves the window to the centre of display `screen` (0 the first); false when there is no
    // such display, and the window stays where it is.
    bool set_current_screen(int screen);
    int get_current_screen() const;
    int get_screen_count() const;
    void set_maximized(bool maximized);
    bool is_maximized() const;
    bool has_focus() const;
    // False while minimised or hidden: nothing needs presenting.
    bool is_shown() const;
    bool is_vsync() const;
    // The refresh rate of the window's display in Hz (60 when the display will not say).
    int get_refresh_rate() const;
    // The name of SDL's video driver in use ("x11", "wayland", "dummy", ...).
    std::string get_video_driver() const;

    // Takes what SDL has queued. Other kinds of events (input) are dropped for now.
    std::vector<WindowEvent> poll_events();
    // A pointer position in window points to the frame's pixels (where the frame is drawn).
    Vector2 window_to_frame(Vector2 point) const;
    // Shows `frame` placed by the stretch mode, black around it. An empty frame shows black.
    void present(const Image& frame);
    // What the last present put on screen, at the window's size.
    Error read_back(Image& out);

private:
    struct Impl;
    Window();
    void _draw();
    std::unique_ptr<Impl> _impl;
};

} // namespace eng
