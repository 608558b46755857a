#pragma once

#include "engine/ui/box_container.hpp"

namespace qv {

// The travel map's confirmation: go, or stay.
class TravelStationIndication : public eng::HBoxContainer {
    ENG_CLASS(TravelStationIndication, eng::HBoxContainer)
public:
    static void bind_members(eng::ClassBinder<TravelStationIndication>& b);

    void _on_BtnSelect_pressed() { emit_signal("accept_pressed"); }
    void _on_BtnExit_pressed() { emit_signal("cancel_pressed"); }
};

} // namespace qv
