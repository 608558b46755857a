#pragma once

#include <string>

#include "engine/core/task.hpp"
#include "engine/ui/control.hpp"

namespace qv {

// Two rows of link buttons (HbxMain, HbxSocial), each named "Btn" and its link key; a press
// opens that link of the links table after the widget's TimerURL, so its sound is heard first.
class SocialButtons : public eng::Control {
    ENG_CLASS(SocialButtons, eng::Control)
public:
    bool auto_focus = false;
    std::string links_table; // empty: the game's table

    static void bind_members(eng::ClassBinder<SocialButtons>& b);

    void _ready() override;
    void open_link(const std::string& key);

private:
    eng::Task _open_after_timer(std::string key);
};

} // namespace qv
