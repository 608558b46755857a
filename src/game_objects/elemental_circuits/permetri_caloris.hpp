#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A ring of heat that flares around where it was cast for a while, then dies down.
class PermetriCaloris : public eng::Node2D {
    ENG_CLASS(PermetriCaloris, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<PermetriCaloris>& b);
    void _ready() override;
    void _on_TimerActive_timeout();
};

} // namespace qv
