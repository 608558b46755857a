#pragma once

#include <string>

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Every achievement as a card in table order, the focused one's title and description, and how
// many are unlocked out of the total (the store's total while its client runs). The reward button
// lights up once all are unlocked and grants nothing.
class AchievementsScreen : public eng::Control {
    ENG_CLASS(AchievementsScreen, eng::Control)
public:
    static constexpr const char* CARD = "src/ui_elements/button_achievement_card";
    static constexpr const char* MAIN_MENU = "src/screens/main_menu";

    static void bind_members(eng::ClassBinder<AchievementsScreen>& b);

    void _ready() override;
    void _process(double delta) override;

    int get_unlocked_count() const { return _unlocked; }

    void _on_card_focused(const std::string& title, const std::string& description);
    void _on_BtnReturn_pressed();
    void _on_BtnReward_pressed() {}

private:
    eng::Task _focus_first();
    void _leave();

    int _unlocked = 0;
    bool _leaving = false;
};

} // namespace qv
