#include "src/game_objects/weapons/alloy_xe.hpp"

#include <algorithm>

#include "engine/scene/particles.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/room/g_scenario.hpp"
#include "src/game_objects/weapons/player_attack.hpp"

namespace qv {

namespace {
constexpr double SPEED[] = {150.0, 100.0, 50.0}; // px/s, by level
constexpr double LIFE[] = {0.5, 1.0, 3.0};        // s
constexpr double LINGER = 1.0;                    // s the spent cloud fades before it goes
constexpr double NUMBER_ABOVE = 30.0;             // px over the heroine
constexpr const char* CLOUD = "HitboxCloud";
constexpr const char* HURTBOXES = "enemy_hurtboxes";
} // namespace

void AlloyXe::bind_members(eng::ClassBinder<AlloyXe>& b) {
    b.property("lvl", &AlloyXe::lvl);
    b.property("dir", &AlloyXe::dir);
    b.method("_on_HitboxCloud_area_entered", &AlloyXe::_on_HitboxCloud_area_entered);
    b.method("_on_damage_received", &AlloyXe::_on_damage_received);
    b.method("_on_TimerAutoQueue_timeout", &AlloyXe::_on_TimerAutoQueue_timeout);
}

void AlloyXe::_ready() {
    const int64_t level = std::clamp<int64_t>(lvl, 1, 3);
    PlayerAttack::sfx({"toxic_release"});
    if (level > 1) PlayerAttack::sfx({"spell_shoot5"});
    _speed = SPEED[level - 1];
    if (auto* end = get_node_as<eng::Timer>("TimerAutoQueue")) end->start(LIFE[level - 1]);
    // A hurt box hears of a touch before the cloud does: listen to every one from the start, so
    // that the first touch heals too.
    if (level >= 2)
        for (eng::Node* hurtbox : get_tree()->get_nodes_in_group(HURTBOXES)) _listen(hurtbox);
}

void AlloyXe::_listen(eng::Node* hurtbox) {
    if (!hurtbox || !hurtbox->has_signal("damage_received")) return;
    auto heal = eng::callable_mp(this, &AlloyXe::_on_damage_received);
    if (!hurtbox->is_connected("damage_received", heal)) hurtbox->connect("damage_received", heal);
}

void AlloyXe::_physics_process(double) { move_and_slide({_speed * double(dir), 0}); }

void AlloyXe::_on_HitboxCloud_area_entered(eng::Node* area) {
    if (lvl >= 2) _listen(area);
}

void AlloyXe::_on_damage_received(int64_t damage_qty, eng::Node* area) {
    // Only its own hits: another cloud's hit on the same hurt box heals through that cloud.
    if (!area || area != get_node_or_null(CLOUD)) return;
    int64_t heal = damage_qty / 2;
    if (std::clamp<int64_t>(lvl, 1, 3) == 2) heal /= 2;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t hp = vars->game_data.get("player_hp_now", 0).to_int();
    const int64_t hp_max = vars->game_data.get("player_hp_max", 0).to_int();
    const int64_t gained = std::max<int64_t>(std::min(hp + heal, hp_max) - hp, 0);
    vars->game_data.set("player_hp_now", hp + gained);
    auto* room = dynamic_cast<GScenario*>(vars->GameScenario.get());
    auto* player = dynamic_cast<eng::Node2D*>(vars->Player.get());
    // Only what she really got back: nothing shows at full health.
    if (gained > 0 && room && player)
        room->show_damage_number(gained, player->get_global_position() - eng::Vector2(0, NUMBER_ABOVE), "green");
    if (eng::Node* ui = vars->GameInterface.get()) ui->call("update_hud_values", false);
}

void AlloyXe::_on_TimerAutoQueue_timeout() { _disperse(); }

eng::Task AlloyXe::_disperse() {
    for (const char* name : {"CPUParticles2D", "CPUParticles2D2"})
        if (auto* p = get_node_as<eng::CPUParticles2D>(name)) p->set_emitting(false);
    for (const char* name : {"Light01", "Light02"})
        if (auto* l = get_node_as<eng::CanvasItem>(name)) l->hide();
    if (eng::Node* cloud = get_node_or_null(CLOUD)) cloud->queue_free();
    co_await eng::wait(LINGER, false);
    queue_free();
}

ENG_REGISTER_SCRIPT(AlloyXe, "src/game_objects/weapons/alloy_xe");

} // namespace qv
