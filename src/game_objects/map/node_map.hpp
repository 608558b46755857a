#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/node_path.hpp"
#include "engine/core/object_id.hpp"
#include "engine/io/config_file.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"
#include "src/game_objects/map/map_layer.hpp"

namespace eng {
class Control;
class Timer;
} // namespace eng

namespace qv {

// A view of the stage map: the map scene instanced under it, with what has not been found yet
// taken away, the player's markers drawn on it and the room she stands in marked. The map
// screen, the minimap and the travel map each hold one. Its first child is the timer TimerMove,
// its second the instanced map scene.
class NodeMap : public eng::Node2D {
    ENG_CLASS(NodeMap, eng::Node2D)
public:
    using Cell = std::pair<int64_t, int64_t>;
    static constexpr int64_t CURRENT_POS_TILE = 14;
    static constexpr double MOVE_STEP = 16; // px a step of the arrows

    eng::NodePath pointer;
    eng::Vector2 max_scale{1, 1};
    eng::Vector2 min_scale{0.25, 0.25};

    static void bind_members(eng::ClassBinder<NodeMap>& b);
    void _ready() override;

    eng::Control* get_pointer() const;
    bool is_data_loaded() const { return _data_loaded; }
    MapLayer* layer(int64_t type) const;

    void set_initial_data();
    // Drops the map loaded before and instances the selected stage's map under this node (none
    // for a stage without one); a frame later set_initial_data() marks and restores it.
    eng::Task load_stage_map(bool nocache = false);
    void center();
    void move(eng::Vector2 move_vec);
    void change_zoom();
    // The map cell under the pointer's top-left corner, [x, y]; empty without a pointer or map.
    eng::Array get_pointed_tile() const;
    void add_mark(int64_t ide, const eng::Array& tile, bool savetogamedata = true);
    int64_t get_mark_idx(const eng::Array& tile) const;
    void add_visible_room_to_gamedata(const std::string& room_name);
    int64_t get_current_pos_room() const;

    // The cells a room covers by the stage data, rows top to bottom, each left to right.
    std::vector<Cell> room_cells(const std::string& room_name) const;
    // The cells of a `map` entry: one cell, or the rectangle between two corners.
    static std::vector<Cell> cells_of_entry(const eng::Value& entry, std::string* why = nullptr);
    // Appends the cell to the list under `key` of game_data unless it is there, and only while the
    // room lets the map record.
    static void record_cell(const char* key, const Cell& cell);
    // The room's cells marked visited, as showing the room does, once this map has its layers.
    void record_visit(const std::string& room_name);
    static bool list_has_cell(const eng::Array& list, const Cell& cell);

private:
    eng::Timer* _timer_move() const;
    void _forget_dead_layers();
    bool _has_layers() const { return !_layers.empty(); }
    eng::Task _apply_game_data();
    void _mark_current_room();
    void _hide_undiscovered();
    void _draw_markers();
    eng::Task _append_mark_later(int64_t ide, Cell cell);
    static bool _cell_of(const eng::Array& tile, Cell& out);

    eng::ObjectID _pointer;
    std::array<eng::ObjectID, MapLayer::TYPE_COUNT> _by_type{};
    std::vector<eng::ObjectID> _layers;
    eng::ConfigFile _data;
    bool _data_loaded = false;
};

} // namespace qv
