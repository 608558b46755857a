/*
 * Plays the opening when the heroine's area touches the gate and her key objects include the skull
 * key. The key is looked up but not used up, and no opened state is kept, so each such contact
 * plays the sounds and the animation again.
 */
#include "src/game_objects/doors/skull_door.hpp"

#include "engine/physics/area2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

void SkullDoor::_ready() {
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("idle");
    if (auto* area = get_node_as<eng::Area2D>("Area2D"))
        area->connect("area_entered", eng::callable_mp(this, &SkullDoor::_on_area_entered));
}

void SkullDoor::_on_area_entered(eng::Node* area) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || !FuncsRoom::is_player_part(area)) return;
    // A missing list reads as an empty array, which keeps the gate shut.
    if (!vars->game_data.get("player_key_objects", eng::Array()).to_array().has(int64_t(GVar::KEYS_OBJECTS::SKULLKEY)))
        return;
    FuncsRoom::play_sfx("terrific_death2");
    FuncsRoom::play_sfx("kryvon_death");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer")) anim->play("open");
}

ENG_REGISTER_SCRIPT(SkullDoor, "src/game_objects/doors/skull_door");

} // namespace qv
