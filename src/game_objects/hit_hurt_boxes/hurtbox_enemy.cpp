/*
 * Turns a weapon's touch into damage, effects and, at zero hit points, a defeat. _ready_hurtbox
 * loads the enemy's row and fills the hit points; after that _take_hit drives each hit through
 * base damage, elements, critical, defence, blood gain and effects, then emits the signals and may
 * end in _defeat. The steps share one Hit record, whose weak flag also chooses between laying the
 * enemy down and a full defeat. Statistics and the blood gauge come from the global game data,
 * which some hits also change. A signal listener may free the box, so a self reference is checked
 * before members are used again.
 */
#include "src/game_objects/hit_hurt_boxes/hurtbox_enemy.hpp"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/particles.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/csvdb_loader.hpp"
#include "src/autoload/debug_menu.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/drop_items/crystal_soul.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/room/room_camera.hpp"
#include "src/game_objects/vfx/blood_spurt.hpp"
#include "src/scripts/item_drop.hpp"

namespace qv {

namespace {

constexpr double AFTER_WHIP = 0.05;    // s in which any other one-off hit is ignored
constexpr double NIGHT_HP = 4.0;       // hit points of common enemies on the night of the curse
constexpr int64_t CAP_EXP = 4;         // experience with the academic cap on
constexpr double WEAK = 1.3;
constexpr double CRITICAL_CHANCE = 0.05;
constexpr double CRITICAL_BONUS = 0.3;
constexpr int64_t ABSORB_SHARE = 6;    // an absorbing enemy heals a sixth of the hit
constexpr int64_t FLOOR_LEVEL = 10;    // above it every hit deals at least 1
// Replaces the computed damage after defence has been subtracted, so defence cannot reduce it. It
// needs 64 bits, like the hit points it is taken from.
constexpr int64_t ONESHOT_DAMAGE = 999999999999;
constexpr int64_t DRACO_RING_BLOOD = 8;
constexpr int64_t VAMPIRE_COAT_BLOOD = 15;
constexpr double HP_ORB_RISE = 25.0;   // px above the hurt box
constexpr int64_t TRAP_DAMAGE = 100;
constexpr int64_t RUBRUS_BLOOD_COST = 35;
constexpr int BOSS_LINES = 3;
constexpr const char* HP_ORB_SCENE = "src/game_objects/hp_orb";

// Shake and rumble by the kind of hit; other hits move nothing.
constexpr HurtboxBase::Reaction LIGHT{0.2, true, 0.3, 0.1, 0.2};
constexpr HurtboxBase::Reaction HEAVY{0.3, true, 0.8, 0.8, 0.3};
// With add_trauma false, this shake does not pile onto a running one, as the two above do.
constexpr HurtboxBase::Reaction CRUSH{0.4, false, 0.9, 1.0, 0.7};

bool one_of(const std::string& s, std::initializer_list<const char*> list) {
    for (const char* item : list)
        if (s == item) return true;
    return false;
}

// This group shares its sparks and light rumble, and it alone can earn blood or raise the
// scenario's whip signal.
bool is_light_whip(const std::string& id) { return one_of(id, {"whip_a", "whip_b", "whip_c"}); }

// Cuts toward zero, so 12.9 becomes 12. Damage is cut after each scaling step, which means that
// reordering the steps can change the result by a point.
int64_t whole(double v) { return int64_t(v); }

std::string lower(std::string s) {
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes outside ASCII.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::vector<std::string> lower_list(const eng::Array& elements) {
    std::vector<std::string> out;
    for (const eng::Value& e : elements) out.push_back(lower(e.to_string()));
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// Reads as 0 when the global data or the key is missing, so callers that divide by a record must
// test it first.
int64_t record_int(const char* key) {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->game_data.get(key, 0).to_int() : 0;
}

int64_t stat(const char* name) {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->get_stat(name) : 0;
}

eng::Node* interface_node() {
    VarsGlobal* vars = VarsGlobal::singleton();
    return vars ? vars->GameInterface.get() : nullptr;
}

} // namespace

void HurtboxEnemy::bind_members(eng::ClassBinder<HurtboxEnemy>& b) {
    b.property("identifier", &HurtboxEnemy::identifier);
    b.property("is_weapon", &HurtboxEnemy::is_weapon);
    b.property("is_boss", &HurtboxEnemy::is_boss);
    b.property("dummy_enemy", &HurtboxEnemy::dummy_enemy);
    b.property("blood_drop", &HurtboxEnemy::blood_drop);
    b.property("emit_defeated_signal", &HurtboxEnemy::emit_defeated_signal);
    b.property("add_to_death_count_on_defeat", &HurtboxEnemy::add_to_death_count_on_defeat);
    b.property("down_on_defeat", &HurtboxEnemy::down_on_defeat);
    b.property("hp_now", &HurtboxEnemy::hp_now);
    b.property("hp_max", &HurtboxEnemy::hp_max);
    b.property("def", &HurtboxEnemy::def);
    b.property("exp_val", &HurtboxEnemy::exp_val);
    b.property("data_enemy", &HurtboxEnemy::data_enemy);
    b.property("health_multiplier", &HurtboxEnemy::health_multiplier);
    b.property("defense_reset", &HurtboxEnemy::defense_reset);
    b.signal("damaged");
    b.signal("damage_received", {"damage_qty", "area"});
    b.signal("defeated_by_weakness");
    b.signal("defeated");
    b.signal("downed");
}

void HurtboxEnemy::_ready_hurtbox() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // A numeric multiplier in the save data replaces the exported one; any other type leaves it
    // alone. The night's factor is applied on top, so 1.5 becomes 6.0 and an enemy of 30 hit
    // points starts with 180.
    if (const eng::Value* m = vars ? vars->game_data.find("enemy_hp_multiplier") : nullptr; m && m->is_num())
        health_multiplier = m->to_real();
    if (vars && vars->has_flag("quenvar_night") && !has_boss_identifier()) {
        health_multiplier *= NIGHT_HP;
        if (auto* particles = get_node_as<eng::CPUParticles2D>("ParticlesQuenvar")) particles->set_emitting(true);
        show();
    }
    // Loaded before the weapon branch returns, because hits and the defeat read the row of a
    // weapon too.
    data_enemy = CSVDBLoader::row(is_weapon ? "enemies_weapons" : "enemies", identifier);
    // A weapon ignores the multiplier and has a single hit point, so one hit of at least 1 damage
    // destroys it.
    if (is_weapon) {
        hp_now = hp_max = 1;
        def = 0;
        exp_val = 0;
        return;
    }
    hp_now = whole(double(data_enemy.get("hp", 0).to_int()) * health_multiplier);
    hp_max = hp_now;
    def = data_enemy.get("def", 0).to_int();
    exp_val = data_enemy.get("exp", 0).to_int();
    if (vars && vars->is_equipped(1, GVar::EQUIPMENT::ACADEMICCAP)) exp_val *= CAP_EXP;
}

eng::Array HurtboxEnemy::_elements_of(const HitboxPlayer& hitbox) const {
    // The first match wins and sources are not merged: alloy elements for whips and alloy weapons
    // that allow them, then the weapon's own list, then those of its spell. A weapon with none of
    // these is plain and skips the element step.
    if ((hitbox.is_whip() || hitbox.identifier.rfind("alloy", 0) == 0) && hitbox.apply_alloy_damage)
        return HitboxPlayer::selected_alloy_elements();
    if (!hitbox.custom_attrb_elemental.empty()) return HitboxPlayer::custom_elements(hitbox.custom_attrb_elemental);
    if (!hitbox.from_circuit_action.empty()) return HitboxPlayer::circuit_elements(hitbox.from_circuit_action);
    return {};
}

// Starts from the intelligence statistic, lets the weapon's identifier replace it, then lets the
// spell replace that. Call it once per hit: for RUBRUS_DRACO it also spends blood from the save
// data.
int64_t HurtboxEnemy::_base_damage(const HitboxPlayer& hitbox) {
    const std::string& id = hitbox.identifier;
    const int64_t atk = stat("atk");
    int64_t damage = stat("int");
    if (id == "whip_a") damage = atk;
    else if (id == "whip_b") damage = whole(double(atk) * 1.2);
    else if (id == "whip_c") damage = whole(double(atk) * 1.3);
    else if (id == "whip_d") damage = whole(double(atk) * 1.6);
    else if (id == "whip_m") {
        // One and a half times the tripled attack: attack 10 gives 30 + 15 = 45.
        const int64_t d = atk * 3;
        damage = d + whole(double(d) * 0.5);
    } else if (id == "whip_h") {
        // Integer division makes this grow in steps of 30 blood: a maximum of 100 multiplies
        // attack by 3, and one below 30 gives 0.
        damage = atk * (record_int("player_bl_max") / 30);
    } else if (id == "kick" || id == "slidekick") {
        VarsGlobal* vars = VarsGlobal::singleton();
        const bool spikes = vars && vars->is_equipped(3, GVar::EQUIPMENT::SPIKEBOOTS);
        // Attack 20 kicks for 5, or for 13 with the spiked boots. An attack of 0 takes the second
        // formula and still gives 0.
        damage = atk > 0 && !spikes ? atk / 4 : whole(double(atk) / 1.5);
    } else if (id == "trap_spikes_block") {
        damage = TRAP_DAMAGE;
    }

    const std::string& spell = hitbox.from_circuit_action;
    if (spell == "SCUTUM_ALLIGATIOS") {
        damage = 1;
    } else if (one_of(spell, {"PLUVIA_SANGRI", "PERMETRI_AERIA", "FRIGUS_PILAR"})) {
        damage = whole(double(stat("int")) * 0.8);
    } else if (spell == "RUBRUS_DRACO") {
        // The dragon burns the heroine's blood: the fuller the gauge, the harder it hits.
        VarsGlobal* vars = VarsGlobal::singleton();
        const int64_t bl_now = record_int("player_bl_now");
        const int64_t bl_max = record_int("player_bl_max");
        // Damage uses the gauge as it was before the cost is paid. With 50 of 100 blood, p is 75
        // and an intelligence of 20 deals 35; a full gauge gives 2.5 times intelligence. An empty
        // maximum is tested first to avoid dividing by zero.
        const double p = bl_max > 0 ? double(bl_now * 100 / bl_max) * 1.5 : 0.0;
        damage = whole(double(stat("int")) * (p / 100.0 + 1.0));
        // Too little blood does not stop the spell: with 20 left it is still cast and the gauge
        // drops to 0.
        if (vars) vars->game_data.set("player_bl_now", std::max<int64_t>(bl_now - RUBRUS_BLOOD_COST, 0));
        if (eng::Node* ui = interface_node()) ui->call("update_hud_values");
    }
    return damage;
}

// Applies the weapon's elements one after another to the same running damage, so they combine. A
// hit of 100 with one weak and one strong element becomes 130, then 65, and carries both flags.
// Both sides are put in lower case, so the spelling in the table need not match in case.
void HurtboxEnemy::_apply_elements(const HitboxPlayer& hitbox, Hit& hit, const HitPlace& at) {
    const std::vector<std::string> elements = lower_list(_elements_of(hitbox));
    if (elements.empty()) return;
    auto column = [this](const char* name) {
        return lower_list(HitboxPlayer::custom_elements(data_enemy.get(name, "").to_string()));
    };
    const std::vector<std::string> weak = column("weak"), strong = column("strong"),
                                   invulnerable = column("invulnerable"), absorb = column("absorb");
    for (const std::string& e : elements) {
        if (contains(weak, e)) {
            hit.damage = whole(double(hit.damage) * WEAK);
            hit.weak = true;
        }
        if (contains(strong, e)) {
            hit.damage /= 2;
            hit.strong = true;
            _play("ui_incorrect");
        }
        if (contains(invulnerable, e)) hit.damage = 0;
        if (contains(absorb, e)) {
            // Once an element has been absorbed the damage is 0, so a second absorbed element
            // heals nothing more.
            if (hit.damage > 0) {
                // Never past its full hit points.
                const int64_t healed = std::max<int64_t>(std::min(hp_now + hit.damage / ABSORB_SHARE, hp_max) - hp_now, 0);
                hp_now += healed;
                if (GScenario* scenario = _scenario()) scenario->show_damage_number(healed, at.point, "green");
            }
            hit.absorbed = true;
            hit.damage = 0;
            _play("damage_absorb");
        }
    }
}

// Depends on the weapon, the enemy's blood_drop and the heroine's equipment, not on the damage, so
// a light whip that deals 0 still earns blood.
void HurtboxEnemy::_gain_blood(const HitboxPlayer& hitbox, const HitPlace& at) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars || blood_drop <= 0 || !is_light_whip(hitbox.identifier)) return;
    if (!ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::BLOOD_CONTROL))) return;
    const int64_t bl_now = record_int("player_bl_now");
    const int64_t bl_max = record_int("player_bl_max");
    if (bl_now >= bl_max || vars->is_equipped(2, GVar::EQUIPMENT::CAPEBLOOD)) return;
    int64_t gain = blood_drop;
    // The coat takes precedence and the two do not multiply: a blood_drop of 2 gives 30 with the
    // coat, whatever the ring, and 16 with the ring alone.
    if (vars->is_equipped(2, GVar::EQUIPMENT::VAMPIRECOAT)) gain *= VAMPIRE_COAT_BLOOD;
    else if (vars->is_equipped(0, GVar::EQUIPMENT::DRACO_RING)) gain *= DRACO_RING_BLOOD;
    if (GScenario* scenario = _scenario()) scenario->spawn_blood_drop(at.point);
    const int64_t now = std::min(bl_now + gain, bl_max);
    vars->game_data.set("player_bl_now", now);
    eng::Node* player = vars->Player.get();
    auto* vfx = player ? player->get_node_as<eng::AnimationPlayer>("AnimationPlayerSpriteVfx") : nullptr;
    // A gauge that was already full returned above, so this marks the hit that fills it and does
    // not replay on later ones.
    if (now == bl_max && vfx) {
        if (vfx->has_animation("blood_full")) vfx->play("blood_full");
        _play("blood_full_a");
        _play("blood_full_b");
    }
    if (eng::Node* ui = interface_node()) ui->call("update_hud_values");
}

// Sparks, blood and rumble are chosen separately. A weapon not named here, such as a spell, gets
// the small sparks and no shake or rumble.
void HurtboxEnemy::_show_effects(const HitboxPlayer& hitbox, const Hit& hit, const HitPlace& at) {
    const std::string& id = hitbox.identifier;
    if (is_light_whip(id)) _show_hit("hit2", "hit_low", at);
    else if (id == "whip_d" || id == "whip_m") _show_hit("hit2", "hit_mid", at);
    else if (id == "whip_h") _show_hit("hit3", "hit_high", at);
    else _show_hit("hit1", "hit_low", at);
    if (blood_drop > 0) _spawn_near(_blood_spurt, BloodSpurt::SCENE, at.point, true);
    if (hit.weak) {
        _play("damage_weak");
        _play("damage_weak2");
        if (GScenario* scenario = _scenario()) scenario->show_hit("weak", at.facing, at.point);
    }
    if (is_light_whip(id) || id == "slidekick" || id == "kick") _react(LIGHT);
    else if (id == "whip_d" || id == "whip_m") _react(HEAVY);
    else if (id == "whip_h") _react(CRUSH);
}

void HurtboxEnemy::_take_hit(HitboxPlayer* hitbox) {
    auto* after_hit = get_node_as<eng::Timer>("TimerAfterHit");
    // Switching the box off waits for the end of the frame, so the hit point test is what stops a
    // second weapon in the same frame from defeating the enemy twice.
    if (!has_enabled_shape() || hp_now <= 0 || !is_monitoring()) return;
    // Drops a one-off hit that lands just after a whip, while continuous weapons pass. The test
    // must precede the start below, or a whip would reject itself.
    if (hitbox->continuous_damage <= 0.0 && after_hit && !after_hit->is_stopped()) return;
    if (hitbox->is_whip() && after_hit) after_hit->start(AFTER_WHIP);
    // A script's change to def lasts until the next hit unless it also clears defense_reset.
    if (defense_reset) def = data_enemy.get("def", 0).to_int();
    const HitPlace at = _place_of(hitbox);
    _start_continuous(hitbox);

    VarsGlobal* vars = VarsGlobal::singleton();
    Hit hit;
    // The order sets the result: base 80, halved by injury to 40, a critical adds 12, extra damage
    // 5 makes 57, and defence 10 leaves 47.
    hit.damage = _base_damage(*hitbox);
    if (vars && vars->game_data.get("player_injured", false).to_bool() && hit.damage > 0) hit.damage /= 2;
    _apply_elements(*hitbox, hit, at);
    // A hit zeroed by immunity or absorption gets no extra damage, so that bonus cannot break
    // through an immunity. A weakness hit rolls no critical, so the two bonuses do not stack.
    if (hit.damage > 0) {
        if (!hit.weak && eng::global_random().randf() <= CRITICAL_CHANCE) {
            hit.critical = true;
            hit.damage += whole(double(hit.damage) * CRITICAL_BONUS);
        }
        hit.damage += hitbox->extra_damage;
    }
    hit.damage = std::max<int64_t>(hit.damage - def, 0);
    // A seasoned heroine always scratches, even what cannot be hurt.
    if (hit.damage < 1 && record_int("lvl") > FLOOR_LEVEL) hit.damage = 1;
    if (DebugMenu* debug = DebugMenu::singleton(); debug && debug->player_oneshot) hit.damage = ONESHOT_DAMAGE;
    _play_all(damage_sounds);
    _gain_blood(*hitbox, at);
    GScenario* scenario = _scenario();
    // An absorbed hit reports its healing in green from _apply_elements, so no damage number is
    // added here.
    if (!hit.absorbed && !is_weapon && scenario)
        scenario->show_damage_number(hit.damage, at.point, hit.strong ? "blue" : "neutral", hit.critical);
    _show_effects(*hitbox, hit, at);

    // Stored before the signals, so listeners see the new value. It is read again after them, so a
    // listener that raises hp_now averts the defeat.
    hp_now = std::max<int64_t>(hp_now - hit.damage, 0);
    eng::ObjectRef<HurtboxEnemy> self(this);
    emit_signal("damaged");
    if (!self.get()) return;
    // Listeners may free the weapon (a projectile spent on the hit): only its name is used from here.
    const std::string id = hitbox->identifier;
    emit_signal("damage_received", hit.damage, hitbox);
    if (!self.get()) return;
    if (is_light_whip(id) && (scenario = _scenario())) scenario->emit_signal("enemy_damaged_by_whip_abc");
    if (!self.get()) return;

    if (hp_now > 0) {
        eng::Value* deaths = vars ? vars->game_data.find("enemies_deaths") : nullptr;
        // The quick information appears for enemies already in the kill record, and only with the
        // setting on.
        const bool known = deaths && deaths->as_dictionary() && deaths->as_dictionary()->has(identifier);
        if (known && Config::read("difficulty", "enemyinforealtime", false).to_bool())
            if (eng::Node* ui = interface_node()) ui->call("show_quick_enemy_info", data_enemy, hp_now, hp_max);
    } else if (down_on_defeat && !hit.weak) {
        set_enabled_hurtbox(false);
        emit_signal("downed");
        if (!self.get()) return;
    } else if (!_defeat(hit, at)) {
        return;
    }
    if (hit.damage > 0) _flash();
}

// Books the rewards before emitting anything, so they stand even if a listener then frees this
// box. The caller must not touch members after a false result.
bool HurtboxEnemy::_defeat(const Hit& hit, const HitPlace& at) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* ui = interface_node();
    // The interface is tested last on purpose: add_exp must run even when there is no interface to
    // show the level-up.
    if (add_to_death_count_on_defeat && !dummy_enemy && vars && vars->add_exp(exp_val) && ui)
        ui->call("show_levelup_reached");
    set_enabled_hurtbox(false);
    if (auto* drop = get_node_as<Drop>("Drop"); drop && !dummy_enemy) {
        // Drops and the night's bonus go by the identifier's prefix, while the name notice, the
        // final effects and the soul go by is_boss. A boss needs both set to match.
        if (has_boss_identifier()) {
            drop->no_drop = true;
        } else {
            drop->drops_list_from_db = data_enemy.get("drop", "*").to_string();
            drop->is_enemy = true;
            drop->drop();
        }
    }
    // The orb heals as much as the heroine's attack. Its field can be set after the spawn because
    // it has not entered the room yet.
    if (vars && vars->is_equipped(1, GVar::EQUIPMENT::MASKSACRIFICE))
        if (eng::Node* orb = _spawn_near(_hp_orb, HP_ORB_SCENE, get_global_position() - eng::Vector2(0, HP_ORB_RISE), false))
            orb->set("hp_recover", stat("atk"));
    if (vars) {
        eng::Value& slot = vars->game_data[eng::Value("enemies_deaths")];
        if (!slot.as_dictionary()) slot = eng::Dictionary();
        eng::Dictionary deaths = slot.to_dictionary();
        const int64_t count = deaths.get(identifier, 0).to_int();
        // A dummy writes its count back unchanged: 3 stays 3, where a real enemy makes it 4.
        deaths.set(identifier, dummy_enemy ? count : count + 1);
    }
    if (!is_boss && ui && Config::read("gameplay", "show_enemy_name", true).to_bool())
        ui->call("show_notif_item_obtained", eng::tr(data_enemy.get("name", "").to_string()), 1);

    eng::ObjectRef<HurtboxEnemy> self(this);
    if (emit_defeated_signal) {
        // The weakness signal comes first, so its listeners run before those of the general
        // defeat.
        if (hit.weak) emit_signal("defeated_by_weakness");
        if (!self.get()) return false;
        emit_signal("defeated");
        if (!self.get()) return false;
    }
    if (auto* particles = get_node_as<eng::CPUParticles2D>("ParticlesQuenvar")) particles->set_emitting(false);
    if (!is_weapon && emit_defeated_signal)
        if (GScenario* scenario = _scenario()) scenario->emit_signal("enemy_defeated", identifier);
    if (!self.get()) return false;
    play_death_sfx();
    if (is_boss) {
        GScenario* scenario = _scenario();
        if (scenario)
            for (int i = 0; i < BOSS_LINES; ++i) scenario->show_hit_lines("hit_high", at.facing, at.point);
        _react(CRUSH);
        // The soul appears at the centre of the camera's limits, or where the hit landed if there
        // is no camera.
        RoomCamera* cam = scenario ? scenario->get_camera_node() : nullptr;
        _spawn_near(_crystal_soul, CrystalSoul::SCENE, cam ? cam->get_center_limits() : at.point, true);
    }
    return true;
}

// Returns null both when no instance could be made and when it could not be queued for the room,
// so callers that use the node must test it.
eng::Node* HurtboxEnemy::_spawn_near(eng::Ref<eng::PackedScene>& slot, const char* path, eng::Vector2 at, bool required) {
    eng::Node* node = FuncsScenes::instance(slot, path, required);
    if (!node) return nullptr;
    if (auto* placed = dynamic_cast<eng::Node2D*>(node)) placed->set_position(at);
    // It enters the room at the end of the frame, so the caller may still fill in its fields.
    return FuncsScenes::add_to_room_deferred(node) ? node : nullptr;
}

ENG_REGISTER_SCRIPT(HurtboxEnemy, "src/game_objects/hit_hurt_boxes/hurtbox_enemy");

} // namespace qv
