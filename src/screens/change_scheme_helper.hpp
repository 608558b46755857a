#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Where the player picks which console family's button faces the prompts show. The pad picture
// previews the scheme on the scheme button; only saving writes it, so leaving keeps the old one.
class ChangeSchemeHelper : public eng::Control {
    ENG_CLASS(ChangeSchemeHelper, eng::Control)
public:
    static void bind_members(eng::ClassBinder<ChangeSchemeHelper>& b);

    void _ready() override;

    // Puts a scheme (a value of the scheme button) on the pad picture; any other value shows
    // the stored one.
    void show_scheme(const std::string& choice);
    // The frame the picture shows for a controller button, -1 without its sprite.
    int get_shown_frame(const std::string& button) const;
    void save_scheme();
    void return_to_options();

    void _on_BtnScheme_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                     const std::string& section, const std::string& key);
    void _on_BtnSave_pressed() { save_scheme(); }
    void _on_BtnReturn_pressed() { return_to_options(); }
};

} // namespace qv
