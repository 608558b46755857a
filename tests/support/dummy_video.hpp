#pragma once

// Real SDL windows and renderers on SDL's "dummy" video driver, which needs no display, so
// window code runs in CI. A test skips itself where SDL was built without that driver.

#include <memory>
#include <string>

#include "engine/platform/window.hpp"

namespace eng {

inline WindowSettings dummy_window_settings(int scale = 1) {
    WindowSettings s;
    s.video_driver = "dummy";
    s.vsync = false;
    s.scale = scale;
    s.title = "test window";
    return s;
}

} // namespace eng

// Opens `settings` into `var` (a std::unique_ptr<eng::Window>) or skips the test.
#define QV_OPEN_DUMMY_WINDOW(var, settings)                                                      \
    std::string var##_error;                                                                     \
    std::unique_ptr<::eng::Window> var = ::eng::Window::open((settings), var##_error);           \
    if (!var) GTEST_SKIP() << "no dummy video driver: " << var##_error
