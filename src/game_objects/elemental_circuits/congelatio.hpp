#pragma once

#include "engine/scene/node2d.hpp"

namespace qv {

// A burst of cold that freezes the room's water into snow she can walk on.
class Congelatio : public eng::Node2D {
    ENG_CLASS(Congelatio, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<Congelatio>& b);
    void _ready() override;
};

} // namespace qv
