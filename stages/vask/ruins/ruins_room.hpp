#pragma once

#include <cstdint>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// The script of the ruins' plain rooms: they show themselves as they start and bring the heroine
// out of the building door she came through. A room whose scene names a story marker pins it on
// the stage map the first time she comes in, with a notice saying why.
class RuinsRoom : public eng::Node {
    ENG_CLASS(RuinsRoom, eng::Node)
public:
    static constexpr int64_t MARKER_ICONS = 16; // the frames of the markers' sheet

    // --- exported
    std::string story_flag;     // set once the marker is pinned; empty: no marker
    int64_t story_marker = -1;  // the marker icon
    eng::Vector2 story_cell;    // the stage map's cell
    std::string story_notice;   // translation key of the notice

    static void bind_members(eng::ClassBinder<RuinsRoom>& b);
    void _ready() override;

private:
    void _pin_story_marker();
};

} // namespace qv
