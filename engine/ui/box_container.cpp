/*
 * Lays out children in a row or a column, with `_vertical` choosing the axis. `get_minimum_size`
 * adds up the children's minimums along the axis and takes the largest across it. `_sort_children`
 * starts from the same minimums, shares the spare length among expanding children by stretch
 * ratio, then places them one after another. Both use the same child list and separation, so the
 * reported minimum matches the layout.
 */
#include "engine/ui/box_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"

namespace eng {

ENG_REGISTER_CLASS(BoxContainer);
ENG_REGISTER_CLASS(HBoxContainer);
ENG_REGISTER_CLASS(VBoxContainer);

void BoxContainer::bind_members(ClassBinder<BoxContainer>& b) {
    b.property("alignment", &BoxContainer::get_alignment, &BoxContainer::set_alignment);
    b.method("add_spacer", &BoxContainer::add_spacer);
}

void BoxContainer::set_alignment(AlignMode align) {
    if (align < ALIGN_BEGIN || align > ALIGN_END)
        return log_error(cat(get_class_name(), " '", get_name(), "': unknown alignment ", int(align)));
    _align = align;
    queue_sort();
}

Control* BoxContainer::add_spacer(bool begin) {
    auto* spacer = new Control();
    spacer->set_mouse_filter(MOUSE_FILTER_PASS);
    // Expanding along the axis makes the spacer take up spare length, and the alignment then has
    // no effect.
    if (_vertical) spacer->set_v_size_flags(SIZE_EXPAND_FILL);
    else spacer->set_h_size_flags(SIZE_EXPAND_FILL);
    add_child(spacer);
    if (begin) move_child(spacer, 0);
    return spacer;
}

Vector2 BoxContainer::get_minimum_size() const {
    double sep = get_constant("separation");
    Vector2 m;
    bool first = true;
    for (Control* c : _sortable_children()) {
        Vector2 s = c->get_combined_minimum_size();
        if (_vertical) {
            // Separation goes between children only: three of length 20 with a separation of 4
            // need 68.
            m.y += s.y + (first ? 0 : sep);
            m.x = std::max(m.x, s.x);
        } else {
            m.x += s.x + (first ? 0 : sep);
            m.y = std::max(m.y, s.y);
        }
        first = false;
    }
    return m;
}

void BoxContainer::_sort_children() {
    std::vector<Control*> children = _sortable_children();
    if (children.empty()) return;
    double sep = get_constant("separation");
    Vector2 size = get_size();
    double length = _vertical ? size.y : size.x;
    struct Slot {
        Control* control;
        double min;
        double final_size;
        bool stretch;
    };
    std::vector<Slot> slots;
    double total_min = 0, ratio_total = 0, avail = 0;
    for (Control* c : children) {
        Vector2 m = c->get_combined_minimum_size();
        double min = _vertical ? m.y : m.x;
        bool stretch = ((_vertical ? c->get_v_size_flags() : c->get_h_size_flags()) & SIZE_EXPAND) != 0;
        slots.push_back({c, min, min, stretch});
        total_min += min;
        if (stretch) {
            avail += min;
            ratio_total += c->get_stretch_ratio();
        }
    }
    // Clamped at zero: when the minimums do not fit, children keep them and run past the end.
    double spare = std::max(0.0, length - sep * double(children.size() - 1) - total_min);
    avail += spare; // what the expanding children share, their own minimums included

    // Noted before the loop, which can bring `ratio_total` down to 0.
    bool stretched = ratio_total > 0;
    // Starts over whenever a child is fixed at its minimum, since shares already given used the
    // old totals. With length 100, no separation, equal ratios and minimums 70 and 10, both shares
    // are 50; the first child is fixed at 70 and the next pass gives the second 30. Each restart
    // takes one child out, so the loop ends.
    while (ratio_total > 0) {
        bool fits = true;
        for (Slot& s : slots) {
            if (!s.stretch) continue;
            double share = std::floor(avail * s.control->get_stretch_ratio() / ratio_total);
            if (share < s.min) {
                // Too small a share: keep the minimum, and share the rest among the others.
                s.stretch = false;
                ratio_total -= s.control->get_stretch_ratio();
                avail -= s.min;
                s.final_size = s.min;
                fits = false;
                break;
            }
            s.final_size = share;
        }
        if (fits) break;
    }

    double at = 0;
    if (!stretched) {
        if (_align == ALIGN_CENTER) at = std::floor(spare / 2);
        else if (_align == ALIGN_END) at = spare;
    }
    int last_stretch = -1;
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].stretch) last_stretch = int(i);
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i > 0) at += sep;
        double from = at, to = at + slots[i].final_size;
        // Rounding leftovers go to the last child that stretches, so the row ends on the edge.
        if (int(i) == last_stretch) {
            double rest = 0;
            for (size_t j = i + 1; j < slots.size(); ++j) rest += sep + slots[j].final_size;
            // Three equal children in 100 without separation get 33 each, and the last is widened
            // to 34. `rest` leaves room for fixed children after it, and the max keeps it from
            // shrinking when the content is too long.
            to = std::max(to, length - rest);
        }
        Rect2 r = _vertical ? Rect2(0, from, size.x, to - from) : Rect2(from, 0, to - from, size.y);
        fit_child_in_rect(slots[i].control, r);
        at = to;
    }
}

} // namespace eng
