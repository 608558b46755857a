/*
 * Drives the stage map from two sides: handle_keys polls the held and fresh presses, while
 * buttons, swipes and the stick come in through handlers. Moving, centring, zooming and marking
 * are passed on to NodeMap; the page itself remembers just the frame in which one of its handlers
 * last closed the marker menu. A marker travels as the number in its button's name: opening the
 * menu focuses a marker button, and saving reads the number back from the control that holds the
 * focus. The stick does not move the map directly but presses the direction actions.
 */
#include "src/ui/pause_menu/map_page.hpp"

#include <charconv>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/engine_time.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/text/format_text.hpp"
#include "engine/text/text_case.hpp"
#include "engine/text/translation_server.hpp"
#include "engine/ui/base_button.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/popup.hpp"
#include "engine/ui/virtual_joystick.hpp"
#include "src/autoload/audio.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/features.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_room.hpp"
#include "src/game_objects/map/node_map.hpp"

namespace qv {

namespace {

constexpr const char* MOVE_SOUND = "ui_move_map";

// The held-key order: the first held wins.
constexpr std::pair<const char*, eng::Vector2> KEY_STEPS[] = {
    {"ui_up", {0, -1}}, {"ui_down", {0, 1}}, {"ui_left", {-1, 0}}, {"ui_right", {1, 0}}};
constexpr std::pair<const char*, eng::Vector2> SWIPE_STEPS[] = {
    {"up", {0, -1}}, {"down", {0, 1}}, {"left", {-1, 0}}, {"right", {1, 0}}};

// Takes a lookup's result as it is: a null node, or one that is not a CanvasItem, fails the cast
// and nothing happens, so callers can name nodes that may be absent.
void set_shown(eng::Node* node, bool on) {
    if (auto* item = dynamic_cast<eng::CanvasItem*>(node)) item->set_visible(on);
}

// A stored value that is not a boolean counts as off: an integer 1 gives false, as does a missing
// Config.
bool touch_prompts() {
    Config* config = Config::singleton();
    const eng::Value v = config ? config->get_value("touch_screen_btn", "visible", false) : eng::Value(false);
    return v.type() == eng::ValueType::BOOL && v.to_bool();
}

void stop_move_sound() {
    if (Audio* audio = Audio::singleton()) audio->stop_sfx(MOVE_SOUND);
}

} // namespace

// Handlers are reached by these names. _ready connects "_on_BtnMark_pressed" with the same string,
// so a rename has to be made in both places.
void MapPage::bind_members(eng::ClassBinder<MapPage>& b) {
    b.method("refresh", &MapPage::refresh);
    b.method("hide_marker_menu", &MapPage::hide_marker_menu);
    b.method("_on_BtnCenterMap_pressed", &MapPage::_on_BtnCenterMap_pressed);
    b.method("_on_BtnZoomMap_pressed", &MapPage::_on_BtnZoomMap_pressed);
    b.method("_on_BtnAddMarkerMap_pressed", &MapPage::_on_BtnAddMarkerMap_pressed);
    b.method("_on_BtnSaveMarker_pressed", &MapPage::_on_BtnSaveMarker_pressed);
    b.method("_on_BtnDeleteMarker_pressed", &MapPage::_on_BtnDeleteMarker_pressed);
    b.method("_on_BtnCloseMarkerMenu_pressed", &MapPage::_on_BtnCloseMarkerMenu_pressed);
    b.method("_on_PopupMarkerMenu_visibility_changed", &MapPage::_on_PopupMarkerMenu_visibility_changed);
    b.method("_on_SwipeDetector_swipe_updated", &MapPage::_on_SwipeDetector_swipe_updated);
    b.method("_on_VJoystickMap_update_pos", &MapPage::_on_VJoystickMap_update_pos);
    b.method("_on_VJoystickMap_stop_update_pos", &MapPage::_on_VJoystickMap_stop_update_pos);
    b.method("_on_BtnMark_pressed", &MapPage::_on_BtnMark_pressed);
}

void MapPage::_ready() {
    // Touch builds offer no save button: there a tap on a marker saves it. Elsewhere a tap only
    // picks the marker and the confirm key saves it.
    const bool mobile = Features::check("mobile");
    set_shown(get_node_or_null("%BtnSaveMarker"), !mobile);
    eng::Node* grid = get_node_or_null("%GridContainerMarkersButtons");
    if (!mobile || !grid) return;
    // The button's name is bound to its connection, which is how the shared handler learns which
    // marker was tapped. Children without a marker number in their name are passed over.
    for (eng::Node* child : grid->get_children()) {
        const std::string name(child->get_name().str());
        if (dynamic_cast<eng::BaseButton*>(child) && marker_of(name) >= 0)
            child->connect("pressed", this, "_on_BtnMark_pressed", eng::Array{name});
    }
}

NodeMap* MapPage::get_node_map() const { return get_node_as<NodeMap>("%NodeMap"); }
eng::Control* MapPage::get_map_pointer() const { return get_node_as<eng::Control>("%MapPointer"); }
eng::Popup* MapPage::get_marker_menu() const { return get_node_as<eng::Popup>("%PopupMarkerMenu"); }

// Only a direct Node2D child counts as a map; children of other kinds leave the answer false.
bool MapPage::has_map() const {
    const NodeMap* map = get_node_map();
    if (!map) return false;
    for (eng::Node* child : map->get_children())
        if (dynamic_cast<eng::Node2D*>(child)) return true;
    return false;
}

bool MapPage::is_map_enabled() const {
    eng::Node* ui = FuncsRoom::interface_node();
    return !ui || ui->get("enabled_map").to_bool();
}

bool MapPage::is_marker_menu_shown() const {
    const eng::Popup* menu = get_marker_menu();
    return menu && menu->is_visible();
}

void MapPage::hide_marker_menu() {
    eng::Popup* menu = get_marker_menu();
    if (menu && menu->is_visible()) menu->hide();
}

// The whole rest of the name must be a number. "Mark12" gives 12 and "Mark07" gives 7, while
// "Mark" has no digits, "Mark3b" stops before its end and "Mark-2" parses but is below zero, so
// these three give -1. A number too large for int64_t fails through err and gives -1 as well.
int64_t MapPage::marker_of(const std::string& button_name) {
    const std::string_view prefix = MARK_PREFIX;
    if (!button_name.starts_with(prefix) || button_name.size() == prefix.size()) return -1;
    int64_t n = -1;
    const char* first = button_name.data() + prefix.size();
    const char* last = button_name.data() + button_name.size();
    const auto [end, err] = std::from_chars(first, last, n);
    return err == std::errc() && end == last && n >= 0 ? n : -1;
}

// Marker 4 looks for a child named Mark4. With -1, or when that child is missing, the first marker
// button in the grid is taken instead, so the opened menu has something to focus. Null remains for
// a missing grid or one without marker buttons.
eng::BaseButton* MapPage::_marker_button(int64_t marker) const {
    eng::Node* grid = get_node_or_null("%GridContainerMarkersButtons");
    if (!grid) return nullptr;
    if (marker >= 0)
        if (auto* b = grid->get_node_as<eng::BaseButton>(eng::NodePath(eng::cat(MARK_PREFIX, marker)))) return b;
    for (eng::Node* child : grid->get_children())
        if (auto* b = dynamic_cast<eng::BaseButton*>(child); b && marker_of(std::string(b->get_name().str())) >= 0) return b;
    return nullptr;
}

// ---------------------------------------------------------------- showing the page

void MapPage::refresh() {
    const bool touch = touch_prompts();
    set_shown(get_node_or_null("%MoveMapDpadB"), touch);
    set_shown(get_node_or_null("%MoveMapDpadA"), !touch);
    // The stick is for touch screens only.
    set_shown(get_node_or_null("%VJoystickMap"), touch);
    const bool loaded = has_map();
    for (const char* control : {"%MapPointer", "%BtnCenterMap", "%BtnAddMarkerMap", "%BtnZoomMap"})
        set_shown(get_node_or_null(control), loaded);
    // Centring goes through the button's handler, so showing the page with a map loaded also plays
    // the centring sound.
    if (loaded) _on_BtnCenterMap_pressed();
    _update_zoom_label();
    VarsGlobal* v = VarsGlobal::singleton();
    if (!v) return;
    if (auto* percent = get_node_as<eng::Label>("%LblPercentMap")) {
        // A missing or non-array value counts as no visited tiles. The share is printed with two
        // decimals, so 12.5 reads "12.50 %".
        const eng::Value visited = v->game_data.get("visited_tiles");
        const int64_t n = visited.type() == eng::ValueType::ARRAY ? int64_t(visited.to_array().size()) : 0;
        percent->set_text(eng::format_text("%.2f %%", {v->get_map_percentage(n)}));
    }
    if (auto* title = get_node_as<eng::Label>("%LblAreaTitle")) {
        const std::string key = v->game_data.get("current_area_title", "").to_string();
        const std::string text = eng::tr(key);
        // A result equal to the key is taken as untranslated, and the key itself is then
        // capitalised for display.
        title->set_text(text == key ? eng::capitalize(key) : text);
    }
}

void MapPage::set_actions_shown(bool shown) { set_shown(get_node_or_null("%HBxMapActionsButtons"), shown); }

// Has to run after each zoom change, or the button keeps naming the step just made. The comparison
// is exact: the text is ZOOMOUT at max_scale and ZOOMIN at a different scale.
void MapPage::_update_zoom_label() {
    auto* zoom = get_node_as<eng::Button>("%BtnZoomMap");
    const NodeMap* map = get_node_map();
    if (!zoom || !map) return;
    // Names what the next press does.
    zoom->set_text(eng::tr(map->get_scale() == map->max_scale ? "ZOOMOUT" : "ZOOMIN"));
}

// ---------------------------------------------------------------- keys

void MapPage::handle_keys(const eng::Input& in) {
    if (!is_map_enabled()) return;
    // Read once, before a key is handled, so the whole call works from one state: an accept that
    // opens the menu further down is not also taken as a save.
    const bool menu_open = is_marker_menu_shown();
    const char* held = nullptr;
    eng::Vector2 step;
    // One direction at most moves the map per call: with ui_up and ui_right both held, the step is
    // {0, -1}, because ui_up stands first in the table.
    for (const auto& [action, dir] : KEY_STEPS)
        if (!held && in.is_action_pressed(action)) {
            held = action;
            step = dir;
        }
    if (held && !menu_open) {
        if (NodeMap* map = get_node_map()) map->move(step);
    } else {
        // Reached when no direction is held or the menu is open, so the move sound ends together
        // with the scrolling.
        stop_move_sound();
    }
    if (menu_open) {
        const eng::Control* focus = get_focus_owner();
        // With the focus on a control that is not a marker button the press is left alone here;
        // saving would find no number and merely close the menu.
        if (in.is_action_just_pressed("ui_accept") && focus && marker_of(std::string(focus->get_name().str())) >= 0)
            _on_BtnSaveMarker_pressed();
        return;
    }
    // A menu that closed in this frame does not open again on the same press.
    if (_menu_closed_frame == eng::Engine::get().get_idle_frames()) return;
    if (in.is_action_just_pressed("ui_cancel")) _on_BtnZoomMap_pressed();
    if (in.is_action_just_pressed("ui_start")) _on_BtnCenterMap_pressed();
    if (in.is_action_just_pressed("ui_accept")) _on_BtnAddMarkerMap_pressed();
}

// ---------------------------------------------------------------- the map's buttons

void MapPage::_on_BtnCenterMap_pressed() {
    FuncsRoom::play_sfx("ui_center_map");
    if (NodeMap* map = get_node_map()) map->center();
}

void MapPage::_on_BtnZoomMap_pressed() {
    if (NodeMap* map = get_node_map()) map->change_zoom();
    _update_zoom_label();
}

// The mark is looked up for the tile under the pointer, so a marked tile opens the menu on its own
// marker. Without a mark or a map the number is negative, and _marker_button picks the first one.
// The menu is shown before the focus is placed in it.
void MapPage::_on_BtnAddMarkerMap_pressed() {
    FuncsRoom::play_sfx("ui_accept");
    NodeMap* map = get_node_map();
    const int64_t marker = map ? map->get_mark_idx(map->get_pointed_tile()) : -1;
    eng::Popup* menu = get_marker_menu();
    if (!menu) return;
    menu->popup();
    if (eng::BaseButton* button = _marker_button(marker)) button->grab_focus();
}

void MapPage::_on_BtnSaveMarker_pressed() {
    FuncsRoom::play_sfx("ui_put_object");
    // The focus is read before the menu closes, because it is where the choice of marker is held.
    const eng::Control* focus = get_focus_owner();
    const int64_t marker = focus ? marker_of(std::string(focus->get_name().str())) : -1;
    NodeMap* map = get_node_map();
    const eng::Array cell = map ? map->get_pointed_tile() : eng::Array();
    // An empty cell also stands for a missing map, so a filled one guarantees that map is not
    // null.
    if (marker >= 0 && !cell.empty()) map->add_mark(marker, cell);
    else eng::log_debug("MapPage: no marker button holds the focus, or no map; nothing saved");
    _close_marker_menu();
}

// The tapped button gets the focus first, since saving takes its number from the focus owner: a
// tap on Mark3 focuses it, and the save then reads 3.
void MapPage::_on_BtnMark_pressed(const std::string& button_name) {
    if (eng::Node* grid = get_node_or_null("%GridContainerMarkersButtons"))
        if (auto* button = grid->get_node_as<eng::Control>(eng::NodePath(button_name))) button->grab_focus();
    _on_BtnSaveMarker_pressed();
}

void MapPage::_on_BtnDeleteMarker_pressed() {
    FuncsRoom::play_sfx("ui_put_object");
    NodeMap* map = get_node_map();
    const eng::Array cell = map ? map->get_pointed_tile() : eng::Array();
    // A tile without a mark is left untouched, yet the menu closes all the same. The -1 passed
    // here takes the place of a marker number.
    if (!cell.empty() && map->get_mark_idx(cell) >= 0) map->add_mark(-1, cell);
    _close_marker_menu();
}

void MapPage::_on_BtnCloseMarkerMenu_pressed() {
    _close_marker_menu();
    FuncsRoom::play_sfx("ui_cancel");
}

// Shared by the save, delete and close handlers so that handle_keys skips its page keys for the
// rest of this frame. hide_marker_menu on its own does not record the frame.
void MapPage::_close_marker_menu() {
    hide_marker_menu();
    _menu_closed_frame = eng::Engine::get().get_idle_frames();
}

// Reads the popup's present state, so one handler serves both opening and closing.
void MapPage::_on_PopupMarkerMenu_visibility_changed() {
    set_shown(get_node_or_null("%DpadHelperMoveMap"), !is_marker_menu_shown());
}

// ---------------------------------------------------------------- touch

void MapPage::_on_SwipeDetector_swipe_updated(const std::string& direction, const std::string& area) {
    // Swipes do not pass through handle_keys, so its checks for an enabled map and a closed menu
    // are repeated here, along with one that the page is on screen.
    if (area != SWIPE_AREA || !is_map_enabled() || !is_visible_in_tree() || is_marker_menu_shown()) return;
    NodeMap* map = get_node_map();
    for (const auto& [dir, step] : SWIPE_STEPS)
        if (map && direction == dir) map->move(step);
}

void MapPage::_on_VJoystickMap_update_pos(eng::Vector2 pos) {
    auto* stick = get_node_as<eng::VirtualJoystick>("%VJoystickMap");
    const eng::Array dirs = stick ? stick->get_directions(pos) : eng::Array();
    eng::Input& in = eng::Input::get();
    // Each update writes all four actions, so turning the stick from left to up releases ui_left
    // as it presses ui_up. A diagonal presses two, of which handle_keys follows the first in
    // KEY_STEPS. A missing stick gives no directions and releases them all.
    for (const char* dir : {"left", "right", "up", "down"}) {
        const std::string action = eng::cat("ui_", dir);
        if (dirs.has(std::string(dir))) in.action_press(action);
        else in.action_release(action);
    }
}

// Actions pressed by the last update stay held until they are released; without this the map would
// go on scrolling after the stick is let go.
void MapPage::_on_VJoystickMap_stop_update_pos() {
    for (const char* action : {"ui_left", "ui_right", "ui_up", "ui_down"}) eng::Input::get().action_release(action);
}

ENG_REGISTER_SCRIPT(MapPage, "src/ui/pause_menu/map_page");

} // namespace qv
