#pragma once

#include "engine/scene/light2d.hpp"

namespace qv {

// A light used as a mask over a bar: its sprite slides so that `value` percent of it shows.
class ProgressBarMask : public eng::Light2D {
    ENG_CLASS(ProgressBarMask, eng::Light2D)
public:
    static void bind_members(eng::ClassBinder<ProgressBarMask>& b);
    double get_value() const { return _value; }
    // Without a texture nothing moves and the value stays as it was.
    void set_value(double v);

private:
    double _value = 100.0;
};

} // namespace qv
