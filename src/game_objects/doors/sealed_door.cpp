/*
 * Keeps a sealed wall in place until its flag is recorded. open_door records the flag and starts
 * the "open" animation, whose end is passed on as a signal for waiting scripts. The node is not
 * freed at that moment; _ready does so the next time it finds the flag.
 */
#include "src/game_objects/doors/sealed_door.hpp"

#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void SealedDoor::bind_members(eng::ClassBinder<SealedDoor>& b) {
    b.property("ide_flag", &SealedDoor::ide_flag);
    b.property("frame_seal", &SealedDoor::frame_seal);
    b.method("open_door", &SealedDoor::open_door);
    b.method("sfx_opening", &SealedDoor::sfx_opening);
    b.signal("open_animation_finished");
}

void SealedDoor::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Doors with the same ide_flag disappear together, so each needs its own: "crypt" is recorded
    // as "sealed_door_opened_crypt".
    if (vars && vars->has_flag(FLAG_PREFIX + ide_flag)) {
        queue_free();
        return;
    }
    for (const char* seal : {"Wall/Seal", "Wall/Seal2"})
        if (auto* sprite = get_node_as<eng::Sprite>(seal)) sprite->set_frame(int(frame_seal));
    if (auto* anim = get_node_as<eng::AnimationPlayer>("Wall/AnimationPlayer")) {
        anim->connect("animation_finished", eng::callable_mp(this, &SealedDoor::_on_animation_finished));
        anim->play("loop");
    }
}

void SealedDoor::open_door() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Without an ide_flag the bare prefix would be recorded, which every other unnamed door would
    // match.
    if (ide_flag.empty() || !vars) return;
    // Recorded before the animation, so leaving midway still counts as opened.
    vars->add_flag(FLAG_PREFIX + ide_flag);
    FuncsRoom::play_sfx("crystal_soul_get3");
    if (auto* anim = get_node_as<eng::AnimationPlayer>("Wall/AnimationPlayer")) anim->play("open");
}

void SealedDoor::sfx_opening() { FuncsRoom::play_sfx("door_opening"); }

void SealedDoor::_on_animation_finished(const eng::StringName& name) {
    if (name == eng::StringName("open")) emit_signal("open_animation_finished");
}

ENG_REGISTER_SCRIPT(SealedDoor, "src/game_objects/doors/sealed_door");

} // namespace qv
