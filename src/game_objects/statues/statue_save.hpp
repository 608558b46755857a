#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// The save point. Asked at once per visit, it refreshes the heroine (fully only on the two easier
// levels), marks the room as the last place she saved, and writes the play-through to its slot.
class StatueSave : public eng::Node2D {
    ENG_CLASS(StatueSave, eng::Node2D)
public:
    static constexpr int64_t MIN_POTIONS = 1; // after a death with nothing to heal with
    static constexpr int64_t MIN_BREAD = 3;

    bool inverse = false;

    static void bind_members(eng::ClassBinder<StatueSave>& b);
    void _ready() override;

    bool has_saved() const { return _saved; }
    void save();

private:
    void _apply_inverse();
    void _show_used();

    bool _saved = false;
    bool _asked = false;
};

} // namespace qv
