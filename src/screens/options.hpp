#pragma once

#include <string>

#include "engine/core/object_id.hpp"
#include "engine/core/task.hpp"
#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class TabContainer;
}

namespace qv {

// The settings screen: five pages of controls in tabs, each control writing its setting at once.
// ui_focus_prev / ui_focus_next cycle the pages, ui_cancel goes back to the main menu. While a
// remap button listens the tabs and the way out are frozen, and two pairs of bindings that must
// differ (accept and cancel, next and previous tab) keep the player from leaving.
class Options : public eng::Control {
    ENG_CLASS(Options, eng::Control)
public:
    static constexpr int GAMEPAD_TAB = 3;
    static constexpr int KEYBOARD_TAB = 4;

    static void bind_members(eng::ClassBinder<Options>& b);

    void _ready() override;
    void _process(double delta) override;

    eng::TabContainer* get_tabs() const;
    bool can_change_tabs() const { return _can_change_tabs; }
    // What takes the focus when a page opens: its first shown control; the second child of a
    // row, the first of a grid.
    eng::Control* get_focus_target(int tab) const;
    // True (with the sound and the notice) when accept and cancel, or next and previous tab,
    // share a binding of one device.
    bool _ui_btns_have_conflict();

    void _on_TabContainer_tab_changed(int64_t tab);
    void _on_volume_changed(double value, const std::string& key);
    void _on_remap_started(eng::ObjectID button);
    void _on_remap_ended(eng::ObjectID button);
    void _on_BtnLang_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                   const std::string& section, const std::string& key);
    void _on_BtnVisualMode_value_changed(const std::string& btn_name, bool is_bool, const eng::Value& value,
                                         const std::string& section, const std::string& key);
    void _on_Gamepad_gamepad_connection_changed(bool device_connected);
    void _on_BtnMainMenu_pressed();
    void _on_BtnCustomIconsBtns_pressed();
    void _on_BtnGmpdMapping_pressed();
    void _on_BtnEditTouchButtons_pressed();
    void _on_BtnDifficultyOptions_pressed();
    void _on_BtnChangeScheme_pressed();
    void _on_BtnResetGamepadConf_pressed();
    void _on_BtnResetKeyboardConf_pressed();
    void _on_LblLangNotice_pressed();
    void _on_BtnOpenTranslationPage_pressed();
    void _on_BtnClosePopup_pressed();
    void _on_PopupAboutFanmadeTranslation_popup_hide();

    std::string links_table; // empty: the game's table

private:
    // Leaves for `path` after the sound, unless `checked` and a conflict stands.
    void _leave(const char* path, const char* sound, bool checked = true);
    void _focus_page(int tab);
    void _offer_loaded_languages();
    void _apply_platform_rules();
    void _apply_language_notice(const std::string& lang);
    void _apply_gamepad_tab_rule();
    void _show_resolution_for(const std::string& visual_mode);
    void _setup_sliders();
    void _connect_remap_buttons();
    eng::Task _scroll_into_view(eng::ObjectID control);
    eng::Task _release_after_remap();

    bool _can_change_tabs = true;
};

} // namespace qv
