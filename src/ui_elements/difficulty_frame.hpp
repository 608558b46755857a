#pragma once

#include <cstdint>

#include "engine/ui/control.hpp"

namespace qv {

// One picture of the difficulty carousel: its background, the heroine as that difficulty shows
// her and its border, chosen by `diff` (0 easiest .. 2).
class DifficultyFrame : public eng::Control {
    ENG_CLASS(DifficultyFrame, eng::Control)
public:
    struct Look {
        int background;   // frame of BG
        const char* character; // the one of Char1 .. Char3 shown
        int border;       // frame of Frame
    };
    static const Look& look_for(int64_t diff);

    static void bind_members(eng::ClassBinder<DifficultyFrame>& b);

    void _ready() override;
    int64_t get_diff() const { return _diff; }
    void set_diff(int64_t diff);

private:
    void _apply();
    int64_t _diff = 0;
};

} // namespace qv
