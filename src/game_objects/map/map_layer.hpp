#pragma once

#include "engine/scene/tile_map.hpp"

namespace qv {

// One tile layer of the stage map scene. Its kind names it and picks its tile set; the map views
// read the layers by kind.
class MapLayer : public eng::TileMap {
    ENG_CLASS(MapLayer, eng::TileMap)
public:
    // Stored in the map scene: the order is fixed.
    enum TYPE {
        BG_COLOR = 0,
        WALL = 1,
        ENTRY = 2,
        MARK = 3,
        CURRENT_ROOM = 4,
        PLAYER_POSITION = 5,
        CUSTOM_MARKS = 6,
        ROOM_DATA_COPY = 7,
        CURRENT_POS = 8,
        TYPE_COUNT = 9
    };

    int64_t type = WALL;
    bool copy_tiledata = false;

    static void bind_members(eng::ClassBinder<MapLayer>& b);

    int64_t get_type() const { return type; }
    void set_type(int64_t t);
    static const char* node_name_for(int64_t t);
    static const char* tile_set_for(int64_t t);

    bool get_copy_tiledata() const { return copy_tiledata; }
    // Authoring aid on a room-data layer: the map entry of the room painted on it goes to the
    // clipboard, and the layer is cleared for the next room.
    void set_copy_tiledata(bool copy);
    // The entry copy_tiledata writes for the layer's cells: "[[x,y]]" or "[[x1,y1],[x2,y2]]".
    std::string room_entry() const;
};

} // namespace qv
