#pragma once

#include "engine/core/node_path.hpp"
#include "engine/core/object_id.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/canvas_layer.hpp"

namespace qv {

// The stage's travel map: the stations as buttons over the map. Choosing another visited station
// rides the train there behind a black screen. Signal closed: the map was put away.
class MapFullTravel : public eng::CanvasLayer {
    ENG_CLASS(MapFullTravel, eng::CanvasLayer)
public:
    static constexpr const char* GROUP = "map_full_travel_interface";

    eng::NodePath NodeMap;
    eng::NodePath ButtonsNode;

    static void bind_members(eng::ClassBinder<MapFullTravel>& b);
    void _ready() override;
    void _process(double delta) override;

    void open();
    void close();
    void go_to();

    eng::Node* get_current_station_button() const;
    bool is_travelling() const { return _travelling; }

private:
    eng::Node* _buttons() const;
    void _on_button_focus_entered(eng::Node* button);
    eng::Task _ride(std::string scene_path);
    eng::Task _close();

    eng::ObjectID _current_button;
    bool _travelling = false;
};

} // namespace qv
