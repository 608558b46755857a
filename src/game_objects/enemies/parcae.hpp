#pragma once

#include "engine/core/value.hpp"
#include "engine/scene/sprite.hpp"
#include "src/game_objects/enemies/tween_flyer.hpp"

namespace qv {

// A winged spirit a cart sets loose when it breaks: it takes wing when its activation timer
// ends, then lunges and hops at the heroine, trailing after-images for the rest of its life.
class Parcae : public TweenFlyer {
    ENG_CLASS(Parcae, TweenFlyer)
public:
    Parcae();
    static void bind_members(eng::ClassBinder<Parcae>& b);
    void _ready() override;

    void _on_TimerActive_timeout();
    void _on_EnemyBase_enemy_defeated(const eng::Value& enemy);
    void _on_Sprite_frame_changed();

protected:
    void _glide_started() override;

private:
    kit::Part<eng::Sprite> _sprite{"Sprite"};
    kit::Part<eng::Sprite> _sprite_copy{"Sprite/SpriteCopy"};
};

} // namespace qv
