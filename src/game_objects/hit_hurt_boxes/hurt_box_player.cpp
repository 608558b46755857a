/*
 * Receives what hurts the heroine and settles it against the record in game_data, which holds her
 * hit points, magic, blood and status flags. Enemy hitboxes go through _hit; floors and hitboxes
 * with an empty identifier go through _floor_damage. Both share TimerCoolDownDamage, so while it
 * runs neither kind of contact does harm. Both call reduce_hp first and then let _death_or_push
 * choose between death, revival and a push by what the record holds by then.
 */
#include "src/game_objects/hit_hurt_boxes/hurt_box_player.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_enemy.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "src/game_objects/vfx/blood_spurt.hpp"

namespace qv {

namespace {

constexpr const char* CHILD_FORM = "smol_voduvez";
constexpr const char* FLOOR_GROUP = "damage_floor";
constexpr const char* REVIVAL_SCENE = "src/ui_elements/supercarpatitia_vfx";
constexpr const char* REVIVAL_FLAG = "supercarpatitia_used";
constexpr double NIGHT_DAMAGE = 3.0;     // enemy hits on the night of the curse, outside boss rooms
constexpr int64_t CHILD_DAMAGE = 3;
constexpr int64_t TRAP_SHARE = 3;        // a trap takes a third of her hit points
constexpr double NUMBER_RISE = 25.0;     // px above the hurt box
constexpr int64_t WILL_LIFE = 20;        // % of life she needs for her will to hold
constexpr double WILL_SHARE = 60.0;      // % of her hit points the hit must take
constexpr double STRONG_PUSH_SHARE = 60.0;
constexpr double MEDIUM_PUSH_SHARE = 20.0;
constexpr double HIT_STOP_SHARE = 40.0;
constexpr double HIT_STOP_SCALE = 0.1;
constexpr double HIT_STOP_TIME = 0.09;   // s on the slowed clock
constexpr double HIT_STOP_TRAUMA = 1.5;  // the camera's shake is divided by it afterwards
constexpr int FEW_SPURTS = 3, MANY_SPURTS = 15, SOME_SPURTS = 7;
constexpr double FEW_SPURTS_SHARE = 20.0, MANY_SPURTS_SHARE = 50.0;
constexpr double SPURT_SPREAD_X = 10.0, SPURT_SPREAD_Y = 15.0; // px
constexpr int64_t FLOOR_Z_DROP = 2;
constexpr double REVIVAL_INVULNERABLE = 10.0; // s
constexpr int64_t REVIVAL_PUSH = 3;
constexpr int64_t FLOOR_PUSH = 2;
constexpr double REVIVAL_FLASH_SPEED = 0.5;

VarsGlobal* vars() { return VarsGlobal::singleton(); }

eng::Node* interface_node() {
    VarsGlobal* v = vars();
    return v ? v->GameInterface.get() : nullptr;
}

GScenario* scenario() {
    VarsGlobal* v = vars();
    return v ? dynamic_cast<GScenario*>(v->GameScenario.get()) : nullptr;
}

int64_t record_int(const char* key) { return vars() ? vars()->game_data.get(key, 0).to_int() : 0; }
void set_record(const char* key, const eng::Value& v) {
    if (vars()) vars()->game_data.set(key, v);
}
bool record_flag(const char* key) { return vars() && vars()->game_data.get(key, false).to_bool(); }

bool no_death() {
    DebugMenu* debug = DebugMenu::singleton();
    return debug && debug->player_no_death;
}

bool child_form() { return vars() && vars()->current_player_char == CHILD_FORM; }

bool setting(const char* section, const char* key) { return Config::read(section, key, false).to_bool(); }

void play(const char* sound) {
    if (Audio* audio = Audio::singleton()) audio->play_sfx(sound);
}

// An interface timer that keeps a status away while it runs; none counts as stopped.
bool status_blocked(const char* timer) {
    eng::Node* ui = interface_node();
    auto* t = ui ? ui->get_node_as<eng::Timer>(timer) : nullptr;
    return t && !t->is_stopped();
}

void apply_status(const char* status, const char* record_key) {
    eng::Node* ui = interface_node();
    if (ui) ui->call("apply_negative_status", status);
    set_record(record_key, true);
    if (ui) {
        ui->call("start_timers_negative_status");
        ui->call("update_hud_values", false);
    }
}

int64_t supercarpatitia_count() {
    if (!vars()) return 0;
    return vars()->game_data.get("player_inventory").to_dictionary().get(int64_t(GVar::INVENTORY_ITEM::SUPERCARPATITIA), 0).to_int();
}

} // namespace

void HurtBoxPlayer::bind_members(eng::ClassBinder<HurtBoxPlayer>& b) {
    b.property("damage_multiplier", &HurtBoxPlayer::damage_multiplier);
    b.method("reduce_hp", &HurtBoxPlayer::reduce_hp);
    b.method("stunt_vfx", &HurtBoxPlayer::stunt_vfx);
    b.method("call_death_player", &HurtBoxPlayer::call_death_player);
}

void HurtBoxPlayer::_ready() {
    TimerCoolDownDamage = get_node_as<eng::Timer>("TimerCoolDownDamage");
    TimerFloorDamage = get_node_as<eng::Timer>("TimerFloorDamage");
    AreaFoo = get_node_as<eng::Node2D>("AreaFoo");
    if (!TimerCoolDownDamage || !TimerFloorDamage || !AreaFoo)
        eng::log_error(eng::cat("HurtBoxPlayer ", get_path(), ": needs TimerCoolDownDamage, TimerFloorDamage and AreaFoo"));
    if (TimerFloorDamage)
        TimerFloorDamage->connect("timeout", eng::callable_mp(this, &HurtBoxPlayer::_on_TimerFloorDamage_timeout));
    connect("area_entered", eng::callable_mp(this, &HurtBoxPlayer::_on_area_entered));
    connect("body_entered", eng::callable_mp(this, &HurtBoxPlayer::_on_body_entered));
    connect("body_exited", eng::callable_mp(this, &HurtBoxPlayer::_on_body_exited));

    VarsGlobal* v = vars();
    // A number in the record replaces the multiplier set on the node; anything else leaves it
    // alone. It scales enemy hits in _hit, not traps or floors.
    if (const eng::Value* m = v ? v->game_data.find("enemy_damage_multiplier") : nullptr; m && m->is_num())
        damage_multiplier = m->to_real();
    // Boss nodes are counted once, here, so one that joins the group later doesn't lift the
    // night's factor. A multiplier of 0.5 becomes 1.5.
    if (v && v->has_flag("quenvar_night") && get_tree()->get_node_count_in_group("boss_node") == 0)
        damage_multiplier *= NIGHT_DAMAGE;
}

// --- taking hit points

void HurtBoxPlayer::reduce_hp(int64_t val) {
    val = std::max<int64_t>(val, 0);
    VarsGlobal* v = vars();
    if (v && !no_death()) {
        // Just one store pays: money for the child form with its setting on, magic when the armour
        // is worn and covers the whole amount, hit points otherwise. Magic is never split: 10
        // magic against 12 damage stays at 10, and all 12 come off hit points. Money and hit
        // points stop at 0.
        if (child_form() && setting("difficulty", "smolvoduvez_nodeath")) {
            set_record("player_money", std::max<int64_t>(record_int("player_money") - val, 0));
            if (eng::Node* ui = interface_node()) ui->call("show_notif_item_obtained", eng::cat("C$ -", val));
        } else if (v->is_equipped(2, GVar::EQUIPMENT::MAGICARMOR) && record_int("player_mp_now") >= val) {
            set_record("player_mp_now", record_int("player_mp_now") - val);
        } else {
            set_record("player_hp_now", std::max<int64_t>(record_int("player_hp_now") - val, 0));
        }
    }
    // The number is shown even when nothing was paid, as under no_death or when the blood cape
    // took the hit and val is 0.
    if (GScenario* s = scenario()) s->show_damage_number(val, get_global_position() - eng::Vector2(0, NUMBER_RISE), "red");
}

void HurtBoxPlayer::_on_area_entered(eng::Node* area) {
    if (auto* hitbox = dynamic_cast<HitboxEnemy*>(area)) _hit(hitbox);
}

void HurtBoxPlayer::_reminder(const std::string& identifier) const {
    VarsGlobal* v = vars();
    // Only this identifier has a reminder. The group test further down keeps a second quick text
    // from appearing while one is up.
    if (identifier != "so2_gas" || !v || v->alchemy_equip_disabled) return;
    const eng::Value alloy = v->game_data.get("player_ec_alloy_selected").to_array().get(v->get_current_set());
    if (alloy == eng::Value(int64_t(GVar::ALLOYS::AG))) return;
    if (get_tree()->get_node_count_in_group("quick_text") > 0) return;
    v->add_flag("so2gas_reminder", 1);
    if (eng::Node* ui = interface_node()) ui->call("show_quick_text", eng::tr("INEEDSILVER_SO2"), get_parent(), -90.0);
}

void HurtBoxPlayer::_hit(HitboxEnemy* hitbox) {
    if (hitbox->identifier.empty()) {
        _floor_damage(Status::NONE);
        return;
    }
    eng::Node* parent = get_parent();
    VarsGlobal* v = vars();
    // At 0 hit points a further contact is ignored, so it can't start her death again.
    if (!parent || !v || !parent->is_physics_processing() || record_int("player_hp_now") == 0) return;
    if (TimerCoolDownDamage && !TimerCoolDownDamage->is_stopped()) return;
    _reminder(hitbox->identifier);
    if (TimerCoolDownDamage) TimerCoolDownDamage->start();

    // At least 1, because the percentages below divide by it.
    const int64_t hp_max = std::max<int64_t>(record_int("player_hp_max"), 1);
    // Read before the damage, since the will is judged by the life she had when struck. Rounded
    // down to a whole percent: 39 of 200 gives 19, one short of WILL_LIFE.
    const int64_t life_before = record_int("player_hp_now") * 100 / hp_max;
    int64_t damage = CSVDBLoader::row(hitbox->is_weapon ? "enemies_weapons" : "enemies", hitbox->identifier).get("atk", 0).to_int();
    int64_t defence = std::max<int64_t>(v->get_stat("def"), 0);
    // Injury halves defence by integer division: 7 becomes 3, so an attack of 20 does 17 instead
    // of 13.
    if (record_flag("player_injured") && defence > 0) defence /= 2;
    damage = std::max<int64_t>(damage - defence, 0);
    // The minimum comes before the multiplier, so scaling can still bring a hit down to nothing: 1
    // times 0.5 is cut to 0, and 5 times 0.5 to 2. The child form's factor comes after that cut,
    // so 5 ends as 6 there, not 7.
    if (damage == 0) damage = 1;
    // On the easiest level a scratch of 1 is nothing.
    damage = int64_t(double(damage) * damage_multiplier);
    if (child_form()) damage *= CHILD_DAMAGE;
    // The cape pays all or nothing. When it pays, damage and the share computed from it are 0, so
    // the rest of the method treats the hit as the lightest kind and there is no hit-stop.
    if (v->is_equipped(2, GVar::EQUIPMENT::CAPEBLOOD) && !v->alchemy_equip_disabled && record_int("player_bl_now") >= damage) {
        set_record("player_bl_now", record_int("player_bl_now") - damage);
        damage = 0;
        if (eng::Node* ui = interface_node()) ui->call("update_hud_values", false);
    }
    reduce_hp(damage);

    // Measured against her maximum, not what she had left, and from damage even when magic or
    // money paid for it: 45 out of 150 is 30.
    const double share = double(damage) * 100.0 / double(hp_max);
    // A heavy blow that empties her leaves 1 hit point if she had enough life before it. With a
    // maximum of 100 and 50 left, a hit of 70 ends at 1, since 50 reaches 20 and 70 reaches 60; a
    // hit of 55 ends at 0, its share being too small.
    if ((setting("difficulty", "unbreakable_will") || child_form()) && life_before >= WILL_LIFE && share >= WILL_SHARE &&
        record_int("player_hp_now") == 0)
        set_record("player_hp_now", 1);

    int64_t intensity = 1;
    // Without dynamic knockback an enemy hit pushes with 1, ultra weapons included. With it an
    // ultra weapon gives 0, a share of 60 or more gives 3, 20 or more gives 2, and less gives 1.
    if (setting("difficulty", "dynamic_knockback"))
        intensity = hitbox->knockback_ultra ? 0 : share >= STRONG_PUSH_SHARE ? 3 : share >= MEDIUM_PUSH_SHARE ? 2 : 1;
    auto* body = parent->get_node_as<eng::Node2D>("BodyNode");
    const eng::Vector2 body_at = body ? body->get_global_position() : get_global_position();
    if (GScenario* s = scenario()) s->show_hit_lines(intensity == 0 || intensity == 3 ? "hit_mid" : "hit_low", 1, body_at);
    _spurt_blood(share);

    // What is left to do with the weapon is read now: her reaction may free it.
    const bool ultra = hitbox->knockback_ultra;
    const Statuses statuses{hitbox->poison, hitbox->curse, hitbox->injury};
    // Her hurt or death method may free this node. The reference tells whether it did, before the
    // lines below go on using it.
    eng::ObjectRef<HurtBoxPlayer> self(this);
    _death_or_push(parent, intensity, hitbox, true);
    if (!self.get()) return;
    if (record_int("player_hp_now") > 0 && share >= HIT_STOP_SHARE && !ultra) stunt_vfx();
    _apply_hit_statuses(statuses);
}

void HurtBoxPlayer::_death_or_push(eng::Node* parent, int64_t intensity, eng::Node* source, bool zero_first) {
    // Under the slayer's armour every hit that gets this far kills.
    const bool slayer = vars() && vars()->is_equipped(2, GVar::EQUIPMENT::DEMONSLAYERARMOR);
    // The record is read after reduce_hp and, for enemy hits, after the will, so a hit held at 1
    // pushes instead of killing unless she wears the slayer's armour.
    if ((record_int("player_hp_now") == 0 || slayer) && parent->has_method("death")) {
        // Under that armour hit points may still be above 0 here. Enemy hits clear them first;
        // floors pass false and leave the record as it is.
        if (zero_first) set_record("player_hp_now", 0);
        // Only a revival that can happen uses the item up.
        call_death_player(parent, supercarpatitia_count() > 0 && !slayer);
    } else if (parent->has_method("hurt")) {
        parent->call("hurt", intensity, source);
    }
}

void HurtBoxPlayer::_apply_hit_statuses(const Statuses& statuses) const {
    VarsGlobal* v = vars();
    if (!v || no_death() || v->is_equipped(0, GVar::EQUIPMENT::BRACELETNONEG) || v->inventory_disabled) return;
    if (statuses.poison && !status_blocked("TimerNoNegStatusPoison")) apply_status("POISONED", "player_poisoned");
    if (statuses.curse && !status_blocked("TimerNoNegStatusCurse")) apply_status("CURSED", "player_cursed");
    if (statuses.injury && !status_blocked("TimerNoNegStatusInjury")) apply_status("INJURED", "player_injured");
}

void HurtBoxPlayer::_spurt_blood(double share) {
    const int count = share < FEW_SPURTS_SHARE ? FEW_SPURTS : share < MANY_SPURTS_SHARE ? MANY_SPURTS : SOME_SPURTS;
    eng::Node* parent = get_parent();
    auto* body = parent ? parent->get_node_as<eng::Node2D>("BodyNode") : nullptr;
    const eng::Vector2 at = body ? body->get_global_position() : get_global_position();
    for (int i = 0; i < count; ++i) {
        auto* spurt = FuncsScenes::instance_as<eng::Node2D>(_blood_spurt, BloodSpurt::SCENE);
        if (!spurt) return;
        eng::Random& rng = eng::global_random();
        const double dx = rng.randf_range(-SPURT_SPREAD_X, SPURT_SPREAD_X);
        const double dy = rng.randf_range(-SPURT_SPREAD_Y, SPURT_SPREAD_Y);
        spurt->set_position(at + eng::Vector2(dx, dy));
        if (!FuncsScenes::add_to_room_deferred(spurt)) return;
    }
}

// --- death and revival

void HurtBoxPlayer::call_death_player(eng::Node* parent, bool has_supercarpatitia) {
    VarsGlobal* v = vars();
    if (!parent || !v || !parent->has_method("death")) return;
    // The method is also bound by name, so it checks for itself that she is at 0; the slayer's
    // armour lets death through at any count.
    if (record_int("player_hp_now") != 0 && !v->is_equipped(2, GVar::EQUIPMENT::DEMONSLAYERARMOR)) return;
    // Once REVIVAL_FLAG is set, a further item no longer helps and she dies.
    if (!has_supercarpatitia || v->has_flag(REVIVAL_FLAG)) {
        parent->call("death");
        return;
    }
    eng::Dictionary inventory = v->game_data.get("player_inventory").to_dictionary();
    const eng::Value item = int64_t(GVar::INVENTORY_ITEM::SUPERCARPATITIA);
    const int64_t left = inventory.get(item, 0).to_int() - 1;
    if (left > 0) inventory.set(item, left);
    else inventory.erase(item);

    stunt_vfx();
    eng::ObjectRef<HurtBoxPlayer> self(this);
    if (parent->has_method("hurt")) parent->call("hurt", REVIVAL_PUSH, this, REVIVAL_INVULNERABLE);
    set_record("player_hp_now", record_int("player_hp_max"));
    play("ui_player_reborn");
    play("ui_carpatitia_death_use");
    play("crystal_soul_generated");
    if (eng::Node* ui = interface_node()) {
        ui->call("show_flash", "flash", "ffffff", REVIVAL_FLASH_SPEED);
        ui->call("update_hud_values", false);
    }
    // Her hurt method and the interface calls may have freed this node, and _revival below is one
    // of its members.
    if (!self.get()) return;
    if (eng::Node* effect = FuncsScenes::instance(_revival, REVIVAL_SCENE, false)) FuncsScenes::add_to_room_deferred(effect);
    v->add_flag(REVIVAL_FLAG);
}

// --- damaging floors

void HurtBoxPlayer::_floor_damage(Status status) {
    // A floor entered while the cooldown runs gives neither damage nor its status on that contact.
    if (TimerCoolDownDamage && !TimerCoolDownDamage->is_stopped()) return;
    if (TimerCoolDownDamage) TimerCoolDownDamage->start();
    VarsGlobal* v = vars();
    eng::Node* parent = get_parent();
    if (!v || !parent || record_int("player_hp_now") == 0) return;
    if (AreaFoo)
        if (auto* her = dynamic_cast<eng::Node2D*>(parent)) AreaFoo->set_global_position(her->get_global_position());
    // A whole-number third of her maximum, whatever she has left: 100 gives 33, so if hit points
    // pay, three contacts from full leave 1 and the fourth empties her.
    reduce_hp(record_int("player_hp_max") / TRAP_SHARE);

    // A status already in the record isn't applied again here, whereas _apply_hit_statuses asks
    // only the blocking timer.
    switch (status) {
    case Status::POISON:
        if (!record_flag("player_poisoned") && !status_blocked("TimerNoNegStatusPoison") && !v->inventory_disabled)
            apply_status("POISONED", "player_poisoned");
        break;
    case Status::INJURY:
        if (!record_flag("player_injured") && !status_blocked("TimerNoNegStatusInjury"))
            apply_status("INJURED", "player_injured");
        break;
    case Status::CURSE:
        if (!record_flag("player_cursed") && !status_blocked("TimerNoNegStatusCurse")) apply_status("CURSED", "player_cursed");
        break;
    case Status::NONE: break;
    }

    _death_or_push(parent, FLOOR_PUSH, AreaFoo, false);
}

void HurtBoxPlayer::_on_body_entered(eng::Node* body) {
    if (!body || !body->is_in_group(FLOOR_GROUP)) return;
    // Floors are kept by instance id, as several can overlap. Only the first lowers her z-index
    // and only the last one left raises it, so the two changes pair up: entering A, then B, then
    // leaving A moves it just once.
    const bool first = _floors.empty();
    _floors.insert(body->get_instance_id());
    if (first)
        if (auto* her = dynamic_cast<eng::CanvasItem*>(get_parent())) her->set_z_index(her->get_z_index() - int(FLOOR_Z_DROP));
    const Status status = body->is_in_group("poison")   ? Status::POISON
                          : body->is_in_group("injure") ? Status::INJURY
                          : body->is_in_group("curse")  ? Status::CURSE
                                                        : Status::NONE;
    _floor_damage(status);
    // Started only when stopped, so stepping onto a second floor doesn't put off the next tick.
    // Ticks pass NONE, so a floor's status can come only on entry.
    if (TimerFloorDamage && TimerFloorDamage->is_stopped()) TimerFloorDamage->start();
}

void HurtBoxPlayer::_on_body_exited(eng::Node* body) {
    if (!body || _floors.erase(body->get_instance_id()) == 0 || !_floors.empty()) return;
    // Off the last of them: the damage stops and she is drawn where she was.
    if (auto* her = dynamic_cast<eng::CanvasItem*>(get_parent())) her->set_z_index(her->get_z_index() + int(FLOOR_Z_DROP));
    if (TimerFloorDamage) TimerFloorDamage->stop();
}

// --- hit-stop

void HurtBoxPlayer::stunt_vfx() { _hit_stop(); }

eng::Task HurtBoxPlayer::_hit_stop() {
    // Released however the wait ends, even if the hurt box goes with her.
    struct Claim {
        eng::TimeScaleOwner* owner = new eng::TimeScaleOwner(HIT_STOP_SCALE);
        ~Claim() { eng::delete_object(owner); }
    } claim;
    co_await eng::wait(HIT_STOP_TIME);
    // Normal speed is given back before the camera is touched, and the pointer is cleared so the
    // destructor doesn't delete the same object again.
    eng::delete_object(claim.owner);
    claim.owner = nullptr;
    // Looked up after the wait, as the room may have changed meanwhile. Nothing past the wait uses
    // a member, since the node may be gone.
    if (GScenario* s = scenario())
        if (RoomCamera* cam = s->get_camera_node()) cam->trauma /= HIT_STOP_TRAUMA;
}

ENG_REGISTER_SCRIPT(HurtBoxPlayer, "src/game_objects/hit_hurt_boxes/hurt_box_player");

} // namespace qv
