/*
 * Counts accepted hits instead of computing damage. Each hit first shows its sparks and rumble by
 * the weapon's identifier; accepts then decides whether it lowers max_hits or just plays the
 * refusal sound. The hit that leaves the count at zero switches the box off and emits `defeated`.
 */
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"

namespace qv {

namespace {
// Shake and rumble by the kind of hit, whether it counts or not.
constexpr HurtboxBase::Reaction LIGHT{0.2, true, 0.3, 0.2, 0.3};
constexpr HurtboxBase::Reaction HEAVY{0.3, true, 0.8, 0.8, 0.5};
constexpr HurtboxBase::Reaction CRUSH{0.4, false, 0.9, 1.0, 0.7};
} // namespace

void HurtboxEnemySimple::bind_members(eng::ClassBinder<HurtboxEnemySimple>& b) {
    b.property("hitboxes", &HurtboxEnemySimple::hitboxes);
    b.property("max_hits", &HurtboxEnemySimple::max_hits);
    b.signal("damaged");
    b.signal("defeated");
}

// "all" works as a wildcard in first place only; further down it is compared like any other name.
// An empty list accepts nothing.
bool HurtboxEnemySimple::accepts(const std::string& identifier) const {
    if (!hitboxes.empty() && hitboxes.get(0).to_string() == "all") return true;
    for (const eng::Value& kind : hitboxes)
        if (kind.to_string() == identifier) return true;
    return false;
}

void HurtboxEnemySimple::_take_hit(HitboxPlayer* hitbox) {
    const HitPlace at = _place_of(hitbox);
    _start_continuous(hitbox);
    const std::string id = hitbox->identifier;
    if (id == "whip_h") _show_hit("hit3", "hit_high", at);
    else if (id == "whip_d" || id == "whip_m") _show_hit("hit2", "hit_mid", at);
    else _show_hit("hit1", "hit_low", at);
    if (id == "whip_a" || id == "whip_b" || id == "whip_c" || id == "slidekick" || id == "kick") _react(LIGHT);
    else if (id == "whip_d" || id == "whip_m") _react(HEAVY);
    else if (id == "whip_h") _react(CRUSH);

    if (accepts(id)) {
        eng::ObjectRef<HurtboxEnemySimple> self(this);
        emit_signal("damaged");
        if (!self.get()) return;
        _play_all(damage_sounds);
        // A count of 2 takes two accepted hits, and both 1 and 0 break on the next. A negative
        // count is left alone and so does not reach 0.
        if (max_hits > 0) --max_hits;
        if (max_hits == 0) {
            set_enabled_hurtbox(false);
            play_death_sfx();
            emit_signal("defeated");
            if (!self.get()) return;
        }
    } else {
        _play("ui_incorrect");
    }
    _flash();
}

void HurtboxEnemySimple::_on_repeat(HitboxPlayer* hitbox) {
    eng::ObjectRef<HurtboxEnemySimple> self(this);
    eng::ObjectRef<HitboxPlayer> weapon(hitbox);
    _take_hit(hitbox);
    // Listeners of the hit may have freed either object, and the signal below passes the weapon
    // on.
    if (!self.get() || !weapon.get()) return;
    // Without this flag the box's own handler would treat the repeated signal as a new touch.
    _reemitting = true;
    emit_signal("area_entered", hitbox);
    if (self.get()) _reemitting = false;
}

ENG_REGISTER_SCRIPT(HurtboxEnemySimple, "src/game_objects/hit_hurt_boxes/hurtbox_enemy_simple");

} // namespace qv
