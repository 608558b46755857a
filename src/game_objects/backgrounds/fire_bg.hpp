#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// A sky on fire: wave layers over a burning horizon, or one animated picture at the lowest effects level.
class FireBg : public ParallaxBg {
    ENG_CLASS(FireBg, ParallaxBg)
public:
    static void bind_members(eng::ClassBinder<FireBg>& b);
    void _ready() override;

    bool get_editor_enabled() const { return _editor_enabled; }
    void set_editor_enabled(bool on);
    // Every fire wave off and the fire layer hidden.
    void disable_all();

private:
    void _fire_waves_off();
    void _drop(const char* path);

    bool _editor_enabled = true;
};

} // namespace qv
