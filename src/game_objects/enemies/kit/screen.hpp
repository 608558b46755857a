#pragma once

#include <string>

#include "src/game_objects/enemies/kit/state_set.hpp"

namespace eng {
class Node;
}

namespace qv {
class EnemyBase;
}

namespace qv::kit {

// Screen wake: coming into view, the enemy faces the player and, when it is idle, starts its
// active state; leaving the view sends a moving enemy back to idle. Members pick the steps they
// take by what they connect.
struct ScreenWake {
    const char* active = "walk";
    StateSet moving{"walk"};

    void entered(EnemyBase* base) const;
    void exited(EnemyBase* base) const;
};

// Sound gating: a sound the enemy makes by itself (a roar, a throw's whoosh, a snore) is played
// only while its notifier is on screen. Hits and deaths sound from the hurt box instead.
void play_on_screen(const eng::Node* notifier, const std::string& sound);
// Any sound of the bank, when the bank is there.
void play_sound(const std::string& sound);
void stop_sound(const std::string& sound);

} // namespace qv::kit
