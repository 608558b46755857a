#pragma once

#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/enemies/diving_flyer.hpp"

namespace qv {

// A thorny flyer of the cold that hovers over the heroine, breathes a blue fire that runs along
// the floor at her, dives, and once she has seen it flies back to her when it drifts out of view.
class Cryothorn : public DivingFlyer {
    ENG_CLASS(Cryothorn, DivingFlyer)
public:
    Cryothorn() = default;
    static void bind_members(eng::ClassBinder<Cryothorn>& b);
    void _ready() override;

    bool has_seen_player() const { return _seen_player; }
    // Called by the "attack" animation.
    void spawn_fire();
    void _breath_snd();
    void _on_TimerStart_timeout();
    void _on_VisibilityNotifierCameraArea_screen_entered();

protected:
    eng::Vector2 _shift_target() const override;
    bool _own_step(double delta) override;

private:
    bool _seen_player = false;
    eng::Ref<eng::PackedScene> _fire;
    kit::Part<eng::Node2D> _fire_at{"Sprite/PosFire"};
};

} // namespace qv
