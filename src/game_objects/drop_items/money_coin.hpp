#pragma once

#include <string>

#include "src/game_objects/drop_items/pickup.hpp"

namespace qv {

// Money: a coin, a stack or a bag, by the amount. Pops up when it appears.
class MoneyCoin : public Pickup {
    ENG_CLASS(MoneyCoin, Pickup)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/money_coin";

    std::string money = "5";

    static void bind_members(eng::ClassBinder<MoneyCoin>& b);
    // Whether a coin can hold this amount.
    static bool is_amount(const std::string& amount);

protected:
    const char* _flag_suffix() const override { return "_money_obtained"; }
    bool _ready_pickup() override;
    void _take() override;
};

} // namespace qv
