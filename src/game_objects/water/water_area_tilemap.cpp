/*
 * Lays out the hidden layers of a water map from its surface tiles in _ready and lets congelate()
 * bring up the snow one. The child maps are looked up on each use, so both methods check for null.
 */
#include "src/game_objects/water/water_area_tilemap.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/gvar.hpp"

namespace qv {

namespace {
const eng::Vector2 SNOW_SUBTILE(5, 0);
} // namespace

// Done in the constructor so that AreaDetectWater can find the map by group before this _ready
// runs.
WaterAreaTilemap::WaterAreaTilemap() { add_to_group(GROUP); }

void WaterAreaTilemap::bind_members(eng::ClassBinder<WaterAreaTilemap>& b) {
    b.property("custom_splash_color", &WaterAreaTilemap::custom_splash_color);
    b.property("change_music_mode", &WaterAreaTilemap::change_music_mode);
    b.property("can_congelate", &WaterAreaTilemap::can_congelate);
    b.method("congelate", &WaterAreaTilemap::congelate);
}

void WaterAreaTilemap::_ready() {
    eng::TileMap* limit = _limit();
    eng::TileMap* snow = _snow();
    if (!limit || !snow) {
        eng::log_error(eng::cat("WaterAreaTilemap ", get_path().str(), ": needs TileMapLimit and EztiliaTileMap"));
        return;
    }
    const eng::Array surface = get_used_cells_by_id(SURFACE_TILE);
    for (size_t i = 0; i < surface.size(); ++i) {
        const eng::Vector2 cell = surface[i].to_vector2();
        const int x = int(cell.x), y = int(cell.y);
        // A surface cell at (3, 4) puts a limit tile at (3, 4) and a snow tile at (3, 5).
        limit->set_cell(x, y, LIMIT_TILE);
        snow->set_cell(x, y + 1, SNOW_TILE, false, false, false, SNOW_SUBTILE);
    }
    limit->hide();
    snow->hide();
    // hide() only stops the drawing; solidity hangs on this layer bit, so congelate() must switch
    // both.
    snow->set_collision_layer_bit(SOLID_LAYER_BIT, false);
}

void WaterAreaTilemap::congelate() {
    if (!can_congelate) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    const int64_t set = vars->get_current_set();
    const eng::Array selected = vars->game_data.get("player_ec_action_selected", eng::Array()).to_array();
    // The current set is an index into the selected actions, so this must come before
    // selected[set]; an empty array fails it for every set.
    if (set < 0 || set >= int64_t(selected.size())) return;
    if (selected[set].to_int() != int64_t(GVar::EC_ACTION::CONGELATIO)) return;
    eng::TileMap* snow = _snow();
    if (!snow) return;
    snow->show();
    snow->set_collision_layer_bit(SOLID_LAYER_BIT, true);
}

ENG_REGISTER_SCRIPT(WaterAreaTilemap, "src/game_objects/water/water_area_tilemap");

} // namespace qv
