#pragma once

#include "engine/ui/range.hpp"

namespace eng {

// A range shown as a filled bar, left to right, with its percentage written over it when
// `percent_visible`. Theme: style boxes "bg" and "fg", colour "font_color", font "font".
class ProgressBar : public Range {
    ENG_CLASS(ProgressBar, Range)
public:
    ProgressBar();
    static void bind_members(ClassBinder<ProgressBar>& b);

    bool is_percent_visible() const { return _percent_visible; }
    void set_percent_visible(bool visible);

    Vector2 get_minimum_size() const override;
    void _draw_self(CanvasDrawer& drawer) override;

private:
    bool _percent_visible = true;
};

} // namespace eng
