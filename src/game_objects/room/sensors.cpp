/*
 * Turns area overlaps into state and signals that room props can use: a presence probe, an
 * interaction prompt, a detector of weapon elements and a notifier for the camera's view. Each
 * type connects to its own overlap signals in `_ready`, so exported settings belong in place
 * before that. The probe and the view notifier update their state before they emit, so a listener
 * can query them at once. The prompt gathers flags in its handlers and acts on them in `_process`,
 * while the element detector keeps no state.
 */
#include "src/game_objects/room/sensors.hpp"

#include <string>

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/game_objects/hit_hurt_boxes/hitbox_player.hpp"

namespace qv {

// --- Area2DCast

void Area2DCast::bind_members(eng::ClassBinder<Area2DCast>& b) {
    b.property("enabled", &Area2DCast::enabled);
    b.property("detect", &Area2DCast::detect);
    b.method("is_colliding", &Area2DCast::is_colliding);
    b.signal("object_entered", {"Obj"});
    b.signal("object_exited", {"Obj"});
}

// The connections are picked once, here: a probe that starts disabled connects nothing, and
// changing `detect` afterwards does not switch it between areas and bodies.
void Area2DCast::_ready() {
    if (!enabled) return;
    const char* in = detect == BODY ? "body_entered" : "area_entered";
    const char* out = detect == BODY ? "body_exited" : "area_exited";
    connect(in, eng::callable_mp(this, &Area2DCast::_on_object_entered));
    connect(out, eng::callable_mp(this, &Area2DCast::_on_object_exited));
}

void Area2DCast::_on_object_entered(const eng::Value& obj) {
    // Holding ids in a set, not pointers, means nothing dangles if the object is freed, and a
    // repeated entry of one object still takes one place.
    if (eng::Object* o = obj.to_object()) _inside.insert(o->get_instance_id());
    set_modulate(eng::Color::html("ff0000"));
    emit_signal("object_entered", obj);
}

void Area2DCast::_on_object_exited(const eng::Value& obj) {
    // With two objects inside, the first exit leaves one id and `is_colliding` stays true; the
    // second exit empties the set and clears the tint.
    if (eng::Object* o = obj.to_object()) _inside.erase(o->get_instance_id());
    // Still red while something else stays inside.
    if (_inside.empty()) set_modulate(eng::Color::html("ffffff"));
    emit_signal("object_exited", obj);
}

// --- InteractableArea2DIndicator

void InteractableArea2DIndicator::bind_members(eng::ClassBinder<InteractableArea2DIndicator>& b) {
    b.property("down_action", &InteractableArea2DIndicator::down_action);
    b.method("set_disabled", &InteractableArea2DIndicator::set_disabled);
    b.signal("interact_requested");
}

void InteractableArea2DIndicator::_ready() {
    // The icon has to show the same action that `_process` listens for, so `down_action` must be
    // set before this runs.
    if (eng::Node* icon = get_node_or_null("HelperIconBtn"); icon && down_action) {
        icon->set("action", "ui_down");
        if (icon->has_method("update_icon")) icon->call("update_icon");
    }
    _show_icon(false);
    connect("area_entered", eng::callable_mp(this, &InteractableArea2DIndicator::_on_area_entered));
    connect("area_exited", eng::callable_mp(this, &InteractableArea2DIndicator::_on_area_exited));
    if (auto* t = get_node_as<eng::Timer>("TimerAppearHelper"))
        t->connect("timeout", eng::callable_mp(this, &InteractableArea2DIndicator::_on_TimerAppearHelper_timeout));
}

// Climbs from the area through its ancestors, so an area nested at any depth under the player
// counts as hers. With no player the loop does not run and the answer is false.
bool InteractableArea2DIndicator::_is_player_area(eng::Node* area) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    for (eng::Node* n = area; n && player; n = n->get_parent())
        if (n == player) return true;
    return false;
}

// A missing player reads as input held back, so the prompt waits instead of opening.
bool InteractableArea2DIndicator::_player_input_enabled() {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* player = vars ? vars->Player.get() : nullptr;
    return player && player->get("enabled_input").to_bool();
}

// The icon's visibility doubles as the prompt's readiness: `_process` takes no press while it is
// hidden, and without an icon no request is made.
bool InteractableArea2DIndicator::is_icon_shown() const {
    auto* icon = get_node_as<eng::CanvasItem>("HelperIconBtn");
    return icon && icon->is_visible();
}

void InteractableArea2DIndicator::_show_icon(bool on) {
    if (auto* icon = get_node_as<eng::CanvasItem>("HelperIconBtn")) icon->set_visible(on);
}

void InteractableArea2DIndicator::_on_area_entered(eng::Node* area) {
    if (_disabled || !_is_player_area(area)) return;
    // Exactly one of two states follows an entry: the prompt is open at once, or it is parked
    // until `_process` sees her input return.
    if (_player_input_enabled()) {
        _show_icon(true);
        _inside = true;
    } else {
        _waiting_input = true;
    }
}

void InteractableArea2DIndicator::_on_area_exited(eng::Node* area) {
    if (_disabled || !_is_player_area(area)) return;
    _show_icon(false);
    _inside = false;
    // Clearing the wait too keeps the prompt from opening after she has left during a cutscene.
    _waiting_input = false;
}

void InteractableArea2DIndicator::_process(double) {
    if (_disabled) return;
    // A parked entry is resolved before the press is tested, so the prompt can open and be
    // answered within the same frame.
    if (_waiting_input && _player_input_enabled()) {
        _waiting_input = false;
        _inside = true;
        _show_icon(true);
    }
    if (!_inside || !is_icon_shown() || !_player_input_enabled()) return;
    if (!eng::Input::get().is_action_just_pressed(down_action ? "ui_down" : "ui_up")) return;
    // Hiding the icon blocks further requests until the timer shows it again or she comes in anew;
    // the signal goes last, so a listener finds that state settled and may call `set_disabled`.
    if (auto* t = get_node_as<eng::Timer>("TimerAppearHelper")) t->start();
    _show_icon(false);
    emit_signal("interact_requested");
}

void InteractableArea2DIndicator::_on_TimerAppearHelper_timeout() {
    // She may have left, or the prompt may have been disabled, while the timer ran.
    if (_inside && !_disabled) _show_icon(true);
}

// One way: nothing here clears `_disabled`. The early return keeps a second call from
// disconnecting handlers that are already gone. The timer stays connected, which is why its
// handler checks the flag.
void InteractableArea2DIndicator::set_disabled() {
    if (_disabled) return;
    _disabled = true;
    hide();
    _inside = false;
    _waiting_input = false;
    disconnect("area_entered", eng::callable_mp(this, &InteractableArea2DIndicator::_on_area_entered));
    disconnect("area_exited", eng::callable_mp(this, &InteractableArea2DIndicator::_on_area_exited));
}

// --- AreaDetectPlayerWeaponAttrbs

void AreaDetectPlayerWeaponAttrbs::bind_members(eng::ClassBinder<AreaDetectPlayerWeaponAttrbs>& b) {
    b.signal("attr_detected", {"attrb_elemental"});
}

void AreaDetectPlayerWeaponAttrbs::_ready() {
    connect("area_entered", eng::callable_mp(this, &AreaDetectPlayerWeaponAttrbs::_on_area_entered));
}

eng::Array AreaDetectPlayerWeaponAttrbs::elements_of(eng::Node* area) {
    // Only the heroine's weapons carry elements; a whip is its alloy and nothing else.
    auto* hitbox = dynamic_cast<HitboxPlayer*>(area);
    // A null area fails the cast as well and yields the empty list.
    if (!hitbox) return {};
    // The order decides the source: a whip ignores the other two fields, and a circuit action wins
    // over the custom elements.
    if (hitbox->is_whip()) return HitboxPlayer::selected_alloy_elements();
    if (!hitbox->from_circuit_action.empty()) return HitboxPlayer::circuit_elements(hitbox->from_circuit_action);
    return HitboxPlayer::custom_elements(hitbox->custom_attrb_elemental);
}

void AreaDetectPlayerWeaponAttrbs::_on_area_entered(eng::Node* area) {
    eng::Array elements = elements_of(area);
    if (!elements.empty()) emit_signal("attr_detected", elements);
}

// --- VisibilityNotifierCameraArea

void VisibilityNotifierCameraArea::bind_members(eng::ClassBinder<VisibilityNotifierCameraArea>& b) {
    b.method("is_on_screen", &VisibilityNotifierCameraArea::is_on_screen);
    b.signal("screen_entered");
    b.signal("screen_exited");
}

void VisibilityNotifierCameraArea::_ready() {
    connect("area_entered", eng::callable_mp(this, &VisibilityNotifierCameraArea::_on_area_entered));
    connect("area_exited", eng::callable_mp(this, &VisibilityNotifierCameraArea::_on_area_exited));
}

void VisibilityNotifierCameraArea::_on_area_entered(eng::Node* area) {
    // The camera's area is told from others by node name alone, so renaming that node silences
    // both signals.
    if (!area || area->get_name() != eng::StringName(VIEW_AREA_NAME)) return;
    _on_screen = true;
    emit_signal("screen_entered");
}

void VisibilityNotifierCameraArea::_on_area_exited(eng::Node* area) {
    if (!area || area->get_name() != eng::StringName(VIEW_AREA_NAME)) return;
    _on_screen = false;
    emit_signal("screen_exited");
}

ENG_REGISTER_SCRIPT(Area2DCast, "src/game_objects/room/area_2d_cast");
ENG_REGISTER_SCRIPT(InteractableArea2DIndicator, "src/game_objects/room/interactable_area_2d_indicator");
ENG_REGISTER_SCRIPT(AreaDetectPlayerWeaponAttrbs, "src/game_objects/room/area_detect_player_weapon_attrbs");
ENG_REGISTER_SCRIPT(VisibilityNotifierCameraArea, "src/game_objects/room/visibility_notifier_camera_area");

} // namespace qv
