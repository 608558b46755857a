#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// A lever that lowers a mechanical stair once per play-through: pulled, it keeps the saved flag
// "stair" + `ide`, and the stair comes down already open on every later visit.
class StairMechanical : public eng::Node2D {
    ENG_CLASS(StairMechanical, eng::Node2D)
public:
    static constexpr const char* FLAG_PREFIX = "stair";
    std::string ide;

    static void bind_members(eng::ClassBinder<StairMechanical>& b);
    void _ready() override;

    // Called by the "open" and "opened" animations.
    void snd();

private:
    void _free_node(const char* path);
    void _drop_outlines();
    void _play(const char* anim);
    void _on_interact_requested();
};

} // namespace qv
