#pragma once

#include <functional>

#include "engine/core/vector2.hpp"

union SDL_Event;

namespace eng::sdl_input {

// SDL's input events turned into ours, through Input (keys, text, mouse, wheel, touch) and
// Input::joypads() (raw joysticks, hot-plug). Joysticks are opened as plain joysticks; SDL's
// game-controller database only supplies each device's built-in mapping line, which our own
// mapping table then applies.

// Starts SDL's joystick and game-controller subsystems (the video one belongs to the window)
// and installs the rumble and pointer back end in Input. False (logged) when SDL refuses;
// keyboard and mouse still work then.
bool init();
// Closes the joysticks, takes the back end out of Input and stops the subsystems init started.
void shutdown();

// Feed every SDL event of the frame here, in order. True when it was an input event.
bool handle_event(const SDL_Event& event);
// After the frame's events: a key press still waiting for the text it types goes out, and
// rumbles meant to last until stopped are renewed (SDL caps one request at about a minute).
void flush();

// Window coordinates to view pixels for pointer and touch events (the window knows where it
// draws the frame). Identity until set; an empty function restores that.
void set_pointer_transform(std::function<Vector2(Vector2)> window_to_view);

} // namespace eng::sdl_input
