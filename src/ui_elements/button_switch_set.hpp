#pragma once

#include <cstdint>
#include <string>

#include "engine/core/value.hpp"
#include "engine/ui/texture_button.hpp"

namespace qv {

// The letter of the current equipment set, lit in the set's colour; pressing it moves to the
// next set. Signal set_changed(current_set), which the listener answers by refreshing the light.
class ButtonSwitchSet : public eng::TextureButton {
    ENG_CLASS(ButtonSwitchSet, eng::TextureButton)
public:
    int64_t current_set = 0;
    eng::Array sets{"A", "B", "C", "D"};

    static void bind_members(eng::ClassBinder<ButtonSwitchSet>& b);

    void _enter_tree() override;
    void _ready() override;

    void refresh_letter();
    // The press step: one set along in `dir` ("next" or "prev"), wrapping.
    void switch_set(const std::string& dir = "next", bool emit_sign = true);
    // The letter of a set, "" for an index the list does not hold.
    std::string letter_of(int64_t set) const;
    // The light's colour for a letter; white for any other text.
    static eng::Color light_of(const std::string& letter);

    void _on_pressed() { switch_set(); }

private:
    void _show_letter();
};

} // namespace qv
