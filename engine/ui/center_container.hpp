#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// Each child at its minimum size in the middle of the container (whole pixels), or centred on
// the top-left corner with `use_top_left`.
class CenterContainer : public Container {
    ENG_CLASS(CenterContainer, Container)
public:
    static void bind_members(ClassBinder<CenterContainer>& b);

    bool is_using_top_left() const { return _use_top_left; }
    void set_use_top_left(bool v);

    Vector2 get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    bool _use_top_left = false;
};

} // namespace eng
