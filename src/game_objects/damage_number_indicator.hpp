#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// A number that pops up where a hit landed, drifts up and fades; the scene's "show" animation
// frees it at its end.
class DamageNumberIndicator : public eng::Node2D {
    ENG_CLASS(DamageNumberIndicator, eng::Node2D)
public:
    static void bind_members(eng::ClassBinder<DamageNumberIndicator>& b);

    // font: "red" (hurt heroine), "green" (a heal, shown with "+"), "blue" (resisted); any
    // other keeps the label's own colour.
    void show_number(int64_t numb = 0, eng::Vector2 glob_pos = {}, const std::string& font = "normal", bool critic = false);
};

} // namespace qv
