#pragma once

#include <string>

#include "engine/core/value.hpp"
#include "engine/ui/control.hpp"

namespace eng {
class AnimationPlayer;
}

namespace qv {

class ButtonListVerticalScroll;

// The ring of entries after the title: play (through the save slots), the collection screens,
// the options, the credits, the store and web links, and quitting, as the build allows.
class MainMenu : public eng::Control {
    ENG_CLASS(MainMenu, eng::Control)
public:
    static constexpr const char* SAVE_SLOTS = "src/screens/manage_savegame";
    static constexpr const char* GALLERY = "src/screens/gallery";
    static constexpr const char* ACHIEVEMENTS = "src/screens/achievements";
    static constexpr const char* OPTIONS = "src/screens/options";
    static constexpr const char* CREDITS = "src/screens/credits";
    static constexpr const char* INTRO = "intro";
    static constexpr double INTRO_SKIP_TO = 5.0; // s

    std::string links_table; // empty: the game's table

    static void bind_members(eng::ClassBinder<MainMenu>& b);

    void _ready() override;
    void _process(double delta) override;

    // Acts on an entry id as the menu does on ui_accept (after the "ui_success" sound).
    void open_entry(const std::string& id);
    bool is_signed_in() const { return _signed_in; }

    void _on_sign_in_result(bool signed_in);
    void _on_player_loaded(int64_t error, const eng::Dictionary& player);
    void _on_BtnLoginPlaygamesAndroid_pressed();

private:
    void _change(const char* scene);
    void _open_prequel();
    void _open_website();
    std::string _table() const;

    ButtonListVerticalScroll* _list = nullptr;
    eng::AnimationPlayer* _intro = nullptr;
    bool _signed_in = false;
    bool _leaving = false;
};

} // namespace qv
