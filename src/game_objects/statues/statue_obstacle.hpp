#pragma once

#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace qv {

// A statue in the way, which crumbles for the one who carries (or hands over) the ornament gem.
class StatueObstacle : public eng::Node2D {
    ENG_CLASS(StatueObstacle, eng::Node2D)
public:
    static constexpr const char* FLAG = "statue_obstacle_destroyed";
    static constexpr const char* DIALOG = "statue-obstacle";

    static void bind_members(eng::ClassBinder<StatueObstacle>& b);
    void _ready() override;

    bool is_broken() const { return _broken; }
    void _rumble();

private:
    static bool _carries_gem();
    void _on_AreaDetectPlayer_area_entered(eng::Node* area);
    void _on_item_inventory_selected();
    void _on_item_picker_closed();
    eng::Task _ask_for_gem();
    void _break();

    bool _broken = false;
    bool _asking = false;
    bool _picker_open = false;
};

} // namespace qv
