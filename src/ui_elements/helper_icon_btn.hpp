#pragma once

#include <string>
#include <string_view>

#include "engine/core/value.hpp"
#include "engine/scene/node2d.hpp"
#include "engine/ui/font.hpp"

namespace eng {
class Label;
class Sprite;
} // namespace eng

namespace qv {

// A button prompt: the picture of whatever is bound to one action now (a key, a mouse button, a
// gamepad button in the player's icon scheme, or an on-screen button), refreshed when the
// bindings or the device change.
class HelperIconBtn : public eng::Node2D {
    ENG_CLASS(HelperIconBtn, eng::Node2D)
public:
    static constexpr int BLANK_KEY_FRAME = 99; // a key cap the label writes the key's name on

    std::string action = "ui_start";
    std::string show_specific_icon = "automatic"; // "automatic", "keyboard" or "gamepad"
    int show_custom_frame = -1;                   // a fixed frame when 0 or more
    std::string hide_method_touch = "no_hide";    // "no_hide", "visible" or "modulate"
    bool animated = false;

    static void bind_members(eng::ClassBinder<HelperIconBtn>& b);

    void _ready() override;

    void update_icon();
    // The frame both sprites show.
    int get_frame() const;

    // The frame of a key or mouse binding's text ("Enter", "M2"), or BLANK_KEY_FRAME.
    static int frame_for_key_text(std::string_view text);
    // The label's font size for a key name written on the blank key, by its length in code points.
    static int label_size_for(std::string_view text);
    // The on-screen gamepad's picture of an action, or BLANK_KEY_FRAME.
    static int touch_frame(std::string_view action);

    void _on_Config_value_changed(const std::string& section, const std::string& key, const eng::Value& value);
    void _on_Gamepad_gamepad_connection_changed(bool device_connected);

private:
    std::string _mode() const;
    int _gamepad_frame() const;
    void _show_frame(int frame);
    void _write_label(const std::string& text);
    void _apply_touch_hiding();

    eng::Ref<eng::Font> _font; // the label's own copy
};

} // namespace qv
