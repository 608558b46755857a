/*
 * Splits a room into screen-sized cells and keeps the number of the one the player last entered.
 * The size setters clamp and resize; _ready then clones the template area once per screen, tying
 * each clone to its cell number. When a clone is entered, the handler stores that number and emits
 * current_pos_updated, on which the mini map centres itself again.
 */
#include "src/game_objects/map/grid_window_size.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/grid_container.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {
constexpr int64_t MAX_SCREENS = 256; // a room far larger than any is a content error
} // namespace

void GridWindowSize::bind_members(eng::ClassBinder<GridWindowSize>& b) {
    b.property("vertical", &GridWindowSize::get_vertical, &GridWindowSize::set_vertical);
    b.property("horizontal", &GridWindowSize::get_horizontal, &GridWindowSize::set_horizontal);
    b.property("current_position", &GridWindowSize::current_position);
    b.signal("current_pos_updated");
}

void GridWindowSize::set_vertical(int64_t v) {
    vertical = std::clamp<int64_t>(v, 1, MAX_SCREENS);
    _resize();
}

void GridWindowSize::set_horizontal(int64_t h) {
    horizontal = std::clamp<int64_t>(h, 1, MAX_SCREENS);
    _resize();
}

// With a minimum size of 341 x 192, 3 horizontal and 2 vertical give 1023 x 384 and three columns.
void GridWindowSize::_resize() {
    const eng::Vector2 screen = get_custom_minimum_size();
    set_size(eng::Vector2(screen.x * double(horizontal), screen.y * double(vertical)));
    if (auto* grid = get_node_as<eng::GridContainer>("GridContainer")) grid->set_columns(int(horizontal));
}

void GridWindowSize::_ready() {
    _resize();
    auto* grid = get_node_as<eng::GridContainer>("GridContainer");
    auto* area = get_node_as<eng::Area2D>("Area2D");
    if (!grid || !area) {
        eng::log_error(eng::cat("GridWindowSize ", get_path(), ": needs its Area2D and GridContainer"));
        return;
    }
    // Each setter limits one side only, so 256 x 256 would still get this far; the product is what
    // bounds the number of copies.
    if (horizontal * vertical > MAX_SCREENS) {
        eng::log_error(eng::cat("GridWindowSize ", get_path(), ": ", horizontal, " x ", vertical, " screens is too many"));
        return;
    }
    for (int64_t c = 0; c < horizontal * vertical; ++c) {
        auto* copy = dynamic_cast<eng::Area2D*>(area->duplicate());
        if (!copy) continue;
        copy->set_name(eng::cat("Area", c));
        copy->show();
        auto* cell = new eng::CenterContainer();
        cell->set_custom_minimum_size(eng::Vector2(SCREEN_W, SCREEN_H));
        cell->set_mouse_filter(eng::Control::MOUSE_FILTER_IGNORE);
        cell->add_child(copy);
        for (eng::Node* child : copy->get_children())
            if (auto* shape = dynamic_cast<eng::CollisionShape2D*>(child)) shape->set_disabled(false);
        grid->add_child(cell);
        // The bound c arrives as the handler's cell argument: in a room three screens wide, 4 is
        // the middle of the second row.
        copy->connect("area_entered", eng::callable_mp(this, &GridWindowSize::_on_area_entered), eng::Array{c});
    }
    area->free();
}

void GridWindowSize::_on_area_entered(eng::Node* area, int64_t cell) {
    if (!FuncsRoom::is_player_part(area)) return;
    // Stored before the signal, since listeners read current_position back instead of getting it
    // as an argument.
    current_position = cell;
    emit_signal("current_pos_updated");
}

ENG_REGISTER_SCRIPT(GridWindowSize, "src/game_objects/map/grid_window_size");

} // namespace qv
