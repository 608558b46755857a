#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// Children in rows of `columns`, left to right then top to bottom, `hseparation` and
// `vseparation` pixels apart (theme constants). A column is as wide as its widest child and a
// row as tall as its tallest; columns holding a child that EXPANDs horizontally (rows, one that
// expands vertically) share the space left equally.
class GridContainer : public Container {
    ENG_CLASS(GridContainer, Container)
public:
    static constexpr int MAX_COLUMNS = 1024;

    static void bind_members(ClassBinder<GridContainer>& b);

    int get_columns() const { return _columns; }
    // 1 .. MAX_COLUMNS; anything else is refused and logged.
    void set_columns(int columns);

    Vector2 get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    struct Lines {
        std::vector<double> col_min, row_min;
        std::vector<bool> col_expand, row_expand;
    };
    Lines _measure(const std::vector<Control*>& children) const;

    int _columns = 1;
};

} // namespace eng
