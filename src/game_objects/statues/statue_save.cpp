/*
 * Prepares the statue on entering the room, then carries out a single save when the prompt asks
 * for it. _ready switches quicksave off, hands out the minimum healing items after a marked
 * respawn and applies the mirrored look. save() first changes the play-through's data, then has
 * Savedata write it, and shows the statue as used only if the write succeeded. _asked marks that a
 * try was made, _saved that it worked.
 */
#include "src/game_objects/statues/statue_save.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/animated_sprite.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/material.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/room/sensors.hpp"

namespace qv {

namespace {
constexpr double INVERSE_RISE = 30;        // px a mirrored statue stands higher
constexpr int64_t FULL_REFILL_MAX_DIFF = 1; // difficulty_base up to which saving refills
constexpr int64_t FULL_VFX = 2;

// Raises a count to the least and never lowers it; an absent item counts as 0. With a least of 3,
// 0 or 2 become 3 and 5 stays 5.
void raise_at_least(eng::Dictionary& inventory, GVar::INVENTORY_ITEM item, int64_t least) {
    const int64_t key = int64_t(item);
    inventory.set(key, std::max(inventory.get(key, 0).to_int(), least));
}
} // namespace

void StatueSave::bind_members(eng::ClassBinder<StatueSave>& b) {
    b.property("inverse", &StatueSave::inverse);
    b.method("save", &StatueSave::save);
}

void StatueSave::_ready() {
    if (eng::Node* ui = FuncsRoom::interface_node()) ui->set("enabled_quicksave", false);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && vars->respawned_savestatue_no_hp_item) {
        // Cleared as it is used, so the items are granted once per marked respawn and not on each
        // later visit to a statue.
        vars->respawned_savestatue_no_hp_item = false;
        // Back with something to heal with: at least a potion and some bread, never less than she has.
        eng::Value& slot = vars->game_data[eng::Value("player_inventory")];
        // A missing slot, or one that holds something else, becomes an empty dictionary first, so
        // the counts below have somewhere to go.
        if (!slot.as_dictionary()) slot = eng::Dictionary();
        eng::Dictionary inventory = slot.to_dictionary();
        raise_at_least(inventory, GVar::INVENTORY_ITEM::POTION_HEALTH, MIN_POTIONS);
        raise_at_least(inventory, GVar::INVENTORY_ITEM::PAN, MIN_BREAD);
    }
    // An unset level reads as FULL_VFX and leaves the glow alone; at 0 or 1 its alpha is set to 1
    // here.
    if (Config::read("video", "vfx_level", FULL_VFX).to_int() < FULL_VFX)
        if (auto* glow = get_node_as<eng::CanvasItem>("AnimatedSprite")) {
            eng::Color c = glow->get_modulate();
            c.a = 1;
            glow->set_modulate(c);
        }
    _apply_inverse();
    if (eng::Node* prompt = get_node_or_null("InteractableArea2DIndicator"))
        prompt->connect("interact_requested", eng::callable_mp(this, &StatueSave::save));
}

void StatueSave::_apply_inverse() {
    if (!inverse) return;
    if (auto* sprite = get_node_as<eng::Sprite>("Sprite")) {
        sprite->set_flip_v(true);
        // A material made for this sprite alone, so setting the shader doesn't touch other
        // statues.
        auto dissolve = eng::Ref<eng::ShaderMaterial>::make();
        dissolve->set_shader("dissolve");
        sprite->set_material(dissolve);
    }
    // The y axis points down, so subtracting raises: a statue placed at y 200 ends up at y 170.
    set_position(get_position() - eng::Vector2(0, INVERSE_RISE));
    for (const char* extra : {"SpriteInverse", "SpriteInverse2"})
        if (auto* s = get_node_as<eng::CanvasItem>(extra)) s->show();
}

void StatueSave::save() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // The check for vars comes before _asked is set, so a call without play-through data doesn't
    // use up the visit's one try.
    if (_saved || _asked || !vars) return;
    // One try a visit, whatever comes of it.
    _asked = true;
    if (auto* prompt = get_node_as<InteractableArea2DIndicator>("InteractableArea2DIndicator")) prompt->set_disabled();
    eng::Dictionary& data = vars->game_data;
    // A missing difficulty counts as 1 and so refills; 0 and 1 refill, 2 and above keep the
    // current values. The ailments below are cleared at every level.
    if (data.get("difficulty_base", 1).to_int() <= FULL_REFILL_MAX_DIFF) {
        data.set("player_hp_now", data.get("player_hp_max", 0));
        data.set("player_mp_now", data.get("player_mp_max", 0));
    }
    for (const char* status : {"player_injured", "player_poisoned", "player_cursed"}) data.set(status, false);
    // This and the other changes to the data have to come before save_game, or the written file
    // would lack them.
    data.set("last_save_room_used", FuncsRoom::room_path_of(this));
    vars->erase_flag("supercarpatitia_used");
    if (eng::Node* ui = FuncsRoom::interface_node()) {
        ui->call_if_exists("update_hud_values");
        ui->emit_signal("set_changed");
        ui->emit_signal("alloy_changed");
    }
    Savedata* saves = Savedata::singleton();
    // With no Savedata object the result is an error as well, so a save that could not be tried is
    // reported like one that failed.
    const eng::Error e = saves ? saves->save_game() : eng::Error::ERR_UNCONFIGURED;
    if (e != eng::Error::OK) {
        FuncsRoom::notify(eng::cat("Error Saving: ", int(e)));
        // The refill and the cleared ailments stay in memory, but _saved remains false and the
        // statue keeps its unused look.
        return;
    }
    _saved = true;
    _show_used();
    FuncsRoom::play_sfx("ui_saved");
    FuncsRoom::notify(eng::tr("GAME_SAVED"));
}

void StatueSave::_show_used() {
    // Goes through direct children only; a light or emitter nested deeper would stay on.
    for (eng::Node* child : get_children()) {
        if (auto* light = dynamic_cast<eng::Light2D*>(child)) light->set_enabled(false);
        if (auto* particles = dynamic_cast<eng::CPUParticles2D*>(child)) particles->set_emitting(false);
    }
    if (auto* used = get_node_as<eng::AnimatedSprite>("AnimatedSprite")) {
        // Full alpha first, so the animation shows whatever transparency the sprite had until now.
        eng::Color c = used->get_modulate();
        c.a = 1;
        used->set_modulate(c);
        used->play("destroyed");
    }
}

ENG_REGISTER_SCRIPT(StatueSave, "src/game_objects/statues/statue_save");

} // namespace qv
