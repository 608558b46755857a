/*
 * Exposes the two button handlers by name and declares the argument-free signals they emit, so
 * whoever opened the confirmation decides what accepting or cancelling does.
 */
#include "src/ui_elements/_travel_station_indication.hpp"

#include "engine/scene/script_registry.hpp"

namespace qv {

void TravelStationIndication::bind_members(eng::ClassBinder<TravelStationIndication>& b) {
    b.method("_on_BtnSelect_pressed", &TravelStationIndication::_on_BtnSelect_pressed);
    b.method("_on_BtnExit_pressed", &TravelStationIndication::_on_BtnExit_pressed);
    b.signal("accept_pressed");
    b.signal("cancel_pressed");
}

ENG_REGISTER_SCRIPT(TravelStationIndication, "src/ui_elements/_travel_station_indication");

} // namespace qv
