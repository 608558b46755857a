/*
 * Links six count buttons to one Prism and judges the result. A press arrives in _on_num_changed,
 * which records the count in _picked and calls update_spectre_visible; that paints the Prism from
 * _picked and then decides on the green marks. Counts put in from outside go through set_spectre,
 * which updates buttons and _picked together so that the two agree.
 */
#include "src/ui_elements/prism_puzzle_line.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui_elements/prism.hpp"
#include "src/ui_elements/prism_num_btn.hpp"

namespace qv {

namespace {

constexpr int EASIEST_DIFFICULTY = 0;

// Counts out of range are dropped, not clamped: 4 becomes 0, and so does a float or a string.
int count_or_zero(const eng::Value& v) {
    if (v.type() != eng::ValueType::INT) return 0;
    const int64_t n = v.to_int();
    return n >= 0 && n <= PrismNumBtn::MAX_NUM ? int(n) : 0;
}

} // namespace

void PrismPuzzleLine::bind_members(eng::ClassBinder<PrismPuzzleLine>& b) {
    b.property("lbl_string", &PrismPuzzleLine::lbl_string);
    b.property("element", &PrismPuzzleLine::element);
    b.property("show_green_if_correct", &PrismPuzzleLine::show_green_if_correct);
    b.method("update_spectre_visible", &PrismPuzzleLine::update_spectre_visible);
    b.method("focus_btn", &PrismPuzzleLine::focus_btn);
}

Prism* PrismPuzzleLine::_spectre() const { return get_node_as<Prism>("Prism"); }
PrismNumBtn* PrismPuzzleLine::_button(const std::string& colour) const {
    return get_node_as<PrismNumBtn>(eng::cat("Buttons/", colour));
}

// element and lbl_string are copied into the children here, so they must be set before this runs.
// _picked is reset here, so set_spectre must come after it.
void PrismPuzzleLine::_ready() {
    _picked = Prism::empty_counts();
    if (auto* label = get_node_as<eng::Label>("Label")) label->set_text(lbl_string);
    if (Prism* s = _spectre()) s->element = element;
    // The colour is bound to the connection, so _on_num_changed gets the new count first and then
    // the code of the button that sent it.
    for (const std::string& c : Prism::colour_codes())
        if (PrismNumBtn* button = _button(c))
            button->connect("num_changed", eng::callable_mp(this, &PrismPuzzleLine::_on_num_changed), eng::Array{c});
    update_spectre_visible();
}

// set_num emits nothing, so the line is not redrawn here; the caller follows up with
// update_spectre_visible.
void PrismPuzzleLine::set_spectre(const eng::Dictionary& counts) {
    for (const std::string& c : Prism::colour_codes()) {
        const int n = count_or_zero(counts.get(c));
        _picked.set(c, int64_t(n));
        if (PrismNumBtn* button = _button(c)) button->set_num(n);
    }
}

eng::Dictionary PrismPuzzleLine::get_spectre() const {
    eng::Dictionary out = Prism::empty_counts();
    for (const std::string& c : Prism::colour_codes())
        if (PrismNumBtn* button = _button(c)) out.set(c, int64_t(button->num));
    return out;
}

eng::Dictionary PrismPuzzleLine::get_hash_spectre(const std::string& for_element) const {
    Prism* s = _spectre();
    return s ? s->get_spectre_hashes(for_element) : Prism::empty_counts();
}

eng::Dictionary PrismPuzzleLine::get_current_hash_spectre() const {
    Prism* s = _spectre();
    return s ? s->get_current_spectre_hashes() : Prism::empty_counts();
}

// Compares the colours painted in the cells, not the buttons, so a new count matters once
// update_spectre_visible has drawn it.
bool PrismPuzzleLine::is_correct() const {
    const eng::Dictionary shown = get_current_hash_spectre(), truth = get_hash_spectre();
    for (const std::string& c : Prism::colour_codes())
        if (shown.get(c).to_int() != truth.get(c).to_int()) return false;
    return true;
}

void PrismPuzzleLine::update_spectre_visible() {
    if (Prism* s = _spectre()) {
        // The Prism gets its own copy of the counts, and false keeps update_spectre from replacing
        // them with the true ones.
        s->hash_colors = _picked.duplicate();
        s->update_spectre(false);
    }
    const VarsGlobal* vars = VarsGlobal::singleton();
    const bool easiest = vars && vars->game_data.get("difficulty_base").to_int() == EASIEST_DIFFICULTY;
    // is_correct reads the painted cells, so this has to follow the drawing above.
    const bool green = show_green_if_correct && easiest && is_correct();
    for (const char* name : {"ClrRectGr", "ClrRectGr2"})
        if (auto* mark = get_node_as<eng::CanvasItem>(name)) mark->set_visible(green);
}

void PrismPuzzleLine::focus_btn() {
    if (PrismNumBtn* button = _button("RD")) button->grab_focus();
}

void PrismPuzzleLine::_on_num_changed(int numbercurrent, const std::string& colour) {
    _picked.set(colour, int64_t(numbercurrent));
    update_spectre_visible();
}

ENG_REGISTER_SCRIPT(PrismPuzzleLine, "src/ui_elements/prism_puzzle_line");

} // namespace qv
