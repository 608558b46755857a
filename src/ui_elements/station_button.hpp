#pragma once

#include <string>

#include "engine/ui/button.hpp"

namespace qv {

// One station of the travel map: the room it leads to.
class StationButton : public eng::Button {
    ENG_CLASS(StationButton, eng::Button)
public:
    static constexpr const char* GROUP = "map_full_button";

    std::string scene_path;

    static void bind_members(eng::ClassBinder<StationButton>& b) { b.property("scene_path", &StationButton::scene_path); }
};

} // namespace qv
