#pragma once

#include "engine/ui/texture_rect.hpp"

namespace qv {

// The screens of a room, numbered row by row from its top-left corner: it knows which one the
// heroine stands in, so the map can point at that cell of the room. Its minimum size is one
// screen; its children are a template area, copied into every screen, and the grid they go in.
// Signal current_pos_updated: she entered another screen.
class GridWindowSize : public eng::TextureRect {
    ENG_CLASS(GridWindowSize, eng::TextureRect)
public:
    static constexpr double SCREEN_W = 341; // px
    static constexpr double SCREEN_H = 192; // px

    int64_t vertical = 1;
    int64_t horizontal = 1;
    int64_t current_position = -1;

    static void bind_members(eng::ClassBinder<GridWindowSize>& b);
    void _ready() override;

    int64_t get_vertical() const { return vertical; }
    void set_vertical(int64_t v);
    int64_t get_horizontal() const { return horizontal; }
    void set_horizontal(int64_t h);

private:
    void _resize();
    void _on_area_entered(eng::Node* area, int64_t cell);
};

} // namespace qv
