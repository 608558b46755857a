#pragma once

#include "engine/core/color.hpp"
#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class Sprite;
class Timer;
} // namespace eng

namespace qv {

// After-images: while running, every period it leaves a fading copy of a sprite's current frame
// in the room, so the copies stay where they were made and outlive their owner.
class GhostTrail : public eng::Node {
    ENG_CLASS(GhostTrail, eng::Node)
public:
    static constexpr const char* GHOST_SCENE = "src/game_objects/ghost_trail_sprite";

    eng::NodePath parent_sprite_path; // scenes name the owner's sprite; the ghosts copy sprite_path
    eng::NodePath sprite_path;
    eng::Color modulate_ghost = eng::Color::html("4f9cf6");
    bool scale_from_parent = true;
    bool use_custom_z_index = false;
    int64_t z_index = 0;
    bool enabled = true;

    static void bind_members(eng::ClassBinder<GhostTrail>& b);
    void _ready() override;

    // duration 0 runs until stop_trail; the first ghost comes one period after the call.
    void start_trail(double duration = 0.0, double in_between = 0.2);
    void stop_trail();
    bool is_running() const;

private:
    eng::Timer* _timer(const char* name) const;
    void _make_ghost();
    void _on_TimeTrail_timeout() { stop_trail(); }
    void _on_TimeBetweenGhosts_timeout() { _make_ghost(); }

    eng::ObjectRef<eng::Sprite> _sprite;
    eng::Ref<eng::PackedScene> _ghost_scene;
};

} // namespace qv
