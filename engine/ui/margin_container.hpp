#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// Its children fill it less the theme constants margin_left, margin_top, margin_right and
// margin_bottom (usually set per container in `custom_constants`).
class MarginContainer : public Container {
    ENG_CLASS(MarginContainer, Container)
public:
    Vector2 get_minimum_size() const override;

protected:
    void _sort_children() override;
};

} // namespace eng
