#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class BaseButton;
class Input;
class Popup;
} // namespace eng

namespace qv {

class NodeMap;

// The map screen's MAP page: the stage map under its pointer, how much of it she has seen, the
// area she is in, and the player's own markers. The map is loaded once per room; showing the
// page centres it again. Held directions, a swipe over the map and the page's stick scroll it
// a step at a time; none of it works in a room that turns the map off.
class MapPage : public eng::Control {
    ENG_CLASS(MapPage, eng::Control)
public:
    static constexpr const char* PAGE_NAME = "MAP";
    static constexpr const char* MARK_PREFIX = "Mark";
    static constexpr const char* SWIPE_AREA = "Map";

    static void bind_members(eng::ClassBinder<MapPage>& b);
    void _ready() override;

    NodeMap* get_node_map() const;
    eng::Control* get_map_pointer() const;
    eng::Popup* get_marker_menu() const;
    // Whether a stage map sits under the map node.
    bool has_map() const;
    // The interface's enabled_map; on when the page stands without an interface.
    bool is_map_enabled() const;
    bool is_marker_menu_shown() const;
    void hide_marker_menu();

    // Redraws the page as it is shown: prompts, the map's controls, centring, share and title.
    void refresh();
    // The row of the map's own buttons (the screen shows its other row while this one hides).
    void set_actions_shown(bool shown);
    // The page's keys, read every frame while the map screen shows it.
    void handle_keys(const eng::Input& in);
    // The number a marker button stands for: "Mark3" gives 3; -1 for any other name.
    static int64_t marker_of(const std::string& button_name);

    void _on_BtnCenterMap_pressed();
    void _on_BtnZoomMap_pressed();
    void _on_BtnAddMarkerMap_pressed();
    void _on_BtnSaveMarker_pressed();
    void _on_BtnDeleteMarker_pressed();
    void _on_BtnCloseMarkerMenu_pressed();
    void _on_PopupMarkerMenu_visibility_changed();
    void _on_SwipeDetector_swipe_updated(const std::string& direction, const std::string& area);
    void _on_VJoystickMap_update_pos(eng::Vector2 pos);
    void _on_VJoystickMap_stop_update_pos();
    void _on_BtnMark_pressed(const std::string& button_name);

private:
    eng::BaseButton* _marker_button(int64_t marker) const;
    void _update_zoom_label();
    void _close_marker_menu();

    uint64_t _menu_closed_frame = UINT64_MAX;
};

} // namespace qv
