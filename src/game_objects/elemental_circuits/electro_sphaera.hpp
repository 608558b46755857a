#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// Two spheres of lightning that spin and drift apart, one down and one up, ever faster, until
// the spin ends.
class ElectroSphaera : public eng::Node2D {
    ENG_CLASS(ElectroSphaera, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<ElectroSphaera>& b);
    void _ready() override;
    void _process(double delta) override;

private:
    double _speed = 0.0; // px/s apart
};

} // namespace qv
