#pragma once

#include <string>

#include "engine/core/color.hpp"
#include "engine/scene/await.hpp"
#include "engine/scene/node2d.hpp"

namespace eng {
class AnimationPlayer;
class Timer;
} // namespace eng

namespace qv {

// The door of a building. Walking into it opens it and walks her in, naming the node of the other
// room where she comes out; what stands behind the door in the room changes the room. When she
// stands in it as the room starts, it walks her out instead. Signal closed: she has come out of
// this door into the room.
class DoorInterior : public eng::Node2D {
    ENG_CLASS(DoorInterior, eng::Node2D)
public:
    // Time left on `Timer` above which she counts as just arrived through this door.
    static constexpr double ARRIVAL_WINDOW = 0.5; // s

    bool active = true;
    int64_t scale_x = 1;
    std::string spawn_position_name;
    eng::Color color_inactive = eng::Color::html("ff0000");

    static void bind_members(eng::ClassBinder<DoorInterior>& b);
    void _ready() override;

    int64_t get_scale_x() const { return scale_x; }
    void set_scale_x(int64_t s);
    void refresh_modulate();

    // What the room script of a room reached through a building door does as it starts: a moment
    // later it puts the heroine at the scenario's node the door named and forgets the name.
    static eng::Task arrive_through_building_door(eng::Node* room);

private:
    eng::AnimationPlayer* _anim() const;
    void _on_area_entered(eng::Node* area);
    void _on_Timer2_timeout();
    eng::Task _come_out();
    eng::Task _go_in();

    bool _busy = false;
};

} // namespace qv
