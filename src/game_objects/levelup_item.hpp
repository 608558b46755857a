#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// A lasting raise of one statistic, placed by hand with an identity of its own so it is met once
// per play-through. Once taken it stays in the room unseen until she leaves.
class LevelupItem : public eng::Node2D {
    ENG_CLASS(LevelupItem, eng::Node2D)
public:
    static constexpr const char* SCENE = "src/game_objects/levelup_item";
    enum Type { ATK = 0, DEF = 1, INT = 2, HP = 3, MP = 4, POTION = 5, SP = 6, TYPE_COUNT = 7 };

    std::string ide;
    int64_t type = ATK;
    int64_t amount = 1;

    static void bind_members(eng::ClassBinder<LevelupItem>& b);
    void _ready() override;

    int64_t get_type() const { return type; }
    // Also the frame of the sprite and the colour of its glow.
    void set_type(int64_t t);
    bool is_taken() const { return _taken; }

private:
    void _apply_look();
    void _on_AreaDetectPlayer_area_entered(eng::Node* area);
    // Raises the statistic; the text the banner shows for it.
    std::string _raise();

    bool _taken = false;
};

} // namespace qv
