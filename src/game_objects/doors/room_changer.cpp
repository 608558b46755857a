/*
 * Takes the character from room to room and keeps the node's rotation, shape and tint in step with
 * its properties. Contact stores the counterpart's identifier and her facing in VarsGlobal, then
 * changes the scene on a later frame. In the destination, the changer with that identifier moves
 * the placeholder from its _ready. The setters skip children they cannot find, so _ready applies
 * everything again.
 */
#include "src/game_objects/doors/room_changer.hpp"

#include "engine/core/color.hpp"
#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/shape2d.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/scene_changer.hpp"
#include "src/autoload/vars_global.hpp"

namespace qv {

namespace {

constexpr double LEAVE_INVULNERABLE = 0.5; // s

// One row for each DIRECTION value, in enum order, because _apply_direction uses the direction as
// index. A new direction needs a row here and a wider range in set_direction.
struct Orientation {
    double rotation; // degrees
    bool mirrored;
    double entry;    // px from the changer, into the room
};
// The entry point always lies along the changer's own -x, so rotating and mirroring carry it.
constexpr Orientation ORIENTATIONS[] = {
    {0, false, 16},  // LEFT
    {90, false, 32}, // UP
    {0, true, 16},   // RIGHT
    {-90, false, 48} // DOWN
};

const eng::Color TINT_OK = eng::Color::html("00ff10");
const eng::Color TINT_BROKEN = eng::Color::html("ff0000");

} // namespace

void RoomChanger::bind_members(eng::ClassBinder<RoomChanger>& b) {
    b.property("direction", &RoomChanger::get_direction, &RoomChanger::set_direction);
    b.property("identifier", &RoomChanger::identifier);
    b.property("id_destination", &RoomChanger::id_destination);
    b.property("path_destination", &RoomChanger::get_path_destination, &RoomChanger::set_path_destination);
    b.property("size_area", &RoomChanger::get_size_area, &RoomChanger::set_size_area);
    b.property("offset_area", &RoomChanger::get_offset_area, &RoomChanger::set_offset_area);
    b.property("get_parent_double", &RoomChanger::get_parent_double);
    b.property_readonly("PlayerPosition", &RoomChanger::get_player_position);
    b.signal("player_positioned");
}

eng::Node2D* RoomChanger::get_player_position() const { return get_node_as<eng::Node2D>("PlayerPosition"); }

bool RoomChanger::destination_exists() const {
    return !path_destination.empty() && eng::ResourceLoader::exists(path_destination);
}

void RoomChanger::set_direction(int64_t d) {
    // Keeps the index into ORIENTATIONS within its four rows, as _apply_direction does no check of
    // its own.
    if (d < LEFT || d > DOWN) {
        eng::log_error(eng::cat("RoomChanger ", get_name(), ": direction ", d, " is not 0..3; kept ", direction));
        return;
    }
    direction = d;
    _apply_direction();
}

void RoomChanger::set_size_area(int64_t s) {
    size_area = s;
    _apply_shape();
}

void RoomChanger::set_offset_area(int64_t o) {
    offset_area = o;
    _apply_shape();
}

void RoomChanger::set_path_destination(const std::string& path) {
    path_destination = path;
    _apply_tint();
}

void RoomChanger::_apply_direction() {
    const Orientation& o = ORIENTATIONS[direction];
    set_rotation_degrees(o.rotation);
    set_scale(eng::Vector2(o.mirrored ? -1 : 1, 1));
    // Given in the changer's local space, so the rotation and scale set above decide where it ends
    // up: for RIGHT, (-16, 0) is mirrored to 16 px on the +x side.
    if (eng::Node2D* entry = get_player_position()) entry->set_position(eng::Vector2(-o.entry, 0));
}

void RoomChanger::_apply_shape() {
    auto* cs = get_node_as<eng::CollisionShape2D>("CollisionShape2D");
    if (!cs) return;
    // A shape of its own: the scene's one is shared by every changer.
    auto shape = eng::Ref<eng::RectangleShape2D>::make();
    // Used when the node holds no rectangle; otherwise the present width is kept and just the
    // height follows size_area.
    double half_width = 8;
    if (auto* old = dynamic_cast<eng::RectangleShape2D*>(cs->get_shape().get())) half_width = old->get_extents().x;
    // Extents are half sizes: the default size_area of 104 makes an area 208 px long.
    shape->set_extents(eng::Vector2(half_width, double(size_area)));
    cs->set_shape(shape);
    // The offset runs along the changer's local y, so for UP and DOWN, which are turned by 90
    // degrees, it shifts the area sideways in the room.
    cs->set_position(eng::Vector2(cs->get_position().x, double(offset_area)));
}

void RoomChanger::_apply_tint() {
    // A broken passage shows red where the room is laid out.
    if (auto* cs = get_node_as<eng::CollisionShape2D>("CollisionShape2D"))
        cs->set_modulate(destination_exists() ? TINT_OK : TINT_BROKEN);
}

void RoomChanger::_ready() {
    _apply_direction();
    _apply_shape();
    _apply_tint();
    connect("body_entered", eng::callable_mp(this, &RoomChanger::_on_body_entered));
    _arrive();
}

void RoomChanger::_arrive() {
    VarsGlobal* vars = VarsGlobal::singleton();
    // Each changer runs this as it becomes ready and the one with the stored identifier acts, so
    // identifiers have to differ within a room.
    if (!vars || vars->current_room_changer != identifier) return;
    eng::Node* holder = get_parent();
    // For a changer nested one node deeper: the placeholder is then looked up under the
    // grandparent.
    if (holder && get_parent_double) holder = holder->get_parent();
    auto* placeholder = holder ? holder->get_node_as<eng::Node2D>(PLACEHOLDER) : nullptr;
    eng::Node2D* entry = get_player_position();
    if (!placeholder || !entry) return;
    placeholder->set_global_position(entry->get_global_position());
    emit_signal("player_positioned");
}

void RoomChanger::_on_body_entered(eng::Node* body) {
    VarsGlobal* vars = VarsGlobal::singleton();
    if (_leaving || !vars || !body || !body->is_in_group("players")) return;
    // Contact with no health left does not change the room, and a missing health value reads as 0
    // and blocks as well. `_leaving` is still false at this point, so a later contact can succeed.
    if (!destination_exists() || vars->game_data.get("player_hp_now", 0).to_int() <= 0) return;
    // Set before the wait in _leave, so that another contact in between cannot start a second
    // change.
    _leaving = true;
    if (body->has_method("set_enabled_input")) body->call("set_enabled_input", false);
    if (body->has_method("invencibility")) body->call("invencibility", LEAVE_INVULNERABLE, false);
    // Has to be written before the scene changes, because the destination's changers compare it in
    // their _ready.
    vars->current_room_changer = id_destination;
    vars->game_data.set("player_facing", body->get("facing"));
    _leave();
}

eng::Task RoomChanger::_leave() {
    // Puts the scene change on a later frame, so the room is not replaced while its own
    // body_entered handler is still running.
    co_await eng::next_frame();
    SceneChanger* changer = SceneChanger::singleton();
    // A refused change opens the passage to another contact; after an accepted one `_leaving`
    // stays true.
    if (!changer || !changer->change_scene(path_destination)) _leaving = false;
}

ENG_REGISTER_SCRIPT(RoomChanger, "src/game_objects/doors/room_changer");

} // namespace qv
