#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>

#include "engine/core/ref_counted.hpp"
#include "engine/core/vector2.hpp"
#include "engine/scene/packed_scene.hpp"
#include "src/game_objects/enemies/kit/state_set.hpp"

namespace eng {
class Node;
class Node2D;
class Timer;
} // namespace eng

namespace qv {
class EnemyBase;
class EnemyBody;
} // namespace qv

namespace qv::kit {

inline constexpr StateSet PASSIVE{"idle", "walk"};

// Sight attack: a forward sensor reports the player while the enemy is passive; it stops, faces
// her and changes to its attack state. True when it attacked.
struct SightAttack {
    StateSet passive = PASSIVE;
    const char* attack = "attack";

    bool trigger(EnemyBody& body) const;
};

// Attack timer: a run-out starts the attack only while the enemy is passive and on screen;
// otherwise the timer tries again after `retry`. The attack animation's end calls `rearm`, which
// starts the timer again with a period drawn uniformly in [min_s, max_s).
struct AttackTimer {
    StateSet passive = PASSIVE;
    double retry = 0.5; // s
    double min_s = 1.0; // s
    double max_s = 2.0; // s

    // At a run-out: true when the enemy should attack now; else the retry is under way.
    bool ready(const EnemyBase* base, eng::Timer* timer, bool on_screen) const;
    void rearm(eng::Timer* timer) const;
};

// Spawn into the room: an attack scene (or an enemy) made at a marker, given the facing as its
// direction and whatever `setup` sets, and added to the room's scenario, so that it outlives its
// maker and goes with the room.
struct Spawn {
    const char* scene = nullptr;   // "src/game_objects/enemies_weapons/bone"
    const char* dir_field = "dir"; // "direction" in some scenes; null for none
    bool deferred = true;          // at the end of the frame, as a rule; some members add at once
    bool gated = false;            // throwers: nothing while the player is down or the enemy off screen
};

// The new node (in the room, or on its way there at the frame's end); null when the gate held it
// back, the scene is missing or there is no room. `at` null places it at the origin.
eng::Node* spawn_into_room(const EnemyBase* base, eng::Ref<eng::PackedScene>& slot, const Spawn& spawn,
                           const eng::Node2D* at, bool on_screen = true,
                           const std::function<void(eng::Node&)>& setup = {});
// The same placed at a point of the room instead of at a marker.
eng::Node* spawn_into_room_at(const EnemyBase* base, eng::Ref<eng::PackedScene>& slot, const Spawn& spawn,
                              eng::Vector2 at, const std::function<void(eng::Node&)>& setup = {});
// The player has less than 1 hit point left (or there is no record).
bool player_down();
// `difficulty_base` of the record, read at the moment of use (0 without a record).
int64_t difficulty();
// The members of `group` in the whole tree of `from`, leaving out those queued for freeing: a
// summon cap frees a place in the frame its holder goes, not at the frame's end.
size_t count_in_group(const eng::Node& from, const char* group);

} // namespace qv::kit
