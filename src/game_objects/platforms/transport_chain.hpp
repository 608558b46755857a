#pragma once

#include "engine/core/node_path.hpp"
#include "engine/scene/line2d.hpp"

namespace qv {

// The gondola's chain: its first point hangs on a marker. The line must sit at its parent's
// origin for the marker's place to match.
class TransportChain : public eng::Line2D {
    ENG_CLASS(TransportChain, eng::Line2D)
public:
    eng::NodePath TargetPosition;

    static void bind_members(eng::ClassBinder<TransportChain>& b);
    void _process(double delta) override;
};

} // namespace qv
