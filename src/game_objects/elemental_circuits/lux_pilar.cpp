/*
 * Enters with "show", settles into "float" and stays until TimerEnd, while TimerLux restarts the
 * light for each flash. merio is read once in _ready, so it must be set before the node enters the
 * tree.
 */
#include "src/game_objects/elemental_circuits/lux_pilar.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double MERIO_LIGHT_SPEED = 0.5;
constexpr double MERIO_CONTINUOUS = 1.0; // s
} // namespace

void LuxPilar::bind_members(eng::ClassBinder<LuxPilar>& b) {
    b.property("merio", &LuxPilar::merio);
    b.method("_on_TimerLux_timeout", &LuxPilar::_on_TimerLux_timeout);
    b.method("_on_TimerEnd_timeout", &LuxPilar::_on_TimerEnd_timeout);
}

void LuxPilar::_ready() {
    if (merio) {
        // The scale stays on the player, so the later flashes are slowed as well.
        if (eng::AnimationPlayer* light = PlayerAttack::anim(this, "Lux/AnimLux")) light->set_speed_scale(MERIO_LIGHT_SPEED);
        if (HitboxPlayer* circle = PlayerAttack::hitbox(this, "Circle/HitboxPlayer")) circle->continuous_damage = MERIO_CONTINUOUS;
    }
    PlayerAttack::sfx({"light_flash4", "light_flash3", "shine3", "shine"});
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) {
        anim->play("show");
        anim->queue("float");
    }
}

void LuxPilar::_on_TimerLux_timeout() {
    PlayerAttack::sfx({"light_flash4", "shine3"});
    if (eng::AnimationPlayer* light = PlayerAttack::anim(this, "Lux/AnimLux")) {
        // Stopped first so that a flash still running is cut and the new one begins afresh.
        light->stop();
        light->play("show");
    }
}

void LuxPilar::_on_TimerEnd_timeout() {
    PlayerAttack::sfx({"light_flash2"});
    eng::AnimationPlayer* anim = PlayerAttack::anim(this);
    // If the end comes while "float" is still queued, it would follow the closing "show"; emptying
    // the queue prevents that.
    if (anim) anim->clear_queue();
    PlayerAttack::play_then_free(this, anim, "show", 1.0, true);
}

ENG_REGISTER_SCRIPT(LuxPilar, "src/game_objects/elemental_circuits/lux_pilar");

} // namespace qv
