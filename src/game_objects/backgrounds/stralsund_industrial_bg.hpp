#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// The factories of Stralsund; `modulate` tints its three layers.
class StralsundIndustrialBg : public ParallaxBg {
    ENG_CLASS(StralsundIndustrialBg, ParallaxBg)
public:
    static void bind_members(eng::ClassBinder<StralsundIndustrialBg>& b);

    eng::Color get_modulate() const { return _modulate; }
    void set_modulate(eng::Color c);

private:
    eng::Color _modulate = eng::Color(1, 1, 1, 1);
};

} // namespace qv
