/*
 * Works out how many cells of each colour an element lights, paints the cell children to match,
 * and can read the counts back from the painted cells. update_spectre(true) first refills
 * hash_colors from get_spectre_hashes, while update_spectre(false) draws what the caller put
 * there. Painting and reading back share colour_of and the same cell list, so an exact colour
 * comparison recognises a lit cell. An unknown element code yields counts of 0 rather than a
 * failure.
 */
#include "src/ui_elements/prism.hpp"

#include <algorithm>
#include <map>

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/classes/funcs_arrays.hpp"

namespace qv {

namespace {

const std::map<std::string, eng::Color>& palette() {
    static const std::map<std::string, eng::Color> colours = {
        {"RD", eng::Color::html("e30013")}, {"OR", eng::Color::html("ff8a00")}, {"YE", eng::Color::html("f6ff00")},
        {"GR", eng::Color::html("3aff17")}, {"CY", eng::Color::html("05ffff")}, {"PR", eng::Color::html("7f64ff")},
        {"BL", eng::Color::html("000000")},
    };
    return colours;
}

// Columns run left to right and BL marks a column that stays dark, so CU can light OR, YE and CY
// alone. A row needs six entries, because update_spectre matches cells to columns by position.
const std::map<std::string, std::vector<std::string>>& elements() {
    static const std::map<std::string, std::vector<std::string>> table = {
        {"FE", {"BL", "OR", "YE", "GR", "CY", "PR"}}, {"CU", {"BL", "OR", "YE", "BL", "CY", "BL"}},
        {"AG", {"BL", "BL", "BL", "GR", "BL", "PR"}}, {"SN", {"RD", "BL", "BL", "GR", "BL", "PR"}},
        {"AU", {"RD", "BL", "YE", "GR", "CY", "PR"}}, {"HG", {"BL", "BL", "YE", "GR", "BL", "PR"}},
        {"PB", {"RD", "OR", "YE", "GR", "CY", "PR"}},
    };
    return table;
}

} // namespace

const std::vector<std::string>& Prism::colour_codes() {
    static const std::vector<std::string> codes = {"RD", "OR", "YE", "GR", "CY", "PR"};
    return codes;
}

void Prism::bind_members(eng::ClassBinder<Prism>& b) {
    b.property("element", &Prism::element);
    b.property("custom_spectre", &Prism::custom_spectre);
    b.property("auto_start_see_spectre", &Prism::auto_start_see_spectre);
    b.property("hash_colors", &Prism::hash_colors);
    b.method("update_spectre", &Prism::update_spectre, {true});
}

// Returns a reference, so the empty result is a static too; a local vector would be gone by the
// time the caller reads it.
const std::vector<std::string>& Prism::columns_of(const std::string& code) {
    static const std::vector<std::string> none;
    auto it = elements().find(code);
    return it == elements().end() ? none : it->second;
}

eng::Color Prism::colour_of(const std::string& code) {
    auto it = palette().find(code);
    return it == palette().end() ? palette().at("BL") : it->second;
}

eng::Dictionary Prism::empty_counts() {
    eng::Dictionary d;
    for (const std::string& c : colour_codes()) d.set(c, int64_t(0));
    return d;
}

int Prism::hash_word_to_number(const std::string& word, const std::string& for_element, const std::string& colour) {
    const std::string text = word + for_element + colour;
    int64_t sum = 0;
    // next_code_point moves i forward itself, so the loop has no increment. With word "A", element
    // PB and colour RD the sum is 65 + 80 + 66 + 82 + 68 = 361, and 361 % 4 = 1, so one cell
    // lights.
    for (size_t i = 0; i < text.size();) sum += FuncsArrays::next_code_point(text, i);
    return int(sum % 4);
}

eng::Dictionary Prism::get_spectre_hashes(const std::string& for_element) const {
    const std::string code = for_element.empty() ? element : for_element;
    const std::vector<std::string>& columns = columns_of(code);
    if (columns.empty()) eng::log_debug(eng::cat("Prism '", get_name(), "': no element \"", code, "\"; its spectrum is dark"));
    const VarsGlobal* vars = VarsGlobal::singleton();
    const eng::Value name = vars ? vars->game_data.get("save_name") : eng::Value();
    // Without VarsGlobal or a text save_name the word is empty, and the counts then depend on
    // element and colour alone.
    const std::string save_name = name.is_string() ? name.to_string() : std::string();
    eng::Dictionary out = empty_counts();
    for (const std::string& c : colour_codes())
        if (std::find(columns.begin(), columns.end(), c) != columns.end())
            out.set(c, int64_t(hash_word_to_number(save_name, code, c)));
    return out;
}

std::vector<eng::CanvasItem*> Prism::_cells() const {
    std::vector<eng::CanvasItem*> cells;
    for (eng::Node* child : get_children())
        if (child->get_name().str().starts_with("ClrRect"))
            if (auto* item = dynamic_cast<eng::CanvasItem*>(child)) cells.push_back(item);
    return cells;
}

eng::Dictionary Prism::get_current_spectre_hashes() const {
    eng::Dictionary out = empty_counts();
    const std::vector<eng::CanvasItem*> cells = _cells();
    // BL is not among the colour codes, so dark cells go uncounted.
    for (const std::string& c : colour_codes()) {
        const eng::Color colour = colour_of(c);
        out.set(c, int64_t(std::count_if(cells.begin(), cells.end(),
                                         [&](const eng::CanvasItem* cell) { return cell->get_self_modulate() == colour; })));
    }
    return out;
}

void Prism::update_spectre(bool userealhash) {
    if (userealhash) hash_colors = get_spectre_hashes();
    const std::vector<std::string>& columns = columns_of(custom_spectre ? "PB" : element);
    std::vector<eng::Color> strip;
    // The strip is filled column by column, lit cells first: a count of 2 for RD gives RD, RD, BL.
    // Six columns make 18 colours, and cell i belongs to column i / 3.
    for (const std::string& column : columns) {
        const eng::Value count = hash_colors.get(column);
        // A BL column, or a colour whose count is missing or not a number, stays dark; a count of
        // 5 lights three cells.
        const int lit = column == "BL" || !count.is_num() ? 0 : std::clamp(int(count.to_int()), 0, CELLS_PER_COLUMN);
        for (int cell = 0; cell < CELLS_PER_COLUMN; ++cell) strip.push_back(colour_of(cell < lit ? column : "BL"));
    }
    const std::vector<eng::CanvasItem*> cells = _cells();
    // Cells past the end of the strip are blackened, which is also how an unknown element goes
    // dark.
    for (size_t i = 0; i < cells.size(); ++i) cells[i]->set_self_modulate(i < strip.size() ? strip[i] : colour_of("BL"));
}

void Prism::_ready() {
    if (auto_start_see_spectre) update_spectre(true);
}

ENG_REGISTER_SCRIPT(Prism, "src/ui_elements/prism");

} // namespace qv
