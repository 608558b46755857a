#pragma once

#include "src/game_objects/backgrounds/parallax_bg.hpp"

namespace qv {

// Stralsund in winter; `modulate` tints its five layers.
class StralsundWinterBg : public ParallaxBg {
    ENG_CLASS(StralsundWinterBg, ParallaxBg)
public:
    static void bind_members(eng::ClassBinder<StralsundWinterBg>& b);

    eng::Color get_modulate() const { return _modulate; }
    void set_modulate(eng::Color c);

private:
    eng::Color _modulate = eng::Color(1, 1, 1, 1);
};

} // namespace qv
