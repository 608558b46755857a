/*
 * Lets the player build a spectrum from one number button per colour and compares it with the true
 * one of an element. A press reaches _on_num_changed, which stores the count in _picked and has
 * update_spectre_visible hand a copy to the Spectre child and redraw it. set_spectre fills the
 * buttons from code, and get_spectre reads the counts back from them.
 */
#include "src/ui_elements/spectrum_puzzle_line.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/script_registry.hpp"
#include "engine/ui/label.hpp"
#include "src/autoload/vars_global.hpp"
#include "src/ui_elements/spectre.hpp"
#include "src/ui_elements/spectrum_num_btn.hpp"

namespace qv {

namespace {

constexpr int EASIEST_DIFFICULTY = 0;

// Out-of-range counts become 0 instead of being clamped: MAX_NUM + 1 gives 0, not MAX_NUM. The
// range is tested on the 64-bit value, before it is narrowed to int.
int count_or_zero(const eng::Value& v) {
    if (v.type() != eng::ValueType::INT) return 0;
    const int64_t n = v.to_int();
    return n >= 0 && n <= SpectrumNumBtn::MAX_NUM ? int(n) : 0;
}

} // namespace

void SpectrumPuzzleLine::bind_members(eng::ClassBinder<SpectrumPuzzleLine>& b) {
    b.property("lbl_string", &SpectrumPuzzleLine::lbl_string);
    b.property("element", &SpectrumPuzzleLine::element);
    b.property("show_green_if_correct", &SpectrumPuzzleLine::show_green_if_correct);
    b.method("update_spectre_visible", &SpectrumPuzzleLine::update_spectre_visible);
    b.method("focus_btn", &SpectrumPuzzleLine::focus_btn);
}

Spectre* SpectrumPuzzleLine::_spectre() const { return get_node_as<Spectre>("Spectre"); }
SpectrumNumBtn* SpectrumPuzzleLine::_button(const std::string& colour) const {
    return get_node_as<SpectrumNumBtn>(eng::cat("Buttons/", colour));
}

void SpectrumPuzzleLine::_ready() {
    _picked = Spectre::empty_counts();
    if (auto* label = get_node_as<eng::Label>("Label")) label->set_text(lbl_string);
    if (Spectre* s = _spectre()) s->element = element;
    // Each button's colour code is bound to its connection and arrives after the emitted number,
    // so one handler serves all the colours.
    for (const std::string& c : Spectre::colour_codes())
        if (SpectrumNumBtn* button = _button(c))
            button->connect("num_changed", eng::callable_mp(this, &SpectrumPuzzleLine::_on_num_changed), eng::Array{c});
    update_spectre_visible();
}

// set_num emits nothing, so _picked is written here as well. The Spectre is not redrawn until
// update_spectre_visible is called.
void SpectrumPuzzleLine::set_spectre(const eng::Dictionary& counts) {
    for (const std::string& c : Spectre::colour_codes()) {
        const int n = count_or_zero(counts.get(c));
        _picked.set(c, int64_t(n));
        if (SpectrumNumBtn* button = _button(c)) button->set_num(n);
    }
}

eng::Dictionary SpectrumPuzzleLine::get_spectre() const {
    eng::Dictionary out = Spectre::empty_counts();
    for (const std::string& c : Spectre::colour_codes())
        if (SpectrumNumBtn* button = _button(c)) out.set(c, int64_t(button->num));
    return out;
}

eng::Dictionary SpectrumPuzzleLine::get_hash_spectre(const std::string& for_element) const {
    Spectre* s = _spectre();
    return s ? s->get_spectre_hashes(for_element) : Spectre::empty_counts();
}

eng::Dictionary SpectrumPuzzleLine::get_current_hash_spectre() const {
    Spectre* s = _spectre();
    return s ? s->get_current_spectre_hashes() : Spectre::empty_counts();
}

// Compares the hashes of both spectra colour by colour, not the picked counts themselves; one
// differing colour is enough to fail.
bool SpectrumPuzzleLine::is_correct() const {
    const eng::Dictionary shown = get_current_hash_spectre(), truth = get_hash_spectre();
    for (const std::string& c : Spectre::colour_codes())
        if (shown.get(c).to_int() != truth.get(c).to_int()) return false;
    return true;
}

void SpectrumPuzzleLine::update_spectre_visible() {
    if (Spectre* s = _spectre()) {
        // The Spectre gets its own copy, so later changes to _picked reach it only through this
        // method. It is updated before is_correct asks it for the current hashes.
        s->hash_colors = _picked.duplicate();
        s->update_spectre(false);
    }
    const VarsGlobal* vars = VarsGlobal::singleton();
    const bool easiest = vars && vars->game_data.get("difficulty_base").to_int() == EASIEST_DIFFICULTY;
    // The green marks need all three: the option set on this line, the easiest difficulty and a
    // correct spectrum. Without VarsGlobal they stay hidden.
    const bool green = show_green_if_correct && easiest && is_correct();
    for (const char* name : {"ClrRectGr", "ClrRectGr2"})
        if (auto* mark = get_node_as<eng::CanvasItem>(name)) mark->set_visible(green);
}

void SpectrumPuzzleLine::focus_btn() {
    if (SpectrumNumBtn* button = _button("RD")) button->grab_focus();
}

void SpectrumPuzzleLine::_on_num_changed(int numbercurrent, const std::string& colour) {
    _picked.set(colour, int64_t(numbercurrent));
    update_spectre_visible();
}

ENG_REGISTER_SCRIPT(SpectrumPuzzleLine, "src/ui_elements/spectrum_puzzle_line");

} // namespace qv
