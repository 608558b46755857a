/*
 * Runs one timed exposure and reports how it ended. _ready notes where the heroine stands, puts a
 * detection circle into the room and starts the timer; the circle's enter and exit signals then
 * keep _objects_captured in step with the birds inside. The exposure ends either in _process, when
 * she has moved, or in the timeout, which sends the list and the circle's position. Both ways set
 * _done, free the circle and free the overlay.
 */
#include "src/ui_elements/daguerrotype_overlay.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {
namespace {

constexpr double EXPOSE_TIME = 5.0;  // s of game time
constexpr double FRAME_RADIUS = 90;  // px, around the view's centre
constexpr int BIRD_LAYER_BIT = 3;

eng::Node2D* heroine() {
    // Null when there is no VarsGlobal, no player, or a player that is not a Node2D; callers must
    // check.
    VarsGlobal* v = VarsGlobal::singleton();
    return v ? dynamic_cast<eng::Node2D*>(v->Player.get()) : nullptr;
}

} // namespace

void DaguerrotypeOverlay::bind_members(eng::ClassBinder<DaguerrotypeOverlay>& b) {
    b.method("_on_TimerExpose_timeout", &DaguerrotypeOverlay::_on_TimerExpose_timeout);
    b.method("_on_area_entered", &DaguerrotypeOverlay::_on_area_entered);
    b.method("_on_area_exited", &DaguerrotypeOverlay::_on_area_exited);
    b.signal("captured", {"item_captured_arr", "glob_pos_obj"});
    b.signal("canceled");
}

void DaguerrotypeOverlay::_ready() {
    add_to_group(GROUP);
    if (eng::Node2D* her = heroine()) _initial_player_position = her->get_global_position();
    VarsGlobal* v = VarsGlobal::singleton();
    eng::Node* room = v ? v->GameScenario.get() : nullptr;
    auto* ui = v ? dynamic_cast<GameInterface*>(v->GameInterface.get()) : nullptr;
    if (room) {
        auto* area = new eng::Area2D();
        area->set_name("DaguerroFrame");
        // The circle sits on no layer and cannot be monitored, so it detects others without being
        // detected. Its mask is cleared first to leave the bird bit as the only one.
        area->set_collision_layer(0);
        area->set_collision_mask(0);
        area->set_collision_mask_bit(BIRD_LAYER_BIT, true);
        area->set_monitorable(false);
        auto* shape = new eng::CollisionShape2D();
        auto circle = eng::Ref<eng::CircleShape2D>::make();
        circle->set_radius(FRAME_RADIUS);
        shape->set_shape(circle);
        area->add_child(shape);
        // This position is local to the room that becomes the parent below. Without the interface
        // the circle stays at the room's origin.
        area->set_position(ui ? ui->get_center_visible() : eng::Vector2());
        area->connect("area_entered", eng::callable_mp(this, &DaguerrotypeOverlay::_on_area_entered));
        area->connect("area_exited", eng::callable_mp(this, &DaguerrotypeOverlay::_on_area_exited));
        // The circle belongs to the room, not to the overlay, so freeing the overlay does not
        // remove it; each ending has to free it itself.
        room->add_child(area);
        _area_spawned = area;
    } else {
        eng::log_debug("DaguerrotypeOverlay: no room to expose in");
    }
    if (auto* timer = get_node_as<eng::Timer>("TimerExpose")) {
        timer->connect("timeout", eng::callable_mp(this, &DaguerrotypeOverlay::_on_TimerExpose_timeout));
        timer->start(EXPOSE_TIME);
    }
}

void DaguerrotypeOverlay::_process(double) {
    if (_done) return;
    if (auto* timer = get_node_as<eng::Timer>("TimerExpose"); timer)
        if (auto* label = get_node_as<eng::Label>("Label"))
            label->set_text(eng::format_text(eng::tr("EXPOSETIME"), {int64_t(std::ceil(timer->get_time_left()))}));
    eng::Node2D* her = heroine();
    // An exact comparison without tolerance: the slightest shift cancels, whatever caused it.
    if (her && her->get_global_position() != _initial_player_position) _cancel();
}

void DaguerrotypeOverlay::_cancel() {
    // Raised before anything else, so that neither another _process nor the timeout can report a
    // second result before the node is gone.
    _done = true;
    if (eng::Area2D* area = _area_spawned.get()) area->queue_free();
    emit_signal("canceled");
    queue_free();
}

void DaguerrotypeOverlay::_on_TimerExpose_timeout() {
    if (_done) return;
    eng::Area2D* area = _area_spawned.get();
    if (!area) return;
    _done = true;
    // Read while the circle is still there, since the signal needs it after the circle has been
    // given up for freeing.
    const eng::Vector2 where = area->get_global_position();
    area->queue_free();
    eng::Array list;
    for (const std::string& bird : _objects_captured) list.push_back(bird);
    emit_signal("captured", list, where);
    queue_free();
}

std::string DaguerrotypeOverlay::_label_of(eng::Node* area) {
    // The group is checked on the area, but the identifier is read from its parent. A bird whose
    // identifier is not a string is still counted, as "unknown".
    if (!area || !area->is_in_group("bird") || !area->get_parent()) return "unknown";
    const eng::Value id = area->get_parent()->get("identifier");
    return id.type() == eng::ValueType::STRING ? id.to_string() : "unknown";
}

void DaguerrotypeOverlay::_on_area_entered(eng::Node* area) {
    if (area && area->is_in_group("bird")) _objects_captured.push_back(_label_of(area));
}

void DaguerrotypeOverlay::_on_area_exited(eng::Node* area) {
    const std::string label = _label_of(area);
    // Takes out one entry, not all that match: with two birds of the same identifier inside, one
    // leaving still leaves the other in the list.
    auto it = std::find(_objects_captured.begin(), _objects_captured.end(), label);
    if (it != _objects_captured.end()) _objects_captured.erase(it);
}

ENG_REGISTER_SCRIPT(DaguerrotypeOverlay, "src/ui_elements/daguerrotype_overlay");

} // namespace qv
