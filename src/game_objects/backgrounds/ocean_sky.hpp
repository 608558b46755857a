#pragma once

#include <string>

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// The sky over the sea, in the colours of the hour when asked to; its clouds and sea drift.
class OceanSky : public ParallaxBg {
    ENG_CLASS(OceanSky, ParallaxBg)
public:
    static constexpr const char* ART_FOLDER = "assets/sprites/bg/ocean_sky/";

    bool auto_dayphase_textures = false;
    double speed = 3.0; // px/s
    int64_t dir = 1;

    static void bind_members(eng::ClassBinder<OceanSky>& b);
    void _ready() override;
    void _process(double delta) override;

    // "day" (0-11 h), "noon" (12-17 h) or "night" (18-23 h).
    static const char* day_phase(int hour);
    const std::string& get_phase() const { return _phase; }

private:
    std::string _phase = "day";
};

} // namespace qv
