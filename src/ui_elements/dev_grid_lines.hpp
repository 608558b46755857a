#pragma once

#include "engine/ui/control.hpp"

namespace qv {

// A grid over the view for lining things up, in debug builds only.
class DevGridLines : public eng::Control {
    ENG_CLASS(DevGridLines, eng::Control)
public:
    static constexpr double OPACITY = 0.47;

    bool enabled = true;

    static void bind_members(eng::ClassBinder<DevGridLines>& b);
    void _enter_tree() override;
    void _draw() override;
};

} // namespace qv
