/*
 * Reveals a room on entry, places the arriving heroine, then pins an optional story marker on the
 * stage map. The exported fields drive the marker, and the story flag, kept in VarsGlobal, makes
 * it a one-time event.
 */
#include "stages/vask/ruins/ruins_room.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/translation_server.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/doors/door_interior.hpp"
#include "src/ui/game_interface.hpp"

namespace qv {

void RuinsRoom::bind_members(eng::ClassBinder<RuinsRoom>& b) {
    b.property("story_flag", &RuinsRoom::story_flag);
    b.property("story_marker", &RuinsRoom::story_marker);
    b.property("story_cell", &RuinsRoom::story_cell);
    b.property("story_notice", &RuinsRoom::story_notice);
}

void RuinsRoom::_ready() {
    if (auto* ui = get_node_as<GameInterface>("GameInterface")) ui->hide_blackrect();
    DoorInterior::arrive_through_building_door(this);
    _pin_story_marker();
}

void RuinsRoom::_pin_story_marker() {
    if (story_flag.empty()) return;
    const bool whole = std::floor(story_cell.x) == story_cell.x && std::floor(story_cell.y) == story_cell.y;
    // Checked before the flag, so bad scene data is logged on each entry. Icons 0 to 15 pass; a
    // cell such as (3.5, 2) does not, since the casts below would cut it to (3, 2).
    if (story_marker < 0 || story_marker >= MARKER_ICONS || !whole) {
        eng::log_error(eng::cat("RuinsRoom ", get_name(), ": the story marker ", story_marker, " at ", story_cell.x, ", ",
                                story_cell.y, " is no marker icon on a whole cell; none pinned"));
        return;
    }
    VarsGlobal* vars = VarsGlobal::singleton();
    auto* ui = get_node_as<GameInterface>("GameInterface");
    eng::Node* map = ui ? ui->get_node2d_map() : nullptr;
    if (!vars || !map || vars->has_flag(story_flag)) return;
    map->call("add_mark", eng::Value(story_marker), eng::Value(eng::Array{int64_t(story_cell.x), int64_t(story_cell.y)}));
    // Set only after the mark is made: an entry that finds no map returns earlier and leaves the
    // marker for a later one.
    vars->add_flag(story_flag);
    if (!story_notice.empty()) FuncsRoom::notify(eng::tr(story_notice));
}

ENG_REGISTER_SCRIPT(RuinsRoom, "stages/vask/ruins/ruins_room");

} // namespace qv
