#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/callable.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {
class Node;
class Node2D;
class Timer;
} // namespace eng

namespace qv {
class EnemyBase;
}

namespace qv::kit {

// The chain of floor shockwaves a brute's blow sends along the ground: up to `max_waves` waves,
// `spacing` apart from `first_offset` in front of it, one per tick of its spawn timer, each added
// to the room at once. A wave that finds no ground reports `stoped`, and the next tick ends the
// chain, so it stops at the first gap or floor edge; waves already out make their own test.
class ShockwaveChain {
public:
    static constexpr const char* WAVE_SCENE = "src/game_objects/enemies_weapons/golum_floor_atk";
    static constexpr double SPACING = 32.0; // px between waves
    static constexpr int64_t MAX_WAVES = 6;

    explicit ShockwaveChain(double first_offset_px) : _first_offset(first_offset_px) {}

    // `reset` starts a chain at the blow (the first wave at once, with a shake and a rumble);
    // every tick of `timer` calls it without. `marker` is the spawn point under the sprite, moved
    // along the sprite's axis; `on_stoped` is connected to each wave; `setup` may change a wave
    // before it enters the room. The wave made, or null.
    eng::Node* spawn(const EnemyBase* base, eng::Node2D* marker, eng::Timer* timer, bool reset,
                     const eng::Callable& on_stoped, const std::function<void(eng::Node&)>& setup = {});
    // A wave found no ground: the next tick ends the chain.
    void stoped() { now_floor_attacks = max_floor_attacks; }

    int64_t now_floor_attacks = 0;
    int64_t max_floor_attacks = MAX_WAVES;

private:
    double _first_offset;
    eng::Ref<eng::PackedScene> _wave;
};

// The room camera's shake (its `start_shake`), when the room has a camera.
void shake_room(double amount, bool add_trauma, bool ignore_shake_conf = false);
// The pad's rumble on device 0, as the settings allow.
void rumble(double weak, double strong, double seconds);

} // namespace qv::kit
