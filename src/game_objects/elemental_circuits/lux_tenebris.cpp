/*
 * Tweens the vignette wider, follows the heroine each frame and tweens the vignette back before
 * freeing itself. A flag in VarsGlobal marks the light as burning until that last tween is done.
 * The active timer, her death and a change of set share one exit, finish_circuit, whose _finishing
 * guard lets the closing run once.
 */
#include "src/game_objects/elemental_circuits/lux_tenebris.hpp"

#include "engine/scene/scene_tree.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {
constexpr double WIDE_SCALE = 0.12; // the vignette's extra scale while it shines
constexpr double WIDEN_TIME = 2.0;  // s
constexpr double CLOSE_TIME = 0.4;  // s
constexpr double ABOVE = 25.0;      // px over the heroine
constexpr const char* SCALE = "vignette_extra_scale";
} // namespace

void LuxTenebris::bind_members(eng::ClassBinder<LuxTenebris>& b) {
    b.method("finish_circuit", &LuxTenebris::finish_circuit);
    b.method("_on_TimerActive_timeout", &LuxTenebris::_on_TimerActive_timeout);
    b.method("_on_TimerConnectPlayerSignal_timeout", &LuxTenebris::_on_TimerConnectPlayerSignal_timeout);
}

void LuxTenebris::_ready() {
    VarsGlobal* vars = VarsGlobal::singleton();
    std::vector<eng::Node*> vignettes = get_tree()->get_nodes_in_group("vignette_player");
    // Nothing to light here. The flag may still stand from an earlier room, so it is erased before
    // the node goes.
    if (vignettes.empty()) {
        if (vars) vars->erase_flag(ElementalCircuits::LUX_TENEBRIS_FLAG, 1);
        queue_free();
        return;
    }
    _vignette = vignettes.back();
    if (auto* tween = get_node_as<eng::Tween>("Tween")) {
        tween->interpolate_property(_vignette.get(), SCALE, eng::Value(), WIDE_SCALE, WIDEN_TIME);
        tween->start();
    }
    if (vars) vars->add_flag(ElementalCircuits::LUX_TENEBRIS_FLAG, 1);
    if (eng::Node* ui = vars ? vars->GameInterface.get() : nullptr; ui && ui->has_signal("set_changed"))
        ui->connect("set_changed", eng::callable_mp(this, &LuxTenebris::finish_circuit));
}

void LuxTenebris::_process(double) {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Y grows downwards, so subtracting 25 puts the light above her.
    if (auto* player = vars ? dynamic_cast<eng::Node2D*>(vars->Player.get()) : nullptr)
        set_global_position(player->get_global_position() - eng::Vector2(0, ABOVE));
}

void LuxTenebris::_on_TimerConnectPlayerSignal_timeout() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    auto finish = eng::callable_mp(this, &LuxTenebris::finish_circuit);
    // The is_connected test keeps a repeated timeout from connecting the same handler twice.
    if (player && player->has_signal("dead") && !player->is_connected("dead", finish)) player->connect("dead", finish);
}

void LuxTenebris::finish_circuit() {
    if (!_vignette.get() || _finishing) return;
    // Raised before _go_out, which suspends on its tween: a second trigger during those 0.4 s
    // returns above.
    _finishing = true;
    _go_out();
}

eng::Task LuxTenebris::_go_out() {
    // Stopped first, so neither timer ticks on while the light closes.
    for (const char* name : {"TimerActive", "TimerDecreaseMana"})
        if (auto* t = get_node_as<eng::Timer>(name)) t->stop();
    if (auto* tween = get_node_as<eng::Tween>("Tween"); tween && _vignette.get()) {
        // Drops a widening still under way, which would otherwise drive the same property against
        // the closing.
        tween->remove_all();
        tween->interpolate_property(_vignette.get(), SCALE, eng::Value(), 0.0, CLOSE_TIME);
        tween->start();
        co_await eng::wait_signal(tween, "tween_all_completed");
    }
    // Reached after the closing, or straight away when there is no tween or vignette, so the flag
    // comes down either way.
    if (VarsGlobal* vars = VarsGlobal::singleton()) vars->erase_flag(ElementalCircuits::LUX_TENEBRIS_FLAG, 1);
    queue_free();
}

ENG_REGISTER_SCRIPT(LuxTenebris, "src/game_objects/elemental_circuits/lux_tenebris");

} // namespace qv
