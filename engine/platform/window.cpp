/*
 * Shows finished RGBA frames in an SDL window, scaled and centred on black, and turns SDL's window
 * events into the engine's own. Window::open starts video, creates the window and its renderer,
 * and then applies the stretch and the mode; Impl holds the handles and releases them in reverse
 * order. present uploads a frame into a texture that stays until the next one, and read_back draws
 * that texture again to copy the pixels out. Drawing and pointer mapping both place the picture
 * with fit_frame, so a click lands on the pixel seen under it. Two units are in play: window
 * points for setting sizes and for pointer input, drawable pixels for get_size and drawing.
 */
#include "engine/platform/window.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <SDL.h>

#include "engine/core/log.hpp"
#include "engine/io/image.hpp"
#include "engine/platform/sdl_input.hpp"

namespace eng {

namespace {

// Room left for the taskbar and the title bar when the windowed scale is picked for the screen.
constexpr int SCREEN_MARGIN = 64;
// Caps the automatic choice only; a scale given in the settings is used as it is.
constexpr int MAX_AUTO_SCALE = 8;

// A variable that exists but is empty counts as not set.
bool env_set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

} // namespace

// Places the frame in the window with its proportions kept. A 320x180 frame in 1000x600 has k =
// 3.125: INTEGER floors that to 3 and gives 960x540 at (20, 30), FIT gives 1000x563 at (0, 18). In
// a window smaller than the frame k is below 1, where flooring would give 0, so INTEGER shrinks
// the way FIT does. A side below 1 gives an empty rectangle, which callers test with has_no_area.
Rect2 fit_frame(Vector2 frame, Vector2 window, FrameStretch stretch) {
    if (frame.x < 1 || frame.y < 1 || window.x < 1 || window.y < 1) return {};
    double k = std::min(window.x / frame.x, window.y / frame.y);
    Vector2 size;
    if (stretch == FrameStretch::INTEGER && k >= 1.0) {
        k = std::floor(k);
        size = frame * k;
    } else {
        // The limiting side fills the window exactly; the other rounds to whole pixels.
        size = Vector2(std::clamp(std::round(frame.x * k), 1.0, window.x), std::clamp(std::round(frame.y * k), 1.0, window.y));
    }
    Vector2 pos((window - size) / 2.0);
    // Floored so the picture starts on a whole pixel; of 37 spare rows, 18 go above and 19 below.
    return Rect2(pos.floor(), size);
}

// Looks at the environment alone and does not start SDL, so Window::open can still fail after a
// true.
bool display_available() { return env_set("DISPLAY") || env_set("WAYLAND_DISPLAY") || env_set("SDL_VIDEODRIVER"); }

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    // The size of the frame in `texture`, or 0 when there is none; window_to_frame reads it as the
    // sign that nothing is shown.
    int tex_w = 0, tex_h = 0;
    std::string title;
    FrameStretch stretch = FrameStretch::INTEGER;
    // The drawable size last reported to the game, against which poll_events filters repeated
    // resize events.
    Vector2 last_size;
    Vector2 windowed_size; // to come back to from fullscreen
    bool borderless = false;
    // What the renderer granted, which may differ from what the settings asked for.
    bool vsync = false;
    bool video_started = false;

    // The texture goes before its renderer, since destroying a renderer frees its textures as
    // well, and video stops last. The tests let a window that failed halfway through open be
    // cleaned up by the same code.
    ~Impl() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        if (video_started) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window() : _impl(std::make_unique<Impl>()) {}

Window::~Window() = default;

// On failure `error` is filled and null returned; the local `w` then releases whatever had been
// created so far.
std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<Window> w(new Window());
    Impl& s = *w->_impl;
    if (settings.video_driver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER); // back to SDL_VIDEODRIVER or SDL's choice
    else SDL_SetHint(SDL_HINT_VIDEODRIVER, settings.video_driver.c_str());
    // Pixel art scales by whole texels.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    // SDL reads the driver hint while video starts, so it has to be set before this call.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = cat("no video: ", SDL_GetError());
        return nullptr;
    }
    s.video_started = true;

    // Kept at 1 or more because the automatic scale divides by it.
    Vector2 frame(std::max(1.0, settings.frame_size.x), std::max(1.0, settings.frame_size.y));
    int scale = settings.scale;
    if (scale <= 0) {
        SDL_Rect usable{0, 0, int(frame.x), int(frame.y)};
        if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, int(frame.x) * 2, int(frame.y) * 2};
        // The largest whole scale that fits beside the margin. For a 320x180 frame on a usable
        // 1920x1040, the sides allow 5.8 and 5.42, so the scale is 5 and the window 1600x900. A
        // frame larger than the screen is brought up to 1 by the clamp.
        scale = int(std::min((usable.w - SCREEN_MARGIN) / frame.x, (usable.h - SCREEN_MARGIN) / frame.y));
        scale = std::clamp(scale, 1, MAX_AUTO_SCALE);
    }
    // With high DPI allowed, the renderer's output can have more pixels than the window has
    // points, which is why get_size asks the renderer.
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (settings.mode == WindowMode::BORDERLESS) flags |= SDL_WINDOW_BORDERLESS;
    s.borderless = settings.mode == WindowMode::BORDERLESS;
    s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                int(frame.x) * scale, int(frame.y) * scale, flags);
    if (!s.window) {
        error = cat("cannot open a window: ", SDL_GetError());
        return nullptr;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | (settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer = SDL_CreateRenderer(s.window, -1, rflags);
    if (!s.renderer) {
        log_debug(cat("Window: no accelerated renderer (", SDL_GetError(), "); drawing in software"));
        s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!s.renderer) {
        error = cat("cannot draw into the window: ", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    // The vsync flag is only a request at creation, so the result is read back from the renderer.
    if (SDL_GetRendererInfo(s.renderer, &info) == 0) s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    s.title = settings.title;
    w->set_stretch(settings.stretch);
    // The window was created at its windowed size even for FULLSCREEN; set_mode records that size
    // before switching, so there is one to return to.
    w->set_mode(settings.mode);
    // Taken last, so that events left over from opening do not report a resize when the size is
    // still the same.
    s.last_size = w->get_size();
    return w;
}

const std::string& Window::get_title() const { return _impl->title; }

void Window::set_title(const std::string& title) {
    _impl->title = title;
    SDL_SetWindowTitle(_impl->window, title.c_str());
}

WindowMode Window::get_mode() const {
    // The desktop may take a window in and out of fullscreen itself, so SDL's flag is the truth
    // there; borders only change here (and some drivers keep no flag for them).
    if (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN) return WindowMode::FULLSCREEN;
    return _impl->borderless ? WindowMode::BORDERLESS : WindowMode::WINDOWED;
}

void Window::set_mode(WindowMode mode) {
    Impl& s = *_impl;
    // The desktop fullscreen flag contains this bit, so the test holds for both of SDL's
    // fullscreen kinds.
    bool fullscreen = (SDL_GetWindowFlags(s.window) & SDL_WINDOW_FULLSCREEN) != 0;
    switch (mode) {
    case WindowMode::FULLSCREEN: {
        // Returning early also protects windowed_size, which would otherwise be overwritten with
        // the fullscreen size.
        if (fullscreen) return;
        int w = 0, h = 0;
        SDL_GetWindowSize(s.window, &w, &h);
        s.windowed_size = Vector2(w, h);
        if (SDL_SetWindowFullscreen(s.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
            log_warning(cat("Window: fullscreen refused: ", SDL_GetError()));
        return;
    }
    case WindowMode::BORDERLESS:
    case WindowMode::WINDOWED:
        // windowed_size is still zero when the desktop made the window fullscreen before set_mode
        // ever did; the size is then left to the driver.
        if (fullscreen) {
            if (SDL_SetWindowFullscreen(s.window, 0) != 0)
                log_warning(cat("Window: leaving fullscreen refused: ", SDL_GetError()));
            // Not every driver puts the old size back by itself.
            if (s.windowed_size.x > 0) SDL_SetWindowSize(s.window, int(s.windowed_size.x), int(s.windowed_size.y));
        }
        s.borderless = mode == WindowMode::BORDERLESS;
        SDL_SetWindowBordered(s.window, s.borderless ? SDL_FALSE : SDL_TRUE);
        return;
    }
    // Reached only by a value outside the enum, since each case above returns.
    log_error(cat("Window: unknown window mode ", int(mode)));
}

FrameStretch Window::get_stretch() const { return _impl->stretch; }

void Window::set_stretch(FrameStretch stretch) {
    // A value outside the enum is logged and the stretch in use stays.
    if (stretch != FrameStretch::INTEGER && stretch != FrameStretch::FIT) {
        log_error(cat("Window: unknown stretch ", int(stretch)));
        return;
    }
    _impl->stretch = stretch;
}

// In drawable pixels; the window's size in points stands in when the renderer cannot tell.
Vector2 Window::get_size() const {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(_impl->renderer, &w, &h) != 0) SDL_GetWindowSize(_impl->window, &w, &h);
    return Vector2(w, h);
}

// Takes window points, so on a display with 2 pixels per point, 800x600 here reads as 1600x1200
// from get_size. Sides are rounded and kept at 1 or more: 0.4 rounds to 0 and becomes 1. During
// fullscreen the size is only stored, and set_mode applies it on the way out.
void Window::set_size(Vector2 size) {
    int w = std::max(1, int(std::lround(size.x)));
    int h = std::max(1, int(std::lround(size.y)));
    if (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN) {
        _impl->windowed_size = Vector2(w, h);
        return;
    }
    SDL_SetWindowSize(_impl->window, w, h);
}

// False for an index SDL does not have. SDL's count is negative on an error, so then no index
// passes.
bool Window::set_current_screen(int screen) {
    if (screen < 0 || screen >= SDL_GetNumVideoDisplays()) return false;
    if (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_FULLSCREEN) {
        // A fullscreen window changes display by leaving fullscreen, moving, and going back.
        WindowMode mode = get_mode();
        set_mode(WindowMode::WINDOWED);
        SDL_SetWindowPosition(_impl->window, SDL_WINDOWPOS_CENTERED_DISPLAY(screen), SDL_WINDOWPOS_CENTERED_DISPLAY(screen));
        set_mode(mode);
        return true;
    }
    SDL_SetWindowPosition(_impl->window, SDL_WINDOWPOS_CENTERED_DISPLAY(screen), SDL_WINDOWPOS_CENTERED_DISPLAY(screen));
    return true;
}

// SDL answers an error with a negative index, which is reported as screen 0.
int Window::get_current_screen() const { return std::max(0, SDL_GetWindowDisplayIndex(_impl->window)); }

int Window::get_screen_count() const { return std::max(1, SDL_GetNumVideoDisplays()); }

void Window::set_maximized(bool maximized) {
    if (maximized) SDL_MaximizeWindow(_impl->window);
    else SDL_RestoreWindow(_impl->window);
}

bool Window::is_maximized() const { return (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_MAXIMIZED) != 0; }

bool Window::has_focus() const { return (SDL_GetWindowFlags(_impl->window) & SDL_WINDOW_INPUT_FOCUS) != 0; }

// SDL's shown flag alone does not settle it: a minimized window counts as not shown here.
bool Window::is_shown() const {
    Uint32 f = SDL_GetWindowFlags(_impl->window);
    return (f & SDL_WINDOW_SHOWN) && !(f & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN));
}

bool Window::is_vsync() const { return _impl->vsync; }

// Falls back to 60 when the query fails or SDL gives 0, its value for an unspecified rate.
int Window::get_refresh_rate() const {
    SDL_DisplayMode mode;
    if (SDL_GetWindowDisplayMode(_impl->window, &mode) != 0 || mode.refresh_rate <= 0) return 60;
    return mode.refresh_rate;
}

std::string Window::get_video_driver() const {
    const char* name = SDL_GetCurrentVideoDriver();
    return name ? name : "";
}

// Empties SDL's queue. Input handling sees each event first and keeps what it takes; window events
// for other windows are dropped. Closing the last window makes SDL send both a close and a quit,
// so one batch can hold two CLOSE_REQUESTED entries.
std::vector<WindowEvent> Window::poll_events() {
    std::vector<WindowEvent> out;
    Uint32 id = SDL_GetWindowID(_impl->window);
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (sdl_input::handle_event(e)) continue;
        if (e.type == SDL_QUIT) {
            out.push_back({WindowEvent::Type::CLOSE_REQUESTED, {}});
            continue;
        }
        if (e.type != SDL_WINDOWEVENT || e.window.windowID != id) continue;
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.push_back({WindowEvent::Type::CLOSE_REQUESTED, {}}); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
            // SDL reports a resize more than once; pass on real changes only.
            Vector2 size = get_size();
            if (size == _impl->last_size) break;
            _impl->last_size = size;
            out.push_back({WindowEvent::Type::RESIZED, size});
            break;
        }
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.push_back({WindowEvent::Type::FOCUS_IN, {}}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.push_back({WindowEvent::Type::FOCUS_OUT, {}}); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: out.push_back({WindowEvent::Type::HIDDEN, {}}); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: out.push_back({WindowEvent::Type::SHOWN, {}}); break;
        default: break;
        }
    }
    // Runs once per poll, after the whole queue has been offered to handle_event.
    sdl_input::flush();
    return out;
}

// The inverse of the placement in _draw. With a 320x180 frame in a window of 960x540 points and
// 1920x1080 pixels, the point (480, 270) becomes pixel (960, 540) and then frame position (160,
// 90). Nothing is clamped: a point on the black bars gives a position outside the frame. Before a
// first frame the point comes back unchanged.
Vector2 Window::window_to_frame(Vector2 point) const {
    Impl& s = *_impl;
    if (!s.tex_w || !s.tex_h) return point;
    // Pointer events come in window points; the frame is placed in drawable pixels.
    int pw = 0, ph = 0;
    SDL_GetWindowSize(s.window, &pw, &ph);
    Vector2 pixels = get_size();
    if (pw > 0 && ph > 0) point = Vector2(point.x * pixels.x / pw, point.y * pixels.y / ph);
    Rect2 r = fit_frame(Vector2(s.tex_w, s.tex_h), pixels, s.stretch);
    if (r.has_no_area()) return point;
    return Vector2((point.x - r.position.x) * s.tex_w / r.size.x, (point.y - r.position.y) * s.tex_h / r.size.y);
}

// The texture is kept while the frame size stays the same and made anew when it changes. An empty
// frame drops it, which leaves the window black.
void Window::present(const Image& frame) {
    Impl& s = *_impl;
    if (!frame.is_empty()) {
        if (!s.texture || s.tex_w != frame.width() || s.tex_h != frame.height()) {
            if (s.texture) SDL_DestroyTexture(s.texture);
            s.texture = SDL_CreateTexture(s.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                          frame.height());
            // Cleared before the result is known, so a failed creation does not leave the old size
            // behind; the next present finds no texture and tries again.
            s.tex_w = s.tex_h = 0;
            if (!s.texture) {
                log_error(cat("Window: cannot make the frame texture: ", SDL_GetError()));
            } else {
                s.tex_w = frame.width();
                s.tex_h = frame.height();
                // The frame replaces what is under it, so its alpha values do not mix it with the
                // black background.
                SDL_SetTextureBlendMode(s.texture, SDL_BLENDMODE_NONE);
                SDL_SetTextureScaleMode(s.texture, SDL_ScaleModeNearest);
            }
        }
        // The pitch means tightly packed rows of 4 bytes per pixel.
        if (s.texture) SDL_UpdateTexture(s.texture, nullptr, frame.data().data(), frame.width() * 4);
    } else if (s.texture) {
        SDL_DestroyTexture(s.texture);
        s.texture = nullptr;
        s.tex_w = s.tex_h = 0;
    }
    _draw();
    SDL_RenderPresent(s.renderer);
}

// Draws into the back buffer without presenting, so that present and read_back can share it. The
// clear is what paints the bars around the picture, or the whole window when there is no texture.
void Window::_draw() {
    Impl& s = *_impl;
    SDL_SetRenderDrawColor(s.renderer, 0, 0, 0, 255);
    SDL_RenderClear(s.renderer);
    if (!s.texture) return;
    Rect2 r = fit_frame(Vector2(s.tex_w, s.tex_h), get_size(), s.stretch);
    if (r.has_no_area()) return;
    SDL_Rect dst{int(r.position.x), int(r.position.y), int(r.size.x), int(r.size.y)};
    SDL_RenderCopy(s.renderer, s.texture, nullptr, &dst);
}

// Gives the window's picture at its drawable size, black bars included, and not the frame at its
// own size.
Error Window::read_back(Image& out) {
    // The back buffer is undefined after a present, so draw the same picture again and read it.
    _draw();
    Vector2 size = get_size();
    int w = int(size.x), h = int(size.y);
    // Checked before the buffer is allocated, so its size stays bounded by MAX_SIDE.
    if (w <= 0 || h <= 0 || w > Image::MAX_SIDE || h > Image::MAX_SIDE) return Error::ERR_INVALID_DATA;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    if (SDL_RenderReadPixels(_impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), w * 4) != 0) {
        log_debug(cat("Window::read_back: ", SDL_GetError()));
        return Error::ERR_CANT_ACQUIRE_RESOURCE;
    }
    return out.create_from_data(w, h, px);
}

} // namespace eng
