#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// The pop-up over the heroine that names a status she just caught: its icon and its word, for a
// moment, then it frees itself. Configured through `status` before it enters the tree.
class NegativeStatusIndication : public eng::Node2D {
    ENG_CLASS(NegativeStatusIndication, eng::Node2D)
public:
    std::string status = "NONE"; // "POISONED", "CURSED" or "INJURED"

    static void bind_members(eng::ClassBinder<NegativeStatusIndication>& b);
    void _ready() override;

    // The icon's frame for a status, -1 for any other text.
    static int frame_of(const std::string& status);
    // Label and light take the status's colour; white for any other text.
    static eng::Color tint_of(const std::string& status);
};

} // namespace qv
