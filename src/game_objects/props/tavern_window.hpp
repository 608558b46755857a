#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// A tavern window that burns during the prologue; the prologue's script breaks some of them,
// and an enemy may jump out of the broken one. Once the prologue is over they all show broken.
class TavernWindow : public eng::Node2D {
    ENG_CLASS(TavernWindow, eng::Node2D)
public:
    static constexpr int BROKEN_FRAME = 8;

    bool is_crushed = false;

    static void bind_members(eng::ClassBinder<TavernWindow>& b);
    void _ready() override;

    const std::string& get_spawn_enemy() const { return _spawn_enemy; }
    // One of "none", "ahuizote_knife", "ahuizote_molotov", "dzolok", "skeleton_warrior"; anything
    // else is refused with a debug line.
    void set_spawn_enemy(const std::string& enemy);
    // The enemy scene a name stands for; empty for "none" and unknown names.
    static std::string enemy_scene(const std::string& enemy);

    void crush();
    void set_crushed();

private:
    void _release_enemy();

    std::string _spawn_enemy = "none";
};

} // namespace qv
