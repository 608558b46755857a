#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/string_name.hpp"
#include "engine/core/value.hpp"

namespace eng {
class AnimationPlayer;
class CanvasItem;
class Node;
class Node2D;
class Object;
} // namespace eng

namespace qv {

class HitboxPlayer;

// What the heroine's spells, whip tips and thrown weapons all do the same way: their sounds,
// ending with an animation, a timer or the edge of the screen, facing a side, and finding their
// hit boxes. The objects themselves are bodies of every kind, so this is a toolbox, not a base.
class PlayerAttack {
public:
    static void sfx(std::initializer_list<std::string_view> names);
    static void sfx(const eng::Array& names);
    static void stop_sfx(std::string_view name);

    // Plays `anim` (backwards when asked) at `speed` and frees `owner` when it ends. An unknown
    // name is a content fault: logged, and the owner goes at once rather than linger.
    static bool play_then_free(eng::Node* owner, eng::AnimationPlayer* player, const eng::StringName& anim,
                               double speed = 1.0, bool backwards = false);
    // Frees `owner` at the end of the frame in which `emitter` sends `signal` (a timer's timeout,
    // a notifier's screen_exited). A missing emitter is logged.
    static void free_on(eng::Node* owner, eng::Object* emitter, const char* signal);

    // Mirrors an item to face `dir` (1 right, -1 left), keeping its size.
    static void face(eng::Node2D* item, int64_t dir);
    // The named child as a hit box of the heroine's; a missing one is logged.
    static HitboxPlayer* hitbox(const eng::Node* owner, std::string_view path);
    // The named child as an animation player; a missing one is logged.
    static eng::AnimationPlayer* anim(const eng::Node* owner, std::string_view path = "AnimationPlayer");
};

} // namespace qv
