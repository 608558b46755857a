#pragma once

#include <string>

#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/core/value.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/scene/material.hpp"

namespace eng {
class Timer;
}

namespace qv {

class GScenario;
class HitboxPlayer;

// What the hurt boxes of enemies and breakable things share: the white flash, the hit that
// repeats while a continuous weapon stays inside, where a hit lands, and the sparks, camera shake
// and rumble it makes. Each kind decides what a hit does.
class HurtboxBase : public eng::Area2D {
    ENG_CLASS(HurtboxBase, eng::Area2D)
public:
    // Shake (amount, add to a running one) and rumble (weak, strong, seconds) of a kind of hit.
    struct Reaction {
        double shake;
        bool add_trauma;
        double weak, strong, secs;
    };
    eng::NodePath sprite_flash;
    eng::Array damage_sounds{"enemy_damage_stab"};
    eng::Array death_sounds;

    static void bind_members(eng::ClassBinder<HurtboxBase>& b);
    void _ready() final;

    // Switches detection and detectability at the end of the frame; off also leaves the group
    // other weapons look for hurt boxes in, and on joins it again.
    void set_enabled_hurtbox(bool val = true);
    void play_death_sfx() const { _play_all(death_sounds); }

    // A hit from a weapon that did not enter, taken as if it had (a spell that strikes from afar).
    void take_hit_from(HitboxPlayer* hitbox);

    // The continuous weapon being repeated, if any.
    HitboxPlayer* get_continuous_hitbox() const;

protected:
    static constexpr const char* GROUP = "enemy_hurtboxes";

    struct HitPlace {
        int64_t facing = 1;
        eng::Vector2 point;
    };

    virtual void _ready_hurtbox() {}
    // One hit, on entry or at a tick of continuous damage.
    virtual void _take_hit(HitboxPlayer* hitbox) = 0;
    virtual void _on_repeat(HitboxPlayer* hitbox) { _take_hit(hitbox); }

    HitPlace _place_of(HitboxPlayer* hitbox);
    // A continuous weapon entering is remembered, and its window and ticks start.
    void _start_continuous(HitboxPlayer* hitbox);
    void _show_hit(const char* sparks, const char* lines, const HitPlace& at) const;
    static void _react(const Reaction& r);
    void _flash();
    bool _can_flash() const { return _flash_material.is_valid(); }
    static void _play_all(const eng::Array& sounds);
    static void _play(const std::string& sound);
    static GScenario* _scenario();

    // While true the hurt box's own handler ignores `area_entered` (a re-emission for listeners).
    bool _reemitting = false;

private:
    void _on_area_entered(eng::Node* area);
    void _on_area_exited(eng::Node* area);
    void _on_TimeRepeatDamage_timeout();
    void _on_TimeContinuedDamage_timeout();
    void _on_TimerFlashHit_timeout();
    void _forget_continuous();

    eng::Timer* _repeat = nullptr;
    eng::Timer* _window = nullptr;
    eng::Timer* _flash_timer = nullptr;
    eng::Ref<eng::ShaderMaterial> _flash_material;
    eng::ObjectRef<HitboxPlayer> _continuous_hitbox;
};

} // namespace qv
