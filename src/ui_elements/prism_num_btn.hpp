#pragma once

#include "engine/ui/button.hpp"

namespace qv {

// A count from 0 to 3 that each press raises, wrapping back to 0.
class PrismNumBtn : public eng::Button {
    ENG_CLASS(PrismNumBtn, eng::Button)
public:
    static constexpr int MAX_NUM = 3;
    int num = 0;

    static void bind_members(eng::ClassBinder<PrismNumBtn>& b);
    void _ready() override;

    void update_info();
    // Sets the count (kept within 0-3) without a signal.
    void set_num(int value);
    void _on_pressed();
};

} // namespace qv
