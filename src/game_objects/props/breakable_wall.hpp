#pragma once

#include <string>

#include "engine/physics/physics_body2d.hpp"
#include "engine/scene/await.hpp"

namespace qv {

// A wall that gives way after a number of blows. With an identifier it stays broken for good;
// without one it is back on the next visit. The office glasses make every such wall sparkle.
class BreakableWall : public eng::StaticBody2D {
    ENG_CLASS(BreakableWall, eng::StaticBody2D)
public:
    static constexpr const char* FLAG_PREFIX = "wall_destroyed_";
    static constexpr const char* BURST_SCENE = "src/game_objects/vfx/rock_particles";

    std::string identifier;

    static void bind_members(eng::ClassBinder<BreakableWall>& b);
    void _ready() override;

    int64_t get_max_hits() const { return _max_hits; }
    // Also the count of the hurt box, from now on.
    void set_max_hits(int64_t hits);
    // Whether the office glasses are worn in the top slot of the current set.
    static bool hint_worn();

private:
    eng::Task _follow_equipment();
    void _refresh_hint();
    void _on_HurtboxEnemySimple_defeated();

    int64_t _max_hits = 3;
};

} // namespace qv
