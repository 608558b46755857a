#pragma once

#include "engine/ui/container.hpp"

namespace eng {

// Children in lines that wrap: HFlowContainer fills rows left to right and starts a new row
// when the next child does not fit the width; VFlowContainer fills columns top to bottom.
// `hseparation` / `vseparation` (theme constants) keep them apart; a line is as thick as its
// thickest child, and children that EXPAND along the line share what is left of it.
class FlowContainer : public Container {
    ENG_CLASS(FlowContainer, Container)
public:
    explicit FlowContainer(bool vertical = false) : _vertical(vertical) {}

    bool is_vertical() const { return _vertical; }
    // Lines at the current size.
    int get_line_count() const;

    // One child's worth across the lines, and every line along the other axis at the current size.
    Vector2 get_minimum_size() const override;
    void _notification(int what) override;

protected:
    void _sort_children() override;

private:
    struct Line {
        size_t first = 0, count = 0;
        double length = 0, thickness = 0;
        int expanders = 0;
    };
    std::vector<Line> _lines(const std::vector<Control*>& children, double room) const;

    bool _vertical = false;
    double _laid_out_thickness = 0;
};

class HFlowContainer : public FlowContainer {
    ENG_CLASS(HFlowContainer, FlowContainer)
public:
    HFlowContainer() : FlowContainer(false) {}
};

class VFlowContainer : public FlowContainer {
    ENG_CLASS(VFlowContainer, FlowContainer)
public:
    VFlowContainer() : FlowContainer(true) {}
};

} // namespace eng
