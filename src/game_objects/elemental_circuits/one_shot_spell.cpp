/*
 * Reads its settings once in _ready, so dir must be set before the node enters the tree;
 * _play_and_free from the base then sees to the ending.
 */
#include "src/game_objects/elemental_circuits/one_shot_spell.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

void OneShotSpell::bind_members(eng::ClassBinder<OneShotSpell>& b) {
    b.property("dir", &OneShotSpell::dir);
    b.property("sounds", &OneShotSpell::sounds);
    b.property("anim_name", &OneShotSpell::anim_name);
    b.property("mirrored", &OneShotSpell::mirrored);
}

void OneShotSpell::_ready() {
    // Unless mirrored is set, dir has no effect here.
    if (mirrored) PlayerAttack::face(this, dir);
    PlayerAttack::sfx(sounds);
    _play_and_free(anim_name);
}

ENG_REGISTER_SCRIPT(OneShotSpell, "src/game_objects/elemental_circuits/one_shot_spell");

} // namespace qv
