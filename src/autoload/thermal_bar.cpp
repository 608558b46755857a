/*
 * Drives a gauge from a single timer: start() names the kind and sets the timer going, each
 * timeout raises or drains the value, and a gauge that was already full when the tick began costs
 * the player hit points. Listeners follow it through signals, while the hit points themselves live
 * in the VarsGlobal record. The type "none" means at rest, and the tick, reduce_bar() and
 * restore_to_zero() do nothing in that state. A new start() returns the gauge to "add", so a
 * caller that wants it to drain sets mode_stat after starting it.
 */
#include "src/autoload/thermal_bar.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/elemental_circuits.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {

// Held as an id and not as a pointer, so singleton() looks the object up afresh on each call.
eng::ObjectID g_singleton;

constexpr int64_t UNDERWATER_RISE = 5;      // per tick
constexpr int64_t CLIMATE_RISE = 1;         // per tick, heat and cold
constexpr int64_t DRAIN = 3;                // per tick in "minus"
constexpr double UNDERWATER_HURT = 0.05;    // share of player_hp_max per tick once full
constexpr double CLIMATE_HURT = 0.02;
constexpr int64_t MIN_HURT = 1;             // hit points per tick once full, whatever the share

bool is_gauge_type(const std::string& t) { return t == "heat" || t == "cold" || t == "underwater"; }

bool breathes_underwater() {
    return ElementalCircuits::has(int64_t(GVar::EC_MODE::ABILITY), int64_t(GVar::EC_ABILITY::AMPHIBIOUS_BREATHING));
}

} // namespace

ThermalBar::ThermalBar() {
    g_singleton = get_instance_id();
    set_name("ThermalBar");
    TimerAddStat = new eng::Timer();
    TimerAddStat->set_name("TimerAddStat");
    TimerAddStat->set_wait_time(DEFAULT_TICK_PERIOD);
    add_child(TimerAddStat);
    TimerAddStat->connect("timeout", eng::callable_mp(this, &ThermalBar::_on_TimerAddStat_timeout));
}

ThermalBar::~ThermalBar() {
    // Only the instance that is still registered clears the id; a newer one that has taken over
    // stays registered.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

ThermalBar* ThermalBar::singleton() { return dynamic_cast<ThermalBar*>(eng::ObjectDB::get(g_singleton)); }

void ThermalBar::bind_members(eng::ClassBinder<ThermalBar>& b) {
    b.property("value", &ThermalBar::value);
    b.property("max_value", &ThermalBar::max_value);
    b.property("max_reached", &ThermalBar::max_reached);
    b.property("mode_stat", &ThermalBar::mode_stat);
    b.property("type", &ThermalBar::type);
    // These defaults repeat those of the declaration in the header, so the two must be changed
    // together.
    b.method("start", &ThermalBar::start, {eng::Value("heat"), eng::Value(0)});
    b.method("stop", &ThermalBar::stop);
    b.method("reset", &ThermalBar::reset);
    b.method("reduce_bar", &ThermalBar::reduce_bar);
    b.method("restore_to_zero", &ThermalBar::restore_to_zero);
    b.method("is_active", &ThermalBar::is_active);
    b.signal("started", {"type"});
    b.signal("value_changed", {"val", "type"});
    b.signal("max_reached", {"type"});
    b.signal("stopped");
}

void ThermalBar::start(const std::string& t, int64_t initial_value) {
    if (!is_gauge_type(t)) {
        // Saves and rooms hand us this text; a bad one must not leave a gauge of no kind ticking.
        eng::log_error(eng::cat("ThermalBar: unknown gauge type \"", t, "\", not started"));
        return;
    }
    if (t == "underwater" && breathes_underwater()) return;
    // Starting the kind that is already set keeps its value; initial_value counts only when the
    // kind changes, as it does after reset().
    if (t != type) value = initial_value;
    max_reached = false;
    mode_stat = "add";
    type = t;
    TimerAddStat->start();
    emit_signal("started", type);
}

void ThermalBar::reset() {
    // Sends no signal; stop() is the same reset followed by "stopped".
    type = "none";
    value = 0;
    max_reached = false;
    TimerAddStat->stop();
}

void ThermalBar::stop() {
    reset();
    emit_signal("stopped");
}

void ThermalBar::reduce_bar(int64_t val) {
    // A full gauge cannot be reduced this way; restore_to_zero() or a "minus" tick has to clear
    // max_reached first.
    if (type == "none" || max_reached) return;
    value = std::max<int64_t>(value - val, 0);
    emit_signal("value_changed", value, type);
}

void ThermalBar::restore_to_zero() {
    if (type == "none") return;
    max_reached = false;
    value = 0;
    emit_signal("value_changed", value, type);
}

bool ThermalBar::is_active() const { return !TimerAddStat->is_stopped(); }

void ThermalBar::_on_TimerAddStat_timeout() {
    if (type == "none") return;
    const bool underwater = type == "underwater";
    if (mode_stat == "add") {
        // The tick that fills the gauge does not hurt yet. Underwater from 0 to 100 takes 20 ticks
        // of 5; "max_reached" goes out on the 20th and the first hit comes on the 21st.
        if (value < max_value) {
            // Not cut at the maximum: a gauge at 97 goes to 102.
            value += underwater ? (breathes_underwater() ? 0 : UNDERWATER_RISE) : CLIMATE_RISE;
        } else if (VarsGlobal* vars = VarsGlobal::singleton()) {
            const int64_t hp_max = vars->game_data.get("player_hp_max", 0).to_int();
            // A small maximum still suffers: the share never rounds down to nothing.
            const int64_t share = int64_t(double(hp_max) * (underwater ? UNDERWATER_HURT : CLIMATE_HURT));
            _hurt_player(std::max<int64_t>(share, MIN_HURT));
        }
    } else if (mode_stat == "minus" && value > 0) {
        value = std::max<int64_t>(value - DRAIN, 0);
        max_reached = false;
    }
    // The flag keeps the signal to one per filling, although the hits go on each tick.
    if (value >= max_value && !max_reached && mode_stat == "add") {
        max_reached = true;
        emit_signal("max_reached", type);
    }
    emit_signal("value_changed", value, type);
}

void ThermalBar::_hurt_player(int64_t amount) const {
    VarsGlobal* vars = VarsGlobal::singleton();
    // The caller has already found VarsGlobal, so it is not tested for null here. The player and
    // its HurtBox may be missing, and then the record is lowered directly, to 0 at the least.
    eng::Node* player = vars->Player.get();
    eng::Node* hurt_box =
        player && player->has_property("HurtBox") ? player->get("HurtBox").to_object_as<eng::Node>() : nullptr;
    if (hurt_box && hurt_box->has_method("reduce_hp")) {
        hurt_box->call("reduce_hp", amount);
    } else {
        const int64_t hp = vars->game_data.get("player_hp_now", 0).to_int();
        vars->game_data.set("player_hp_now", std::max<int64_t>(hp - amount, 0));
    }
    // Read again after the hit, because reduce_hp may have changed the record by another amount
    // than the one asked for.
    if (player && vars->game_data.get("player_hp_now", 0).to_int() == 0) player->call_if_exists("death");
    if (eng::Node* ui = vars->GameInterface.get()) ui->call_if_exists("update_hud_values");
}

ENG_REGISTER_CLASS(ThermalBar);

} // namespace qv
