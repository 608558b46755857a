/*
 * Counts the areas inside two zones and drives the "Geiger" animation and the interface's terror
 * and calm calls from the two counts. Entry and exit handlers filter through the same _counts, so
 * that each area is added and taken off alike. An exit lowers its count first, then _exit_rule
 * picks the sound from both.
 */
#include "src/game_objects/vfx/geiger_counter.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

void GeigerCounter::bind_members(eng::ClassBinder<GeigerCounter>& b) {
    b.property("far", &GeigerCounter::far);
    b.property("near", &GeigerCounter::near);
    b.method("_on_AreaFar_area_entered", &GeigerCounter::_on_AreaFar_area_entered);
    b.method("_on_AreaFar_area_exited", &GeigerCounter::_on_AreaFar_area_exited);
    b.method("_on_AreaNear_area_entered", &GeigerCounter::_on_AreaNear_area_entered);
    b.method("_on_AreaNear_area_exited", &GeigerCounter::_on_AreaNear_area_exited);
}

void GeigerCounter::_exit_tree() { _stop_all(); }

// The flag is read on entry and again on exit, so it must not change while the area is inside.
bool GeigerCounter::_counts(eng::Node* area) { return area && !area->get("is_weapon").to_bool(); }

void GeigerCounter::_stop_all() {
    if (eng::AnimationPlayer* geiger = _geiger()) geiger->stop();
    if (auto* click = get_node_as<eng::AudioStreamPlayer>("Click")) click->stop();
}

eng::AnimationPlayer* GeigerCounter::_geiger() const { return get_node_as<eng::AnimationPlayer>("Geiger"); }

void GeigerCounter::_on_AreaFar_area_entered(eng::Node* area) {
    if (!_counts(area)) return;
    ++far;
    // With an area already near, only the count rises and the animation is left alone.
    if (near <= 0)
        if (eng::AnimationPlayer* geiger = _geiger()) geiger->play("low");
}

void GeigerCounter::_on_AreaFar_area_exited(eng::Node* area) {
    if (!_counts(area)) return;
    --far;
    _exit_rule();
}

void GeigerCounter::_on_AreaNear_area_entered(eng::Node* area) {
    if (!_counts(area)) return;
    ++near;
    FuncsRoom::call_interface("on_terror_voduvez");
}

void GeigerCounter::_on_AreaNear_area_exited(eng::Node* area) {
    if (!_counts(area)) return;
    --near;
    // Calm comes only when the last near area leaves: from 2 to 1 nothing is called, from 1 to 0
    // it is.
    if (near == 0) FuncsRoom::call_interface("on_calm_voduvez");
    _exit_rule();
}

void GeigerCounter::_exit_rule() {
    eng::AnimationPlayer* geiger = _geiger();
    if (!geiger) return;
    // Near 0 with far 2 plays "low", and 0 with 0 stops the sound; while near is above 0 nothing
    // changes.
    if (near <= 0 && far > 0) geiger->play("low");
    else if (near <= 0 && far <= 0) _stop_all();
}

ENG_REGISTER_SCRIPT(GeigerCounter, "src/game_objects/vfx/geiger_counter");

} // namespace qv
