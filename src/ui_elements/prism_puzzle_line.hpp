#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace qv {

class Prism;
class PrismNumBtn;

// One element of the spectrum puzzle: its label, the spectrum the player's counts make, and a
// count button per colour. With `show_green_if_correct`, on the easiest difficulty two green
// marks show while the line matches the element's true spectrum.
class PrismPuzzleLine : public eng::Control {
    ENG_CLASS(PrismPuzzleLine, eng::Control)
public:
    std::string lbl_string = "99";
    std::string element = "PB";
    bool show_green_if_correct = false;

    static void bind_members(eng::ClassBinder<PrismPuzzleLine>& b);
    void _ready() override;

    // Counts by colour code into the buttons and the line; a colour missing or not a count 0-3
    // counts 0.
    void set_spectre(const eng::Dictionary& counts);
    // The buttons' counts, RD to PR.
    eng::Dictionary get_spectre() const;
    void update_spectre_visible();
    eng::Dictionary get_hash_spectre(const std::string& for_element = "") const;
    eng::Dictionary get_current_hash_spectre() const;
    bool is_correct() const;
    void focus_btn();

    void _on_num_changed(int numbercurrent, const std::string& colour);

private:
    Prism* _spectre() const;
    PrismNumBtn* _button(const std::string& colour) const;

    eng::Dictionary _picked;
};

} // namespace qv
