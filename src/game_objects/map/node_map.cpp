/*
 * Builds the stage map view, hides undiscovered cells and handles scrolling, zoom and markers.
 * load_stage_map swaps in the stage's map scene, set_initial_data gathers its layers, and
 * _apply_game_data then marks, hides and draws over the next frames. Layers are held by instance
 * ID in _layers and _by_type, so freed ones can be noticed and dropped. Discovery and markers are
 * kept in VarsGlobal's game_data under visited_tiles, visible_tiles and map_markers. Only a view
 * with a pointer can be centred, scrolled or zoomed.
 */
#include "src/game_objects/map/node_map.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/timer.hpp"
#include "engine/ui/control.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"

namespace qv {

namespace {

constexpr double MOVE_REPEAT_ZOOMED_IN = 0.05; // s between steps of a held direction at max_scale
constexpr double MOVE_REPEAT = 0.02;           // s otherwise
constexpr int64_t COORD_LIMIT = int64_t(1) << 24;

MapLayer* layer_of(eng::ObjectID id) { return dynamic_cast<MapLayer*>(eng::ObjectDB::get(id)); }

// Accepts 3 and 3.0 but not 3.5; NaN fails the floor test and infinity the 1e15 bound, which also
// keeps the cast in range. Coordinates must lie strictly between -2^24 and 2^24. out may be
// written even when the result is false.
bool whole_number(const eng::Value& v, int64_t& out) {
    if (v.type() == eng::ValueType::INT) out = v.to_int();
    else if (v.type() == eng::ValueType::REAL && std::floor(v.to_real()) == v.to_real() && std::abs(v.to_real()) < 1e15)
        out = int64_t(v.to_real());
    else return false;
    return out > -COORD_LIMIT && out < COORD_LIMIT;
}

eng::Array cell_value(const NodeMap::Cell& c) { return eng::Array{c.first, c.second}; }

} // namespace

void NodeMap::bind_members(eng::ClassBinder<NodeMap>& b) {
    b.property("pointer", &NodeMap::pointer);
    b.property("max_scale", &NodeMap::max_scale);
    b.property("min_scale", &NodeMap::min_scale);
    b.method("set_initial_data", &NodeMap::set_initial_data);
    b.method("center", &NodeMap::center);
    b.method("move", &NodeMap::move);
    b.method("change_zoom", &NodeMap::change_zoom);
    b.method("get_pointed_tile", &NodeMap::get_pointed_tile);
    b.method("add_mark", &NodeMap::add_mark, {eng::Value(true)});
    b.method("get_mark_idx", &NodeMap::get_mark_idx);
    b.method("add_visible_room_to_gamedata", &NodeMap::add_visible_room_to_gamedata);
    b.method("get_current_pos_room", &NodeMap::get_current_pos_room);
}

void NodeMap::_ready() {
    if (!pointer.is_empty())
        if (auto* p = get_node_as<eng::Control>(pointer)) _pointer = p->get_instance_id();
    set_scale(max_scale);
    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string stage = vars ? vars->selected_stage : std::string("vask");
    // The stage name becomes part of a path, so an empty name or one with a slash, backslash, dot
    // or colon is refused before loading. Without data, room_cells yields nothing and no cells are
    // hidden.
    const bool plain = !stage.empty() && stage.find_first_of("/\\.:") == std::string::npos;
    _data_loaded = plain && _data.load(eng::cat("res://stages/", stage, "/data.json")) == eng::Error::OK;
    if (!_data_loaded) eng::log_error(eng::cat("NodeMap: no map data for the stage \"", stage, "\""));
}

eng::Control* NodeMap::get_pointer() const { return dynamic_cast<eng::Control*>(eng::ObjectDB::get(_pointer)); }

eng::Timer* NodeMap::_timer_move() const { return get_node_as<eng::Timer>("TimerMove"); }

// Null for an unknown kind, one the map scene lacks, or one already freed, so callers test the
// result.
MapLayer* NodeMap::layer(int64_t type) const {
    return type >= 0 && type < MapLayer::TYPE_COUNT ? layer_of(_by_type[size_t(type)]) : nullptr;
}

void NodeMap::_forget_dead_layers() {
    std::erase_if(_layers, [](eng::ObjectID id) { return !layer_of(id); });
    for (eng::ObjectID& id : _by_type)
        if (!layer_of(id)) id = eng::ObjectID();
}

// --- stage data

bool NodeMap::_cell_of(const eng::Array& tile, Cell& out) {
    return tile.size() == 2 && whole_number(tile[0], out.first) && whole_number(tile[1], out.second);
}

// [[2,3],[4,4]] gives six cells, row by row: (2,3), (3,3), (4,3), then (2,4), (3,4), (4,4). A
// single corner stands for both and gives one cell. A missing or empty entry gives none and leaves
// why untouched, so only malformed entries are reported.
std::vector<NodeMap::Cell> NodeMap::cells_of_entry(const eng::Value& entry, std::string* why) {
    std::vector<Cell> out;
    const eng::Array* corners = entry.as_array();
    if (!corners || corners->empty()) return out;
    if (corners->size() > 2) {
        if (why) *why = "more than two cells";
        return out;
    }
    Cell a, b;
    const eng::Array* first = (*corners)[0].as_array();
    const eng::Array* second = corners->size() == 2 ? (*corners)[1].as_array() : first;
    if (!first || !second || !_cell_of(*first, a) || !_cell_of(*second, b)) {
        if (why) *why = "a cell that is not two whole numbers";
        return out;
    }
    // A second corner left of or above the first covers nothing.
    for (int64_t y = a.second; y <= b.second; ++y)
        for (int64_t x = a.first; x <= b.first; ++x) out.emplace_back(x, y);
    return out;
}

std::vector<NodeMap::Cell> NodeMap::room_cells(const std::string& room_name) const {
    if (!_data_loaded || room_name.empty()) return {};
    std::string why;
    std::vector<Cell> cells = cells_of_entry(_data.get_value("map", room_name), &why);
    if (!why.empty()) eng::log_error(eng::cat("NodeMap: the map entry of ", room_name, " has ", why, "; it covers nothing"));
    return cells;
}

bool NodeMap::list_has_cell(const eng::Array& list, const Cell& cell) {
    for (const eng::Value& v : list) {
        Cell c;
        if (const eng::Array* a = v.as_array(); a && _cell_of(*a, c) && c == cell) return true;
    }
    return false;
}

// Adds the cell once to the list under key, creating the list if needed. Nothing is recorded while
// the interface has enabled_map off.
void NodeMap::record_cell(const char* key, const Cell& cell) {
    VarsGlobal* vars = VarsGlobal::singleton();
    eng::Node* ui = FuncsRoom::interface_node();
    if (!vars || !ui || !ui->get("enabled_map").to_bool()) return;
    eng::Value& slot = vars->game_data[eng::Value(key)];
    if (!slot.as_array()) slot = eng::Array();
    eng::Array list = slot.to_array();
    if (!list_has_cell(list, cell)) list.push_back(cell_value(cell));
}

// --- building the view

void NodeMap::set_initial_data() {
    // Two children means one fixed child plus the freshly added map scene at index 1. Once layers
    // have been moved out below, the count is higher and a repeated call goes straight to the game
    // data.
    if (get_child_count() == 2) {
        eng::Node* map = get_child(1);
        std::vector<MapLayer*> found;
        for (eng::Node* child : map->get_children())
            if (auto* l = dynamic_cast<MapLayer*>(child)) found.push_back(l);
        for (MapLayer* l : found) {
            MapLayer* kept = l;
            if (get_pointer()) {
                // Views that scroll move the layers themselves, out of the map scene.
                kept = dynamic_cast<MapLayer*>(l->duplicate());
                l->free();
                if (!kept) continue;
                add_child(kept);
            }
            _layers.push_back(kept->get_instance_id());
            _by_type[size_t(kept->type)] = kept->get_instance_id();
        }
    }
    _apply_game_data();
}

// Marking comes before hiding: it can add the current room to visited_tiles, which
// _hide_undiscovered reads, so the room she stands in stays shown. Layers can be freed during each
// wait, hence the purge after both.
eng::Task NodeMap::_apply_game_data() {
    co_await eng::next_frame();
    _forget_dead_layers();
    if (get_pointer() && _has_layers() && _data_loaded) _mark_current_room();
    co_await eng::next_frame();
    _forget_dead_layers();
    if (_has_layers() && _data_loaded) _hide_undiscovered();
    _draw_markers();
}

void NodeMap::_mark_current_room() {
    VarsGlobal* vars = VarsGlobal::singleton();
    MapLayer* current = layer(MapLayer::CURRENT_ROOM);
    if (!vars) return;
    for (const Cell& c : room_cells(vars->game_data.get("current_room", "").to_string())) {
        if (current) current->set_cell(int(c.first), int(c.second), 0);
        record_cell("visited_tiles", c);
    }
}

void NodeMap::record_visit(const std::string& room_name) {
    _forget_dead_layers();
    if (!_has_layers() || !_data_loaded) return;
    for (const Cell& c : room_cells(room_name)) record_cell("visited_tiles", c);
}

// Three outcomes per filled cell: visited keeps everything, merely visible loses its fill but
// keeps walls, entries and custom marks, and unknown loses those as well. Cells without a fill are
// not looked at.
void NodeMap::_hide_undiscovered() {
    VarsGlobal* vars = VarsGlobal::singleton();
    MapLayer* fill = layer(MapLayer::BG_COLOR);
    if (!vars || !fill) return;
    const eng::Array visited = vars->game_data.get("visited_tiles", eng::Array()).to_array();
    const eng::Array visible = vars->game_data.get("visible_tiles", eng::Array()).to_array();
    for (const eng::Value& v : fill->get_used_cells()) {
        const eng::Vector2 at = v.to_vector2();
        const Cell c{int64_t(at.x), int64_t(at.y)};
        if (list_has_cell(visited, c)) continue;
        fill->set_cell(int(c.first), int(c.second), eng::TileMap::INVALID_CELL);
        if (list_has_cell(visible, c)) continue;
        for (int64_t t : {MapLayer::WALL, MapLayer::ENTRY, MapLayer::CUSTOM_MARKS})
            if (MapLayer* l = layer(t)) l->set_cell(int(c.first), int(c.second), eng::TileMap::INVALID_CELL);
    }
}

// map_markers maps a marker's tile id to the list of cells that bear it; entries with a bad id,
// list or cell are passed over.
void NodeMap::_draw_markers() {
    VarsGlobal* vars = VarsGlobal::singleton();
    MapLayer* marks = layer(MapLayer::MARK);
    const eng::Value markers = vars ? vars->game_data.get("map_markers") : eng::Value();
    if (!marks || !markers.as_dictionary()) return;
    for (const eng::Value& id : markers.as_dictionary()->keys()) {
        int64_t ide = 0;
        if (!whole_number(id, ide)) continue;
        const eng::Value cells = markers.as_dictionary()->get(id);
        if (!cells.as_array()) continue;
        for (const eng::Value& v : *cells.as_array()) {
            Cell c;
            if (const eng::Array* a = v.as_array(); a && _cell_of(*a, c)) marks->set_cell(int(c.first), int(c.second), int(ide));
        }
    }
}

// Changes only the stored list; the layers take it into account the next time _hide_undiscovered
// runs.
void NodeMap::add_visible_room_to_gamedata(const std::string& room_name) {
    for (const Cell& c : room_cells(room_name)) record_cell("visible_tiles", c);
}

// -1 when there is no room, grid or property, or when no screen has been entered yet.
int64_t NodeMap::get_current_pos_room() const {
    eng::Node* scenario = FuncsRoom::scenario();
    eng::Node* grid = scenario ? scenario->get_node_or_null("CameraLimit/GridWindowSize") : nullptr;
    return grid && grid->has_property("current_position") ? grid->get("current_position").to_int() : -1;
}

// --- the pointer

void NodeMap::center() {
    // Does nothing while CURRENT_ROOM has no cells; _mark_current_room paints them some frames
    // after loading.
    _forget_dead_layers();
    eng::Control* p = get_pointer();
    MapLayer* current = layer(MapLayer::CURRENT_ROOM);
    if (!p || !_has_layers() || !current) return;
    const eng::Array cells = current->get_used_cells();
    if (cells.empty()) return;
    const eng::Vector2 pivot = p->get_pivot_offset();
    set_position(p->get_position() + pivot);
    // The -1 of an unknown screen counts as the first.
    int64_t index = std::max<int64_t>(get_current_pos_room(), 0);
    // The room's data keeps its screens and cells in step; past its last cell means its last.
    index = std::min<int64_t>(index, int64_t(cells.size()) - 1);
    const eng::Vector2 cell = cells[size_t(index)].to_vector2();
    if (MapLayer* pos = layer(MapLayer::CURRENT_POS)) {
        pos->clear();
        pos->set_cell(int(cell.x), int(cell.y), int(CURRENT_POS_TILE));
    }
    // With a pivot of (8,8) and the cell's corner at (80,32), each layer goes to (-88,-40). That
    // corner then lies at (-8,-8) from this node's origin, so a 16 px cell is centred on the pivot
    // at either zoom.
    for (eng::ObjectID id : _layers) {
        MapLayer* l = layer_of(id);
        l->set_position(-pivot - l->map_to_world(cell));
    }
}

void NodeMap::move(eng::Vector2 move_vec) {
    eng::Timer* timer = _timer_move();
    // A held direction calls this again and again; calls made while the timer runs are dropped,
    // which sets the scroll speed.
    if (!get_pointer() || !_has_layers() || (timer && !timer->is_stopped())) return;
    if (timer) timer->start(get_scale() == max_scale ? MOVE_REPEAT_ZOOMED_IN : MOVE_REPEAT);
    for (eng::ObjectID id : _layers)
        if (MapLayer* l = layer_of(id)) l->set_position(l->get_position() - move_vec * MOVE_STEP);
    Audio* audio = Audio::singleton();
    if (audio && !audio->sfx_is_playing("ui_move_map")) audio->play_sfx("ui_move_map");
}

void NodeMap::change_zoom() {
    if (!get_pointer() || !_has_layers()) return;
    // The exact comparison works because _ready and this method assign max_scale itself; any other
    // scale zooms in.
    const bool zoomed_in = get_scale() == max_scale;
    set_scale(zoomed_in ? min_scale : max_scale);
    FuncsRoom::play_sfx(zoomed_in ? "ui_zoom_out" : "ui_zoom_in");
}

// At zoom 2, a pointer offset of (-8,-8) becomes (-4,-4); with the fill layer at (-88,-40) the
// point is (84,36), which in 16 px tiles is cell (5,2). The result is empty when the pointer or
// fill layer is missing or the zoom is zero, and add_mark rejects an empty tile.
eng::Array NodeMap::get_pointed_tile() const {
    eng::Control* p = get_pointer();
    MapLayer* fill = layer(MapLayer::BG_COLOR);
    if (!p || !fill) return {};
    const eng::Vector2 zoom = get_scale();
    if (zoom.x == 0 || zoom.y == 0) return {};
    // The pointer's corner in the view, brought into the map's own zoomed space.
    const eng::Vector2 offset = p->get_position() - get_position();
    const eng::Vector2 point = eng::Vector2(offset.x / zoom.x, offset.y / zoom.y) - fill->get_position();
    const eng::Vector2 cell = fill->world_to_map(point);
    return eng::Array{int64_t(cell.x), int64_t(cell.y)};
}

// --- markers

void NodeMap::add_mark(int64_t ide, const eng::Array& tile, bool savetogamedata) {
    // A negative ide erases the marker, and does so in the game data too whatever savetogamedata
    // says; other calls with it false only draw.
    _forget_dead_layers();
    Cell cell;
    if (!_cell_of(tile, cell)) {
        eng::log_error("NodeMap: add_mark needs a cell of two whole numbers");
        return;
    }
    if (MapLayer* marks = layer(MapLayer::MARK))
        marks->set_cell(int(cell.first), int(cell.second), ide < 0 ? eng::TileMap::INVALID_CELL : int(ide));
    if (ide >= 0 && !savetogamedata) return;
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) return;
    eng::Value& slot = vars->game_data[eng::Value("map_markers")];
    if (!slot.as_dictionary()) slot = eng::Dictionary();
    eng::Dictionary markers = slot.to_dictionary();
    if (ide >= 0 && !markers.has(ide)) markers.set(ide, eng::Array());
    // A cell holds one marker at most.
    for (const eng::Value& id : markers.keys()) {
        const eng::Value cells = markers.get(id);
        if (!cells.as_array()) continue;
        eng::Array list = cells.to_array();
        // Backwards, so a removal does not shift the elements still to be checked.
        for (int64_t i = int64_t(list.size()) - 1; i >= 0; --i) {
            Cell c;
            if (const eng::Array* a = list[size_t(i)].as_array(); a && _cell_of(*a, c) && c == cell) list.remove(i);
        }
    }
    // With (4,7) stored under 2, marking it 5 has removed it from list 2 above; list 5 receives it
    // on the next frame.
    if (ide >= 0) _append_mark_later(ide, cell);
}

// Everything is looked up anew after the wait, as the game data may have changed. The last test
// keeps the cell single when the same mark is added twice within a frame.
eng::Task NodeMap::_append_mark_later(int64_t ide, Cell cell) {
    co_await eng::next_frame();
    VarsGlobal* vars = VarsGlobal::singleton();
    if (!vars) co_return;
    eng::Value markers = vars->game_data.get("map_markers");
    if (!markers.as_dictionary()) co_return;
    eng::Value list = markers.to_dictionary().get(ide);
    if (!list.as_array()) {
        list = eng::Array();
        markers.to_dictionary().set(ide, list);
    }
    if (!list_has_cell(list.to_array(), cell)) list.to_array().push_back(cell_value(cell));
}

int64_t NodeMap::get_mark_idx(const eng::Array& tile) const {
    Cell cell;
    MapLayer* marks = layer(MapLayer::MARK);
    if (!marks || !_cell_of(tile, cell)) return -1;
    return marks->get_cell(int(cell.first), int(cell.second));
}

eng::Task NodeMap::load_stage_map(bool nocache) {
    std::vector<eng::Node*> old;
    for (eng::Node* child : get_children())
        if (dynamic_cast<eng::Node2D*>(child)) old.push_back(child);
    // Freed at once rather than queued, so set_initial_data finds the old map gone from its child
    // count. This happens before the checks below, so a stage without a map leaves the view empty.
    for (eng::Node* child : old) child->free();
    VarsGlobal* vars = VarsGlobal::singleton();
    const std::string stage = vars ? vars->selected_stage : std::string();
    const std::string path = VarsGlobal::stage_map_path(stage);
    if (path.empty()) {
        eng::log_debug(eng::cat("NodeMap: no map for the stage name '", stage, "'"));
        co_return;
    }
    if (!eng::ResourceLoader::exists(path)) co_return;
    eng::Ref<eng::PackedScene> scene = eng::ResourceLoader::load_scene(path, !nocache);
    eng::Node* stage_map = scene ? scene->instance() : nullptr;
    if (!stage_map) co_return;
    add_child(stage_map);
    // The view may itself be freed during the wait; its id lets the resumed code check before
    // touching it.
    const eng::ObjectID self = get_instance_id();
    co_await eng::next_frame();
    if (auto* again = dynamic_cast<NodeMap*>(eng::ObjectDB::get(self))) again->set_initial_data();
}

ENG_REGISTER_SCRIPT(NodeMap, "src/game_objects/map/node_map");

} // namespace qv
