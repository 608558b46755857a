#pragma once

#include <string>

#include "engine/scene/node2d.hpp"

namespace qv {

// A wall under a seal that a room script breaks at the end of its events; once broken it is gone
// for the rest of the play-through. Signal open_animation_finished.
class SealedDoor : public eng::Node2D {
    ENG_CLASS(SealedDoor, eng::Node2D)
public:
    static constexpr const char* FLAG_PREFIX = "sealed_door_opened_";

    std::string ide_flag;
    int64_t frame_seal = 0;

    static void bind_members(eng::ClassBinder<SealedDoor>& b);
    void _ready() override;

    void open_door();
    void sfx_opening();

private:
    void _on_animation_finished(const eng::StringName& name);
};

} // namespace qv
