/*
 * Opens and shuts a gate according to its kind, from three sources of events: the heroine's area,
 * the ready timer and defeats in the room. Entering the area runs key_test and, if it passes,
 * open_door; leaving it closes the gate unless its kind or state keeps it open. Until TimerReady
 * runs out the leaves are not solid and an entry opens the gate at once, without animation. Flags
 * in VarsGlobal remember paid jade doors, finished sacrifices and beaten bosses, so a gate that is
 * built again finds its state. is_opened and _closing keep the animation, sounds and repeated
 * events in step.
 */
#include "src/game_objects/doors/door.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/savedata.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
// Indexed by TYPES, so the order must follow that enum: type 4 gives "DoorGoldenKey".
constexpr const char* TYPE_WORDS[] = {"Boss", "Sacrifice", "BronzeKey", "SilverKey", "GoldenKey", "JadeKey", "AmethystKey"};
} // namespace

void Door::bind_members(eng::ClassBinder<Door>& b) {
    b.property("type_door", &Door::get_type_door, &Door::set_type_door);
    b.property("door_locked", &Door::door_locked);
    b.property("ide_sacrifice_door", &Door::ide_sacrifice_door);
    b.property("sacrificies_needed", &Door::sacrificies_needed);
    b.property("ide_boss", &Door::ide_boss);
    b.property("ide_jade_key", &Door::ide_jade_key);
    b.property("no_repeat_sacrifice_completed", &Door::no_repeat_sacrifice_completed);
    b.property("is_opened", &Door::is_opened);
    b.property("not_close_again", &Door::not_close_again);
    b.method("open_door", &Door::open_door);
    b.method("close_door", &Door::close_door);
    b.method("quick_open_door", &Door::quick_open_door);
    b.method("_on_EnemyDefeated", &Door::_on_EnemyDefeated);
    b.signal("sacrifice_completed");
    b.signal("sacrifice_completed_realtime");
}

std::string Door::name_for(int64_t type) {
    return type >= BOSS && type <= AMETHYST_KEY ? std::string("Door") + TYPE_WORDS[type] : std::string("Door");
}

void Door::set_type_door(int64_t t) {
    // A bad value leaves the previous type in force, which keeps later uses of type_door as an
    // index or sprite frame in range.
    if (t < BOSS || t > AMETHYST_KEY) {
        eng::log_error(eng::cat("Door ", get_name(), ": type_door ", t, " is not 0..6; kept ", type_door));
        return;
    }
    type_door = t;
    set_name(name_for(t));
    // BossNode opens the boss doors of the room by this group.
    if (t == BOSS) add_to_group("doors", true);
    else if (is_in_group("doors")) remove_from_group("doors");
    for (const char* leaf : {"Top", "Bottom"})
        if (auto* sprite = get_node_as<eng::Sprite>(leaf)) sprite->set_frame(int(t));
}

eng::AnimationPlayer* Door::_anim() const { return get_node_as<eng::AnimationPlayer>("AnimationPlayer"); }

void Door::_set_solids(bool on) {
    // The switch is deferred, so the shapes change after the current step and not in the middle of
    // a physics callback.
    for (eng::CollisionShape2D* s : {SolidTop, SolidBottom})
        if (s) s->set_deferred("disabled", !on);
}

void Door::_ready() {
    SolidTop = get_node_as<eng::CollisionShape2D>("Top/Body/SolidTop");
    SolidBottom = get_node_as<eng::CollisionShape2D>("Bottom/Body/SolidBottom");
    // Run again even if the value is unchanged: the default BRONZE_KEY never passed through the
    // setter, and the leaves may not have existed when a scene value did.
    set_type_door(type_door);
    // The leaves stay passable until TimerReady runs out, so a heroine who starts the room inside
    // the doorway is not caught in them.
    _set_solids(false);
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    // A jade or amethyst door that has been paid for does not come back; it removes itself. Doors
    // with the same ide_jade_key share the flag, so paying at one counts for the others.
    if (_is_jade_kind() && vars->has_flag(JADE_FLAG_PREFIX + ide_jade_key)) {
        queue_free();
        return;
    }
    if (eng::AnimationPlayer* anim = _anim())
        anim->connect("animation_finished", eng::callable_mp(this, &Door::_on_animation_finished));
    // Connected before the early return for beaten bosses, so that their open leaves turn solid
    // too.
    if (auto* timer = get_node_as<eng::Timer>("TimerReady"))
        timer->connect("timeout", eng::callable_mp(this, &Door::_on_TimerReady_timeout));
    if (type_door == BOSS && !ide_boss.empty() && vars->has_flag("defeated_" + ide_boss)) {
        // Open for good: it never listens to her again.
        quick_open_door();
        return;
    }
    if (auto* area = get_node_as<eng::Area2D>("AreaDetectPlayer")) {
        area->connect("area_entered", eng::callable_mp(this, &Door::_on_AreaDetectPlayer_area_entered));
        area->connect("area_exited", eng::callable_mp(this, &Door::_on_AreaDetectPlayer_area_exited));
    }
}

bool Door::_owns_key_object(int64_t key) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars && vars->game_data.get("player_key_objects", eng::Array()).to_array().has(key);
}

// Takes one key and records the payment in the flag: a count of 1 becomes 0, and later tests pass
// by the flag. With no inventory or a count of 0 nothing changes and it returns false. key_test
// has already made sure that VarsGlobal exists.
bool Door::_spend_jade_key() {
    VarsGlobal* vars = VarsGlobal::singleton();
    const int64_t key =
        int64_t(type_door == JADE_KEY ? GVar::INVENTORY_ITEM::JADEKEY : GVar::INVENTORY_ITEM::AMETHYSTKEY);
    eng::Value inventory = vars->game_data.get("player_inventory");
    if (!inventory.as_dictionary()) return false;
    eng::Dictionary items = inventory.to_dictionary();
    const int64_t count = items.get(key, 0).to_int();
    if (count <= 0) return false;
    items.set(key, count - 1);
    vars->add_flag(JADE_FLAG_PREFIX + ide_jade_key);
    FuncsRoom::call_interface("update_hud_values", {false});
    return true;
}

bool Door::key_test() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return false;
    switch (type_door) {
    case BOSS: return !door_locked;
    // Blocks only if the door is locked, still needs sacrifices and has an id. Without an id no
    // defeat could ever unlock it, so it lets her pass.
    case SACRIFICE: return !(door_locked && sacrificies_needed > 0 && !ide_sacrifice_door.empty());
    // Bronze, silver and golden keys are only looked up and stay with her, unlike the jade and
    // amethyst ones.
    case BRONZE_KEY: return _owns_key_object(int64_t(GVar::KEYS_OBJECTS::BRONZE_KEY));
    case SILVER_KEY: return _owns_key_object(int64_t(GVar::KEYS_OBJECTS::SILVER_KEY));
    case GOLDEN_KEY: return _owns_key_object(int64_t(GVar::KEYS_OBJECTS::GOLD_KEY));
    case JADE_KEY:
    // The flag is tested first, so a door that is already paid for does not take a second key.
    case AMETHYST_KEY: return vars->has_flag(JADE_FLAG_PREFIX + ide_jade_key) || _spend_jade_key();
    }
    return false;
}

void Door::_on_AreaDetectPlayer_area_entered(eng::Node* area) {
    if (!FuncsRoom::is_player_part(area)) return;
    // She stood in the doorway as the room began.
    if (auto* timer = get_node_as<eng::Timer>("TimerReady"); timer && !timer->is_stopped()) {
        quick_open_door();
        return;
    }
    if (is_opened) return;
    if (key_test()) {
        open_door();
        return;
    }
    if (type_door == JADE_KEY) FuncsRoom::notify(eng::tr("NEEDJADEKEY"));
    else if (type_door == AMETHYST_KEY) FuncsRoom::notify(eng::tr("NEEDAMETHYSTKEY"));
}

void Door::_on_AreaDetectPlayer_area_exited(eng::Node* area) {
    // Jade kinds never shut behind her, and neither does a sacrifice door whose count is used up.
    // The others close unless not_close_again is set.
    if (!FuncsRoom::is_player_part(area) || _is_jade_kind()) return;
    if (type_door == SACRIFICE && sacrificies_needed <= 0 && is_opened) return;
    if (!not_close_again) close_door();
}

void Door::quick_open_door() {
    // Only y is moved, so each leaf keeps the x it has in the scene.
    if (auto* top = get_node_as<eng::Node2D>("Top")) top->set_position(eng::Vector2(top->get_position().x, OPEN_TOP_Y));
    if (auto* bottom = get_node_as<eng::Node2D>("Bottom"))
        bottom->set_position(eng::Vector2(bottom->get_position().x, OPEN_BOTTOM_Y));
    if (auto* center = get_node_as<eng::CanvasItem>("Center")) {
        eng::Color c = center->get_modulate();
        c.a = 0;
        center->set_modulate(c);
    }
    is_opened = true;
}

void Door::open_door() {
    if (is_opened) return;
    // Set as the movement starts, not when it ends, so entering the area again during the
    // animation does not restart it.
    is_opened = true;
    // If she turns back while the gate is closing, this keeps the end of the animation from
    // playing the closing sound.
    _closing = false;
    if (eng::AnimationPlayer* anim = _anim()) anim->play("open");
    FuncsRoom::play_sfx("door_boss_open");
}

void Door::close_door() {
    if (!is_opened) return;
    is_opened = false;
    _closing = true;
    if (eng::AnimationPlayer* anim = _anim()) anim->play_backwards("open");
    SceneChanger* changer = SceneChanger::singleton();
    // No creak over the fade when she leaves the room through it.
    if (!changer || !changer->changing_scene) FuncsRoom::play_sfx("door_boss_open");
}

// Opening and closing play the same animation in opposite directions and end in the same signal,
// so _closing tells them apart.
void Door::_on_animation_finished(const eng::StringName&) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (_closing) {
        _closing = false;
        FuncsRoom::play_sfx("door_boss_close");
    } else if (_is_jade_kind() && vars && vars->has_flag(JADE_FLAG_PREFIX + ide_jade_key)) {
        not_close_again = true;
    }
}

void Door::_on_TimerReady_timeout() {
    _set_solids(true);
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* scenario = vars ? vars->GameScenario.get() : nullptr;
    auto on_defeat = eng::callable_mp(this, &Door::_on_EnemyDefeated);
    // The connection is checked first so that one defeat is not counted twice.
    if (scenario && scenario->has_signal("enemy_defeated") && !scenario->is_connected("enemy_defeated", on_defeat))
        scenario->connect("enemy_defeated", on_defeat);
    if (type_door == SACRIFICE && !ide_sacrifice_door.empty() && vars &&
        vars->has_flag(SACRIFICE_FLAG_PREFIX + ide_sacrifice_door)) {
        emit_signal("sacrifice_completed");
        // A count of 0 is what makes the exit handler leave this door open.
        sacrificies_needed = 0;
        quick_open_door();
    }
}

void Door::_on_EnemyDefeated(const std::string&) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (type_door != SACRIFICE || ide_sacrifice_door.empty() || !vars) return;
    const std::string flag = SACRIFICE_FLAG_PREFIX + ide_sacrifice_door;
    // Unlocked once: later defeats in the room count for nothing.
    if (vars->has_flag(flag)) return;
    // Any defeat counts, whatever the enemy's id. With 3 needed, the first two leave 2 and 1 and
    // return here, and the third reaches 0 and unlocks the door.
    --sacrificies_needed;
    if (sacrificies_needed >= 1) return;
    door_locked = false;
    vars->add_flag(flag);
    // The flag always goes to VarsGlobal; it is also handed to Savedata when the sacrifice must
    // not be repeated.
    if (no_repeat_sacrifice_completed)
        if (Savedata* saves = Savedata::singleton()) saves->update_flag_game(flag);
    emit_signal("sacrifice_completed_realtime");
    // Opens wherever she stands, without waiting for her to enter the area.
    if (!is_opened) open_door();
}

ENG_REGISTER_SCRIPT(Door, "src/game_objects/doors/door");

} // namespace qv
