#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// Children in a row (HBoxContainer) or a column (VBoxContainer), `separation` pixels apart (a
// theme constant). Each child gets at least its minimum size; the space left goes to the
// children that EXPAND along the box, shared by their stretch ratios, and a child whose share
// would be below its minimum keeps its minimum while the others share the rest. With no child
// expanding, `alignment` places the group at the start, centre or end.
class BoxContainer : public Container {
    ENG_CLASS(BoxContainer, Container)
public:
    enum AlignMode : int { ALIGN_BEGIN = 0, ALIGN_CENTER = 1, ALIGN_END = 2 };

    explicit BoxContainer(bool vertical = false) : _vertical(vertical) {}
    static void bind_members(ClassBinder<BoxContainer>& b);

    bool is_vertical() const { return _vertical; }
    AlignMode get_alignment() const { return _align; }
    void set_alignment(AlignMode align);
    // Adds a blank control that takes the expanding space (a spacer), at the start or the end.
    Control* add_spacer(bool begin);

    Vector2 get_minimum_size() const override;

protected:
    void _sort_children() override;

private:
    AlignMode _align = ALIGN_BEGIN;
    bool _vertical = false;
};

class HBoxContainer : public BoxContainer {
    ENG_CLASS(HBoxContainer, BoxContainer)
public:
    HBoxContainer() : BoxContainer(false) {}
};

class VBoxContainer : public BoxContainer {
    ENG_CLASS(VBoxContainer, BoxContainer)
public:
    VBoxContainer() : BoxContainer(true) {}
};

} // namespace eng
