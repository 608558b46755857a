#pragma once

#include "engine/scene/light2d.hpp"

namespace qv {

// A light that goes out below the highest effects level; unless it is only a light, its
// `AdditiveLight` sprite then takes its place, an additive picture of the same light.
class Light2DCustom : public eng::Light2D {
    ENG_CLASS(Light2DCustom, eng::Light2D)
public:
    bool only_light2d = true;

    static void bind_members(eng::ClassBinder<Light2DCustom>& b);
    void _ready() override;
};

} // namespace qv
