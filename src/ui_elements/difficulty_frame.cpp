/*
 * Turns a difficulty number into a background, a character and a border. set_diff stores the
 * number and, once the node is in the tree, _apply copies the matching row of LOOKS to the
 * children; before that the value waits for _ready.
 */
#include "src/ui_elements/difficulty_frame.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/scene/sprite.hpp"

namespace qv {

namespace {

// The row number is the difficulty, so the order matters.
constexpr DifficultyFrame::Look LOOKS[] = {
    {4, "Char1", 0},
    {5, "Char2", 1},
    {6, "Char3", 2},
};

} // namespace

// Clamped because callers may pass any number: -1 takes the first row and 7 the last.
const DifficultyFrame::Look& DifficultyFrame::look_for(int64_t diff) { return LOOKS[std::clamp<int64_t>(diff, 0, 2)]; }

void DifficultyFrame::bind_members(eng::ClassBinder<DifficultyFrame>& b) {
    b.property("diff", &DifficultyFrame::get_diff, &DifficultyFrame::set_diff);
}

void DifficultyFrame::_ready() { _apply(); }

void DifficultyFrame::set_diff(int64_t diff) {
    if (diff < 0 || diff > 2) eng::log_error(eng::cat("difficulty picture: no difficulty ", diff, "; showing the nearest"));
    _diff = std::clamp<int64_t>(diff, 0, 2);
    if (is_inside_tree()) _apply();
}

void DifficultyFrame::_apply() {
    const Look& look = look_for(_diff);
    if (auto* bg = get_node_as<eng::Sprite>("BG")) bg->set_frame(look.background);
    if (auto* border = get_node_as<eng::Sprite>("Frame")) border->set_frame(look.border);
    // The string_view makes this compare the text; two plain pointers would compare addresses.
    for (const char* who : {"Char1", "Char2", "Char3"})
        if (auto* c = get_node_as<eng::CanvasItem>(who)) c->set_visible(std::string_view(who) == look.character);
}

ENG_REGISTER_SCRIPT(DifficultyFrame, "src/ui_elements/difficulty_frame");

} // namespace qv
