#pragma once

#include "src/game_objects/enemies/kit/state_set.hpp"

namespace eng {
class Node;
}

namespace qv {
class EnemyBase;
class EnemyBody;
} // namespace qv

namespace qv::kit {

// When a turn back applies: in which states (ANY_STATE: every one) and whether only while the
// enemy stands on the floor.
struct TurnRule {
    StateSet states;
    bool on_floor = false;
};

// In any state, on the floor or not.
inline constexpr TurnRule ALWAYS{};
// The plain walkers turn back only while walking on the floor.
inline constexpr TurnRule WALKING_ON_FLOOR{{"walk"}, true};

// Turns the enemy back ("inverse", held by the cool-down) when `cause` holds and the rule allows.
// True when the turn was asked for.
bool turn_back_if(EnemyBody& body, const TurnRule& rule, bool cause);
// Wall turn, after the slide: the cool-down keeps an enemy that still touches the wall from
// turning again every frame.
bool wall_turn(EnemyBody& body, const TurnRule& rule);
// Ledge turn: the floor sensor finds nothing (asked in the physics frame, or when an area sensor
// reports something left it: the floor is lost only once nothing is inside). A missing sensor
// turns nobody.
bool ledge_turn(EnemyBody& body, const eng::Node* floor_sensor, const TurnRule& rule);
// Hurt turn, back turn, detection turn, the turn of the screen wake: faces the player
// (`opt` "to_player", or "inverse" for a player known to be behind) while in `states`.
bool face_player(EnemyBase* base, const StateSet& states, const char* opt = "to_player");
// A set facing, "1" or "-1" with equal chances, free of the cool-down.
void random_facing(EnemyBase* base);

} // namespace qv::kit
