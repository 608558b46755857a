/*
 * Adds the calling of hounds to the inherited patrol. A sighting, or a return to "walk" or "idle"
 * with the heroine still in the sensor, passes through _may_invoke into the "invoke" state, whose
 * animation calls _spawn_hound. The state handler ties this to the patrol timer, stopping it for
 * an invocation and starting it again afterwards.
 */
#include "src/game_objects/enemies/ahuizote_invoke.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/game_objects/enemies/kit/attacks.hpp"
#include "src/game_objects/enemies/kit/screen.hpp"
#include "src/game_objects/enemies/phantom_hound.hpp"

namespace qv {

namespace {

constexpr double PAUSE_MIN = 2.0; // s standing
constexpr double PAUSE_MAX = 4.0; // s

const kit::Spawn HOUND{"src/game_objects/enemies/phantom_hound", nullptr, true};

} // namespace

AhuizoteInvoke::AhuizoteInvoke() : AhuizotePatroller({PAUSE_MIN, PAUSE_MAX}) {}

void AhuizoteInvoke::bind_members(eng::ClassBinder<AhuizoteInvoke>& b) {
    b.method("_spawn_hound", &AhuizoteInvoke::_spawn_hound);
    b.method("_snd", &AhuizoteInvoke::_snd);
    b.method("_on_EnemyBase_state_changed", &AhuizoteInvoke::_on_EnemyBase_state_changed);
    b.method("_on_AreaSeePlayer_object_entered", &AhuizoteInvoke::_on_AreaSeePlayer_object_entered);
}

// Counted afresh at every sighting: hounds of any caster, or placed by the room, take places.
bool AhuizoteInvoke::_may_invoke() const {
    // With three hounds about a call may still begin, with four it may not; a sighting in the
    // middle of "invoke" starts nothing.
    return in({"walk", "idle"}) && kit::count_in_group(*this, PhantomHound::GROUP) < MAX_HOUNDS;
}

void AhuizoteInvoke::_invoke() {
    turn("to_player");
    change_state("invoke");
}

void AhuizoteInvoke::_on_EnemyBase_state_changed(const eng::Value& new_state) {
    eng::Timer* patrol = patrol_timer();
    const std::string s = new_state.to_string();
    const bool passive = s == "walk" || s == "idle";
    // The sensor's signal tells of an entry, not of a stay, so it is asked again here; otherwise a
    // heroine who stays inside would draw no second call.
    if (passive && kit::colliding(_sees.of(*this)) && _may_invoke()) {
        if (patrol) patrol->stop();
        _invoke();
    } else if (!passive) {
        // No patrol timeout falls due during an invocation or after death, and the branch below
        // finds the timer stopped on the way back.
        if (patrol) patrol->stop();
    } else if (patrol && patrol->is_stopped()) {
        // Back from an invocation, the patrol takes up again where it stopped.
        restart_patrol();
    }
}

void AhuizoteInvoke::_on_AreaSeePlayer_object_entered(const eng::Value&) {
    if (_may_invoke()) _invoke();
}

void AhuizoteInvoke::_spawn_hound() {
    kit::play_sound("spell_shoot");
    kit::spawn_into_room(base(), _hound, HOUND, _flare.of(*this));
}

void AhuizoteInvoke::_snd(const std::string& name) { kit::play_sound(name); }

ENG_REGISTER_SCRIPT(AhuizoteInvoke, "src/game_objects/enemies/ahuizote_invoke");

} // namespace qv
