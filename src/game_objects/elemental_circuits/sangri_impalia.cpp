/*
 * Raises a row of lances, one at once from _ready and then at most one at each TimerSpawn timeout,
 * both through _raise. Two values carry over between calls: the x reached so far, and the count of
 * lances made, which decides whether blood is charged. The spawner goes when TimerActive runs out,
 * while the lances are added to the room.
 */
#include "src/game_objects/elemental_circuits/sangri_impalia.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double FIRST_AHEAD = 32.0; // px ahead of the heroine, before the first step
constexpr double STEP = 16.0;        // px between lances
constexpr int64_t BLOOD_PER_LANCE = 40;
} // namespace

void SangriImpalia::bind_members(eng::ClassBinder<SangriImpalia>& b) {
    b.property("dir", &SangriImpalia::dir);
    b.property("lance_scene", &SangriImpalia::lance_scene);
    b.method("_on_TimerSpawn_timeout", &SangriImpalia::_on_TimerSpawn_timeout);
}

void SangriImpalia::_ready() {
    // At x 100 with dir 1 this gives 132; _raise steps before it places, so the lances stand at
    // 148, 164, 180.
    _spawn_x = get_global_position().x + FIRST_AHEAD * double(dir);
    PlayerAttack::free_on(this, get_node_or_null("TimerActive"), "timeout");
    _raise();
}

void SangriImpalia::_on_TimerSpawn_timeout() { _raise(); }

void SangriImpalia::_raise() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    if (_lances > 0) {
        const int64_t blood = vars->game_data.get("player_bl_now", 0).to_int();
        // Leaving before the step keeps the place, so a later tick that can pay carries on without
        // a gap. Starting from 100 blood, two lances are paid for and the 20 left raise none.
        if (blood < BLOOD_PER_LANCE) return;
        vars->game_data.set("player_bl_now", blood - BLOOD_PER_LANCE);
        if (eng::Node* ui = vars->GameInterface.get()) ui->call("update_hud_values");
    }
    _spawn_x += STEP * double(dir);
    if (!lance_scene) {
        eng::log_error(eng::cat(get_name(), ": no lance scene"));
        return;
    }
    auto* lance = dynamic_cast<eng::Node2D*>(lance_scene->instance());
    if (!lance) return;
    lance->set_position(FuncsScenes::room_position({_spawn_x, get_global_position().y}));
    if (HitboxPlayer* hitbox = PlayerAttack::hitbox(lance, "HitboxPlayer")) hitbox->extra_damage = 0;
    ++_lances;
    FuncsScenes::add_to_room_deferred(lance);
}

ENG_REGISTER_SCRIPT(SangriImpalia, "src/game_objects/elemental_circuits/sangri_impalia");

} // namespace qv
