#pragma once

#include "engine/core/vector2.hpp"
#include "engine/platform/window.hpp"

namespace eng {
class MainLoop;
}

namespace qv {

// What applying the video settings does to the window. Headless runs (and tests) keep the
// requests in `Recorded`; a real window gets them through MainLoopDisplay.
class DisplayTarget {
public:
    struct Recorded {
        eng::WindowMode mode = eng::WindowMode::WINDOWED;
        eng::Vector2 size{341, 192};
        eng::Vector2 position;
        bool expand_aspect = false; // false: the view keeps its height
        int max_fps = 0;
        int screen = 0; // the display the window is asked to go to
        bool maximized = false;
        int applied = 0; // how many requests came, for tests
    };

    virtual ~DisplayTarget() = default;
    virtual eng::Vector2 get_screen_size() const;
    virtual void set_mode(eng::WindowMode mode);
    virtual void set_size(eng::Vector2 size);
    virtual void set_position(eng::Vector2 position);
    virtual void set_expand_aspect(bool expand);
    virtual void set_max_fps(int fps);
    virtual void set_current_screen(int screen);
    virtual void set_maximized(bool maximized);

    eng::Vector2 get_size() const { return recorded.size; }
    Recorded recorded;
};

// The same requests, passed on to the window of a running main loop as well. With `keep_mode`
// the window stays in the mode it was opened in (chosen on the command line for this run).
class MainLoopDisplay : public DisplayTarget {
public:
    explicit MainLoopDisplay(eng::MainLoop& loop, bool keep_mode = false) : _loop(loop), _keep_mode(keep_mode) {}
    void set_mode(eng::WindowMode mode) override;
    void set_size(eng::Vector2 size) override;
    void set_expand_aspect(bool expand) override;
    void set_max_fps(int fps) override;
    void set_current_screen(int screen) override;
    void set_maximized(bool maximized) override;

private:
    eng::MainLoop& _loop;
    bool _keep_mode;
};

} // namespace qv
