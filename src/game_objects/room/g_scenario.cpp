/*
 * Prepares a room when it becomes ready and then serves as its hub at run time. _ready() settles
 * music, reverb, thermal gauge, glow, camera limits and smoothing, and stores this node in
 * VarsGlobal, through which other code can reach it. Hits, damage numbers and blood drops are
 * instanced from cached scenes and added as children here. Boss starts and teleports act on the
 * player and interface found through VarsGlobal. Singletons and child nodes are checked before
 * use, so a room lacking some of them still runs.
 */
#include "src/game_objects/room/g_scenario.hpp"

#include <array>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/light2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/achievments.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/thermal_bar.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_scenes.hpp"
#include "src/classes/gvar.hpp"
#include "src/game_objects/room/room_camera.hpp"

namespace qv {

namespace {

// The size must match the number of names: a slot left over would hold a null pointer, which
// is_music_name() would then compare with a string.
constexpr std::array<const char*, 21> MUSIC_NAMES = {
    "silence", "beginning_of_darkness", "beginning_of_darkness_underground", "beginning_of_darkness_underwater",
    "afternoon_ruins", "rest_town", "eldralis_woods", "the_order", "stralsund_ruins", "athos_abbey", "birstall",
    "birstall_normal", "eztilia", "tahuatepet_volcano", "tahuatepet_underwater", "aridiah", "train_assault",
    "dirian_boss_theme", "clocktower", "xibalba", "ambient_forest_wind"};

} // namespace

// Exact, case-sensitive match against the table; "silence" counts as a valid name.
bool GScenario::is_music_name(const std::string& name) {
    for (const char* m : MUSIC_NAMES)
        if (name == m) return true;
    return false;
}

void GScenario::bind_members(eng::ClassBinder<GScenario>& b) {
    b.property("music", &GScenario::music);
    b.property("low_music_mode", &GScenario::low_music_mode);
    b.property("thermal_condition", &GScenario::thermal_condition);
    b.property("sound_reverb", &GScenario::sound_reverb);
    b.property("active_camera", &GScenario::active_camera);
    b.property("camera_follow_player", &GScenario::camera_follow_player);
    b.property("reparented", &GScenario::reparented);
    b.property("boss_battle_active", &GScenario::boss_battle_active);
    b.property_readonly("CameraNode", &GScenario::get_camera_node);
    b.property_readonly("WorldEnv", &GScenario::get_world_env);
    // These defaults repeat the ones in the header for calls made by name, so the two must be
    // changed together.
    b.method("show_damage_number", &GScenario::show_damage_number,
             {eng::Value(0), eng::Value(eng::Vector2()), eng::Value("neutral"), eng::Value(false)});
    b.method("show_hit", &GScenario::show_hit, {eng::Value(1), eng::Value(eng::Vector2())});
    b.method("show_hit_lines", &GScenario::show_hit_lines, {eng::Value(1), eng::Value(eng::Vector2())});
    b.method("spawn_blood_drop", &GScenario::spawn_blood_drop);
    // The bound name differs from the member: the static function is reached through a const
    // member wrapper.
    b.method("get_facing_pointing_to", &GScenario::_facing_pointing_to);
    b.method("cancel_quick_menu_use", &GScenario::cancel_quick_menu_use);
    b.method("start_boss_battle", &GScenario::start_boss_battle);
    b.method("start_teleport", &GScenario::start_teleport, {eng::Value(1)});
    b.method("_on_Playable_character_added", &GScenario::_on_Playable_character_added);
    // This handler and the next are connected by name in _ready(), so they have to stay bound
    // under exactly these names.
    b.method("_on_TimerEnableSmooth_timeout", &GScenario::_on_TimerEnableSmooth_timeout);
    b.method("_on_camera_positioned_on_player", &GScenario::_on_camera_positioned_on_player);
    b.signal("character_ready");
    b.signal("enemy_defeated", {"enemy_id"});
    for (const char* s : {"boss_defeated", "boss_death_animation_ended", "circuit_obtained", "foo_bar",
                          "enemy_damaged_by_whip_abc"})
        b.signal(s);
}

RoomCamera* GScenario::get_camera_node() const { return get_node_as<RoomCamera>("Camera"); }

void GScenario::_ready() {
    // Checked before the music starts, so play_music() gets only names from the table.
    if (!is_music_name(music)) {
        eng::log_error(eng::cat("GScenario: unknown music \"", music, "\", playing none"));
        music = "silence";
    }
    Audio* audio = Audio::singleton();
    if (audio) audio->set_enabled_reverb(sound_reverb);
    _setup_gauge();
    _setup_glow();
    VarsGlobal* vars = VarsGlobal::singleton();
    // Replaces whichever scenario was registered before; _exit_tree() relies on that when it
    // compares the pointer.
    if (vars) vars->GameScenario = this;
    if (audio) {
        if (low_music_mode) audio->play_music(music, "low");
        else audio->play_music(music);
    }
    RoomCamera* cam = get_camera_node();
    if (cam) {
        if (eng::Node* limit = get_tree()->get_first_node_in_group("camera_limit")) cam->set_limits(limit);
        // The check keeps the handler from being connected twice if _ready() runs again or the
        // connection already exists.
        if (!cam->is_connected("camera_positioned_on_player", this, "_on_camera_positioned_on_player"))
            cam->connect("camera_positioned_on_player", this, "_on_camera_positioned_on_player");
    }
    if (auto* smooth = get_node_as<eng::Timer>("TimerEnableSmooth")) {
        if (!smooth->is_connected("timeout", this, "_on_TimerEnableSmooth_timeout"))
            smooth->connect("timeout", this, "_on_TimerEnableSmooth_timeout");
        // A timer that is already running keeps its remaining time.
        if (smooth->is_stopped()) smooth->start();
    }
    // The light in the darkness goes on shining in the next room.
    if (vars && vars->has_flag(ElementalCircuits::LUX_TENEBRIS_FLAG, 1))
        if (ElementalCircuits* circuits = ElementalCircuits::singleton()) circuits->resume_lux_tenebris();
    _check_full_map();
}

// Carries the gauge from room to room. In a "heat" room an active heat gauge keeps its value and
// goes on with "add", while an active cold gauge or an idle one is started afresh as "heat". In a
// "none" room an active gauge is set to "minus" and an idle one is left alone.
void GScenario::_setup_gauge() {
    ThermalBar* bar = ThermalBar::singleton();
    if (!bar) return;
    if (thermal_condition != "none") {
        // A gauge of this climate goes on rising with its value. Heat carried into a cold room
        // (or cold into a hot one) is not what hurts here, so the room's own gauge takes over.
        const bool other_climate = (bar->type == "heat" || bar->type == "cold") && bar->type != thermal_condition;
        if (bar->is_active() && !other_climate) bar->mode_stat = "add";
        else bar->start(thermal_condition);
    } else if (bar->is_active()) {
        bar->mode_stat = "minus";
    }
}

void GScenario::_setup_glow() {
    auto* env = dynamic_cast<eng::WorldEnvironment*>(get_world_env());
    if (!env) return;
    // With the option off, which is the default, the whole environment is removed, not just its
    // glow.
    if (!Config::read("video", "aditional_glow", false).to_bool()) env->set_environment(nullptr);
    else env->set_glow_enabled(true);
}

// After the wait only singletons are used and no member of this node, so it does not matter if the
// room has gone by then.
eng::Task GScenario::_check_full_map() {
    // The map views record this room's cells in their own ready steps; look once they all ran.
    co_await eng::next_frame();
    VarsGlobal* vars = VarsGlobal::singleton();
    Achievments* ach = Achievments::singleton();
    if (!vars || !ach) co_return;
    const int64_t visited = vars->game_data.get("visited_tiles", eng::Array()).to_array().size();
    if (vars->get_map_percentage(visited) >= 100.0) ach->obtain_ach("ach24");
}

// Clears the registration only if it still points here; a room that has registered itself in the
// meantime keeps its entry. A room not marked reparented leaves the entry as it is.
void GScenario::_exit_tree() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (reparented && vars && vars->GameScenario.get() == this) vars->GameScenario = nullptr;
}

// The returned node has no parent yet, so the caller has to add it to the tree. Each slot must
// always be used with the same path, since it holds the scene loaded first. Callers treat null as
// nothing to show.
eng::Node* GScenario::_spawn(eng::Ref<eng::PackedScene>& slot, const char* path) {
    // Loaded on first use and held, so repeated hits do not read the file again.
    return FuncsScenes::instance(slot, path);
}

void GScenario::show_damage_number(int64_t damage, eng::Vector2 glob_pos, const std::string& color, bool critic) {
    eng::Node* n = _spawn(_damage_number, "src/game_objects/damage_number_indicator");
    if (!n) return;
    // Added first, so the indicator is already in the tree when show_number runs.
    add_child(n);
    n->call("show_number", damage, glob_pos, color, critic);
}

void GScenario::show_hit(const std::string& name_hit, int64_t dir_x, eng::Vector2 glob_pos) {
    eng::Node* n = _spawn(_hit_sparks, "src/game_objects/vfx/hits_sparks_impact");
    if (!n) return;
    add_child(n);
    n->call("show_hit", name_hit, dir_x, glob_pos);
}

// Unlike show_hit(), this sets place, direction and animation name before the node is added, so
// they are in place when it enters the tree.
void GScenario::show_hit_lines(const std::string& name_hit, int64_t dir_x, eng::Vector2 glob_pos) {
    eng::Node* n = _spawn(_hit_lines, "src/game_objects/vfx/hit_lines_impact");
    if (!n) return;
    if (auto* n2 = dynamic_cast<eng::Node2D*>(n)) {
        n2->set_global_position(glob_pos);
        eng::Vector2 s = n2->get_scale();
        // Mirrors by sign and keeps the size given in the scene: a scale of 1.5 becomes -1.5 for
        // dir_x -1. Zero counts as right.
        n2->set_scale(eng::Vector2(dir_x < 0 ? -std::abs(s.x) : std::abs(s.x), s.y));
    }
    n->set("anim_name", name_hit);
    add_child(n);
}

void GScenario::spawn_blood_drop(eng::Vector2 pos) {
    eng::Node* n = _spawn(_blood_drop, "src/game_objects/vfx/blood_drop");
    if (!n) return;
    // Placed before it is added, so the drop does not first appear at the origin.
    if (auto* n2 = dynamic_cast<eng::Node2D*>(n)) n2->set_global_position(pos);
    add_child(n);
}

// Gives 1 when the target lies to the right, otherwise -1. From x 100, a target at 140 gives 1;
// one at 60, or at exactly 100, gives -1. Nodes that are null or not 2D also give -1.
int64_t GScenario::get_facing_pointing_to(eng::Node* node, eng::Node* target_node) {
    auto* a = dynamic_cast<eng::Node2D*>(node);
    auto* b = dynamic_cast<eng::Node2D*>(target_node);
    if (!a || !b) return -1;
    return a->get_global_position().x < b->get_global_position().x ? 1 : -1;
}

// Works on the registered scenario, which need not be this node.
void GScenario::cancel_quick_menu_use() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* scen = vars ? vars->GameScenario.get() : nullptr;
    if (!scen) return;
    if (eng::Node* q = scen->get_node_or_null("%QuickMenuItemStatus")) q->call("cancel_use");
}

void GScenario::start_boss_battle() {
    VarsGlobal* vars = VarsGlobal::singleton();
    for (eng::Node* boss : get_tree()->get_nodes_in_group("boss")) {
        // Members of the group without start_battle are skipped, so a room with no boss to start
        // changes neither pause nor input.
        if (!boss->has_method("start_battle")) continue;
        if (vars && vars->GameInterface.get()) vars->GameInterface->set("can_pause", false);
        if (eng::Node* player = vars ? vars->Player.get() : nullptr) {
            // Nothing in this class gives input or pause back; that has to happen elsewhere once
            // the fight allows it.
            player->call("set_enabled_input", false);
            eng::Value v = player->get("velocity");
            if (v.type() == eng::ValueType::VECTOR2) {
                eng::Vector2 vel = v.to_vector2();
                // Only the sideways speed is dropped, so a player caught in mid-air goes on
                // falling or rising.
                player->set("velocity", eng::Vector2(0, vel.y));
            }
        }
        boss->call("start_battle");
    }
}

// Returns at the first wait in _teleport(); the rest runs on over later frames.
void GScenario::start_teleport(int64_t where) { _teleport(where); }

// Plays the vanishing effect at the player's place, hides effect and player behind a flash, and
// then changes the room. A where of 0 leads to the last save room, any other value to HUB_ROOM.
eng::Task GScenario::_teleport(int64_t where) {
    VarsGlobal* vars = VarsGlobal::singleton();
    Audio* audio = Audio::singleton();
    if (audio) audio->play_sfx("vlad_spawn_start");
    auto* vfx = get_node_as<eng::Node2D>("TeleportVfx");
    auto* player = vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr;
    auto* anim = vfx ? vfx->get_node_as<eng::AnimationPlayer>("AnimationPlayer") : nullptr;
    if (vfx && player) vfx->set_global_position(player->get_global_position());
    // Waits only if the animation really exists, as otherwise animation_finished would never come
    // and the teleport would hang.
    if (anim && anim->has_animation("show")) {
        anim->play("show");
        co_await eng::wait_signal(anim, "animation_finished");
    }
    if (vars && vars->GameInterface.get()) vars->GameInterface->call("show_flash");
    if (vfx) vfx->hide();
    if (player) player->hide();
    co_await eng::wait(0.1);
    if (audio) audio->play_sfx("vlad_spawn_end");
    SceneChanger* changer = SceneChanger::singleton();
    if (!changer || !vars) co_return;
    if (where == 0) {
        std::string room = vars->game_data.get("last_save_room_used", "").to_string();
        // With no save room recorded, the current scene is loaded again from its own file; if that
        // has no name either, no change takes place.
        if (room.empty()) {
            eng::Node* scene = get_tree()->get_current_scene();
            room = scene ? scene->get_filename() : "";
        }
        if (!room.empty()) changer->change_scene(room);
        co_return;
    }
    // The door last used is forgotten both in the live fields and in game_data, so the hub does
    // not load with a door of the old room still recorded. The save-room branch returns earlier
    // and keeps these values.
    vars->current_room_changer.clear();
    vars->current_building_door.clear();
    vars->game_data.set("current_room_changer", "");
    vars->game_data.set("current_building_door", "");
    changer->change_scene(HUB_ROOM);
}

void GScenario::_on_Playable_character_added() {
    if (RoomCamera* cam = get_camera_node()) {
        // The camera is set up before character_ready goes out, so listeners find it in its final
        // state.
        cam->set_current(active_camera);
        cam->follow_player = camera_follow_player;
    }
    emit_signal("character_ready");
}

void GScenario::_on_camera_positioned_on_player() {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (vars && vars->GameInterface.get()) vars->GameInterface->call("hide_blackrect");
}

void GScenario::_on_TimerEnableSmooth_timeout() {
    // The camera thus follows without smoothing until the timer runs out.
    if (RoomCamera* cam = get_camera_node()) cam->set_smoothing_enabled(true);
}

ENG_REGISTER_SCRIPT(GScenario, "src/game_objects/room/g_scenario");

} // namespace qv
