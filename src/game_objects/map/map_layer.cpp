/*
 * Turns a layer's kind number into its node name and tile set, and exports painted cells as text
 * for the stage data. set_type applies a row of the KINDS table to the node, while the two static
 * lookups give the same row without a layer. set_copy_tiledata sends what room_entry builds to the
 * clipboard and wipes the layer.
 */
#include "src/game_objects/map/map_layer.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/platform/os.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/tile_set.hpp"

namespace qv {

namespace {

struct Kind {
    const char* node_name;
    const char* tile_set;
};
// Indexed by MapLayer::TYPE, so the rows must keep that order. Three kinds share the markers tile
// set.
constexpr Kind KINDS[MapLayer::TYPE_COUNT] = {
    {"BgColorTileMap", "assets/tres/map_tiles/color"},
    {"WallTileMap", "assets/tres/map_tiles/wall"},
    {"EntryTileMap", "assets/tres/map_tiles/entries"},
    {"MarkTileMap", "assets/tres/map_tiles/markers"},
    {"CurrentRoomTileMap", "assets/tres/map_tiles/current_room"},
    {"PlayerPositionTileMap", "assets/tres/map_tiles/position_room"},
    {"CustomMarksTileMap", "assets/tres/map_tiles/markers"},
    {"RoomDataCopyTileMap", "assets/tres/map_tiles/roomcopydata"},
    {"CurrentPosTileMap", "assets/tres/map_tiles/markers"},
};

} // namespace

void MapLayer::bind_members(eng::ClassBinder<MapLayer>& b) {
    b.property("type", &MapLayer::get_type, &MapLayer::set_type);
    b.property("copy_tiledata", &MapLayer::get_copy_tiledata, &MapLayer::set_copy_tiledata);
}

const char* MapLayer::node_name_for(int64_t t) { return t >= 0 && t < TYPE_COUNT ? KINDS[t].node_name : ""; }
const char* MapLayer::tile_set_for(int64_t t) { return t >= 0 && t < TYPE_COUNT ? KINDS[t].tile_set : ""; }

// A kind out of range changes nothing, so type stays a valid index for NodeMap's per-kind table.
void MapLayer::set_type(int64_t t) {
    if (t < 0 || t >= TYPE_COUNT) {
        eng::log_error(eng::cat("MapLayer ", get_name(), ": type ", t, " is not 0..8; kept ", type));
        return;
    }
    type = t;
    set_name(KINDS[t].node_name);
    eng::Ref<eng::Resource> res = eng::ResourceLoader::load(KINDS[t].tile_set);
    if (auto tiles = res.cast<eng::TileSet>()) set_tileset(tiles);
    else eng::log_error(eng::cat("MapLayer ", get_name(), ": no tile set ", KINDS[t].tile_set));
}

// The first and last used cells serve as corners: cells from (2,3) to (4,4) give "[[2,3],[4,4]]",
// the form NodeMap::cells_of_entry reads.
std::string MapLayer::room_entry() const {
    const eng::Array cells = get_used_cells();
    if (cells.empty()) return "";
    const eng::Vector2 first = cells[0].to_vector2();
    const eng::Vector2 last = cells[cells.size() - 1].to_vector2();
    if (cells.size() == 1) return eng::cat("[[", int64_t(first.x), ",", int64_t(first.y), "]]");
    return eng::cat("[[", int64_t(first.x), ",", int64_t(first.y), "],[", int64_t(last.x), ",", int64_t(last.y), "]]");
}

void MapLayer::set_copy_tiledata(bool copy) {
    // Stays false whatever is passed, so setting it works like a button press.
    copy_tiledata = false;
    if (!copy || type != ROOM_DATA_COPY) return;
    eng::OS::get().set_clipboard(room_entry());
    clear();
}

ENG_REGISTER_SCRIPT(MapLayer, "src/game_objects/map/map_layer");

} // namespace qv
