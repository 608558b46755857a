#pragma once

#include <string>

#include "engine/core/color.hpp"
#include "engine/physics/area2d.hpp"

namespace qv {

// A note of the marimba's song, falling down its lane. While it is inside the catch zone
// (`can_press`) its direction's action catches it, once; the marimba counts it then, and counts a
// miss when it leaves the zone uncaught.
class MarimbaBtnNote : public eng::Area2D {
    ENG_CLASS(MarimbaBtnNote, eng::Area2D)
public:
    std::string dir = "left"; // "left", "down", "up" or "right"
    double speed = 80.0;      // px/s
    bool can_press = false;
    bool was_pressed = false;
    // The marker's colour per direction, and once missed.
    eng::Color colour_left, colour_down, colour_up, colour_right, colour_missed;

    static void bind_members(eng::ClassBinder<MarimbaBtnNote>& b);

    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double delta) override;

    void press_note();
    // Left the catch zone uncaught: it shows so and says so.
    void miss();
    eng::Color get_colour() const;

private:
    void _set_colour(const eng::Color& c);
};

} // namespace qv
