/*
 * Runs a one-way reaction in three steps. The detector hands over the attributes of a touch, and
 * "pyro" among them starts the "explode" animation. That animation calls back into
 * _started_reaction, which marks the heap as reacted and cuts the detector off. Apart from this,
 * the Timer's timeout frees the heap whether or not it has reacted.
 */
#include "src/game_objects/weapons/iron_oxide_powder.hpp"

#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void IronOxidePowder::bind_members(eng::ClassBinder<IronOxidePowder>& b) {
    b.method("_on_AreaDetectPlayerWeaponAttrbs_attr_detected", &IronOxidePowder::_on_AreaDetectPlayerWeaponAttrbs_attr_detected);
    b.method("_started_reaction", &IronOxidePowder::_started_reaction);
}

void IronOxidePowder::_ready() {
    if (auto* heap = get_node_as<eng::AnimatedSprite>("AnimatedSprite")) heap->play("default");
    if (auto* dust = get_node_as<eng::CPUParticles2D>("CPUParticles2D")) dust->set_emitting(true);
    PlayerAttack::free_on(this, get_node_or_null("Timer"), "timeout");
}

void IronOxidePowder::_on_AreaDetectPlayerWeaponAttrbs_attr_detected(const eng::Array& attrb_elemental) {
    if (!attrb_elemental.has(eng::Value("pyro"))) return;
    if (eng::AnimationPlayer* anim = PlayerAttack::anim(this)) anim->play("explode");
}

// The detector stays connected until this call, so a pyro touch before it plays "explode" again.
// The method name given to disconnect must match the bound one.
void IronOxidePowder::_started_reaction(const std::string& type) {
    _reacted = true;
    if (eng::Node* detector = get_node_or_null("AreaDetectPlayerWeaponAttrbs"))
        detector->disconnect("attr_detected", this, "_on_AreaDetectPlayerWeaponAttrbs_attr_detected");
    if (type == "pyro") PlayerAttack::sfx({"explosion_clean"});
}

ENG_REGISTER_SCRIPT(IronOxidePowder, "src/game_objects/weapons/iron_oxide_powder");

} // namespace qv
