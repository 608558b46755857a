#pragma once

#include <utility>

namespace qv::kit {

// An area sensor learns what is inside it in the physics step after it enters the room: polled
// in the enemy's first step, a floor sensor reads "no floor" and would turn the enemy round
// where it stands. Members that poll one skip that step.
class FirstStep {
public:
    // False in the first physics step it is asked in, true from then on.
    bool passed() { return std::exchange(_passed, true); }

private:
    bool _passed = false;
};

} // namespace qv::kit
