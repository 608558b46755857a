#pragma once

#include <string>

#include "engine/ui/control.hpp"

namespace qv {

// The full-screen title of an area entered for the first time. It says `started` before it
// does anything, so whoever listens has paused the game already; its animation says `ended`.
class DramaticTitle : public eng::Control {
    ENG_CLASS(DramaticTitle, eng::Control)
public:
    static void bind_members(eng::ClassBinder<DramaticTitle>& b);
    void _ready() override;

    void show_title(const std::string& title);
    void play_hit_sfx();
    void vibration_hit();
    void emit_ended();
};

} // namespace qv
