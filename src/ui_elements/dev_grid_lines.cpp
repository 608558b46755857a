/*
 * Draws a tile grid across its own area, and on entering the tree decides whether it is visible at
 * all, from the enabled property and the "debug" feature.
 */
#include "src/ui_elements/dev_grid_lines.hpp"

#include "engine/scene/script_registry.hpp"
#include "src/autoload/features.hpp"

namespace qv {

namespace {
constexpr double CELL = 16.0; // px, one tile
const eng::Color LINE = eng::Color::html("6c6672");
const eng::Color MAJOR = eng::Color::html("b8b2bc"); // every screen's quarter
constexpr int MAJOR_EVERY = 4;
} // namespace

void DevGridLines::bind_members(eng::ClassBinder<DevGridLines>& b) { b.property("enabled", &DevGridLines::enabled); }

void DevGridLines::_enter_tree() {
    const bool shown = enabled && Features::check("debug");
    set_visible(shown);
    if (!shown) return;
    eng::Color c = get_modulate();
    // Only the alpha is replaced, so a tint set on the node is kept.
    c.a = OPACITY;
    set_modulate(c);
}

void DevGridLines::_draw() {
    const eng::Vector2 size = get_size();
    // The far edge is included: a width of 64 gives lines at 0, 16, 32, 48 and 64, of which the
    // first and last have an index divisible by four and take the MAJOR colour.
    for (int i = 0; i * CELL <= size.x; ++i)
        draw_line({i * CELL, 0}, {i * CELL, size.y}, i % MAJOR_EVERY ? LINE : MAJOR);
    for (int j = 0; j * CELL <= size.y; ++j)
        draw_line({0, j * CELL}, {size.x, j * CELL}, j % MAJOR_EVERY ? LINE : MAJOR);
}

ENG_REGISTER_SCRIPT(DevGridLines, "src/ui_elements/dev_grid_lines");

} // namespace qv
