#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The assist options: one option button per helping rule, a line that tells what the focused
// one does, a reset to the defaults and the way back to the options screen.
class DificultyOptions : public eng::Control {
    ENG_CLASS(DificultyOptions, eng::Control)
public:
    static void bind_members(eng::ClassBinder<DificultyOptions>& b);

    void _ready() override;
    void _process(double delta) override;

    // The translation key describing an option, "" for anything else.
    static std::string description_key(const std::string& option);
    void show_description(const std::string& option);
    // The four helping rules back to their defaults; the child form's money rule stays.
    void reset_defaults();
    void return_to_options();

    void _on_option_focused(const std::string& option) { show_description(option); }
    void _on_BtnResetDefault_pressed() { reset_defaults(); }
    void _on_BtnReturn_pressed() { return_to_options(); }
};

} // namespace qv
