#pragma once

#include "engine/ui/control.hpp"

namespace eng {
class ScrollContainer;
}

namespace qv {

// The credits, scrolled by holding up or down; a fresh press of down at the end leads on to the
// licences. ui_accept opens the links where the build has them.
class Credits : public eng::Control {
    ENG_CLASS(Credits, eng::Control)
public:
    static constexpr const char* MAIN_MENU = "src/screens/main_menu";
    static constexpr const char* LICENSES = "src/screens/licenses";
    static constexpr int SCROLL_STEP = 3; // px per physics step, so the speed holds at any frame rate

    static void bind_members(eng::ClassBinder<Credits>& b);

    // Scrolls SCROLL_STEP down while ui_down is held, else up while ui_up is; true if it did.
    static bool scroll_held(eng::ScrollContainer& scroll);
    // Whether the scroll has reached the end of its content.
    static bool at_end(const eng::ScrollContainer& scroll);

    void _ready() override;
    void _physics_process(double delta) override;

    bool links_on() const { return _links_on; }
    bool is_popup_open() const;

    void open_popup();
    void close_popup();

    void _on_CreditsScroll_focus_entered();
    void _on_CreditsScroll_focus_exited();
    void _on_BtnExit_pressed();
    void _on_BtnSeeSocialLinks_pressed();
    void _on_BtnClosePopup_pressed();
    void _on_BtnSeeLicenses_pressed();

private:
    void _change(const char* sound, const char* scene);
    void _show_panel(bool shown);

    bool _links_on = true;
    bool _leaving = false;
};

} // namespace qv
