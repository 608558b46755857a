#pragma once

#include <string>

#include "engine/scene/await.hpp"
#include "engine/ui/panel_container.hpp"

namespace qv {

// A speech bubble over a node: it types its text out letter by letter, holds it long enough to
// read, fades and frees itself, telling `text_ended` once on the way out.
class QuickText : public eng::PanelContainer {
    ENG_CLASS(QuickText, eng::PanelContainer)
public:
    static constexpr const char* GROUP = "quick_text";

    std::string text; // already translated
    bool _hidding = false;

    static void bind_members(eng::ClassBinder<QuickText>& b);
    void _ready() override;
    void hide_text();
    // Seconds a text stays once typed: a second per eight characters, never under three.
    static double hold_time(const std::string& text);

private:
    eng::Task _type_out();
    eng::Task _fade_out();
};

} // namespace qv
