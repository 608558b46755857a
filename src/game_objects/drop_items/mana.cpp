/*
 * Supplies the flight numbers, look and reward that HomingPickup asks for, with mana_double
 * choosing between two variants throughout. HomingPickup calls _ready_homing() once at the start
 * and _absorb() once at the touch, so the flag must be set before the node becomes ready for the
 * look and the reward to agree.
 */
#include "src/game_objects/drop_items/mana.hpp"

#include <algorithm>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/gamepad.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double RISE = 150.0;         // px/s
constexpr double START_FOLLOW = 0.6;   // s
constexpr double FOLLOW_SPEED = 200.0; // px/s
constexpr int64_t POINTS = 8;
constexpr int64_t POINTS_DOUBLE = 16;

// A node missing from the scene is skipped silently.
void set_shown(eng::Node* owner, const char* name, bool shown) {
    if (auto* item = owner->get_node_as<eng::CanvasItem>(name)) item->set_visible(shown);
}
} // namespace

void Mana::bind_members(eng::ClassBinder<Mana>& b) { b.property("mana_double", &Mana::mana_double); }

// Filled by position: rise, delay, then speed, in the order Feel declares them.
HomingPickup::Feel Mana::_feel() const { return {RISE, START_FOLLOW, FOLLOW_SPEED}; }

void Mana::_ready_homing() {
    if (mana_double) {
        if (auto* anim = get_node_as<eng::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("cyan"))
            anim->play("cyan");
        set_shown(this, "Particles2", true);
        set_shown(this, "ShineBlue", false);
    } else {
        set_shown(this, "Particles", true);
        set_shown(this, "ShineCyan", false);
    }
}

void Mana::_absorb() {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(mana_double ? "mana_absorb_x5" : "mana_absorb");
    if (Gamepad* pad = Gamepad::singleton()) {
        if (mana_double) pad->start_vibration(0, 0.4, 0.4, 0.3);
        else pad->start_vibration(0, 0.2, 0.1, 0.3);
    }
    VarsGlobal* vars = VarsGlobal::singleton();
    // Sound and rumble have already played; without game data only the points are lost.
    if (!vars) return;
    const int64_t now = vars->game_data.get("player_mp_now", 0).to_int();
    const int64_t max = vars->game_data.get("player_mp_max", 0).to_int();
    // Capped at the maximum: 95 of 100 plus 8 gives 100, not 103. A value already at or above the
    // maximum is left alone.
    if (now < max) vars->game_data.set("player_mp_now", std::min(now + (mana_double ? POINTS_DOUBLE : POINTS), max));
    if (eng::Node* ui = vars->GameInterface.get()) ui->call("update_hud_values");
}

ENG_REGISTER_SCRIPT(Mana, "src/game_objects/drop_items/mana");

} // namespace qv
