#pragma once

#include <cstdint>

#include "engine/scene/node2d.hpp"
#include "engine/scene/packed_scene.hpp"

namespace qv {

class ElementalCircuit;

// A glyph that raises ice pillars in a fan, each one turned further than the last; when the
// fan is done the glyph winds down and takes the spell with it.
class FrigusPilar : public eng::Node2D {
    ENG_CLASS(FrigusPilar, eng::Node2D)
public:
    int64_t dir = 1;
    eng::Ref<eng::PackedScene> pillar_scene;

    FrigusPilar();
    static void bind_members(eng::ClassBinder<FrigusPilar>& b);
    void _ready() override;

    int64_t get_pillar_count() const { return _raised; }
    void _on_TimerSpawn_timeout();
    void _on_TimerFree_timeout();

protected:
    int64_t _max_pillars;
    double _first_period; // s before the second pillar; 0 keeps the timer's own
    ElementalCircuit* _glyph() const;

private:
    void _raise();
    int64_t _raised = 0;
};

} // namespace qv
