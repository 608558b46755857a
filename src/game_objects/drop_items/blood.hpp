#pragma once

#include "src/game_objects/drop_items/homing_pickup.hpp"

namespace qv {

// Blood for the heroine's blood gauge.
class Blood : public HomingPickup {
    ENG_CLASS(Blood, HomingPickup)
public:
    static constexpr const char* SCENE = "src/game_objects/drop_items/blood";

    static void bind_members(eng::ClassBinder<Blood>& b);

protected:
    Feel _feel() const override;
    void _absorb() override;
};

} // namespace qv
