#pragma once

#include <string>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// An element's emission spectrum: six colour columns of three cells, each colour lit in as many
// cells as its count (0-3). The true counts come from the play-through's save name, so every
// play-through has its own; the puzzle lines draw counts the player set instead.
//
// Its cells are its children whose names begin with "ClrRect", in child order, three a column.
class Prism : public eng::Control {
    ENG_CLASS(Prism, eng::Control)
public:
    static constexpr int CELLS_PER_COLUMN = 3;
    // The six colour codes, in the order counts are kept; "BL" is an unlit cell.
    static const std::vector<std::string>& colour_codes();

    std::string element = "PB";
    bool custom_spectre = false; // draw lead's columns, all six colours, whatever the element
    bool auto_start_see_spectre = false;
    eng::Dictionary hash_colors; // the counts it draws

    static void bind_members(eng::ClassBinder<Prism>& b);
    void _ready() override;

    // The sum of the code points of word + element + colour, modulo 4.
    static int hash_word_to_number(const std::string& word, const std::string& element, const std::string& colour);
    // The true counts of `element` ("" for its own) for the current save name: 0 for a colour
    // that is not among the element's columns.
    eng::Dictionary get_spectre_hashes(const std::string& for_element = "") const;
    // What it shows now: per colour, the cells of exactly that colour.
    eng::Dictionary get_current_spectre_hashes() const;
    void update_spectre(bool userealhash = true);

    // The element's six columns, left to right; empty for an unknown code.
    static const std::vector<std::string>& columns_of(const std::string& element);
    static bool is_element(const std::string& code) { return !columns_of(code).empty(); }
    // The colour a cell of `code` shows ("BL" black); black for an unknown code.
    static eng::Color colour_of(const std::string& code);
    // Counts 0-3 for every colour code, all 0.
    static eng::Dictionary empty_counts();

private:
    std::vector<eng::CanvasItem*> _cells() const;
};

} // namespace qv
