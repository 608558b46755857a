#pragma once

#include <string_view>

#include "engine/core/node_path.hpp"
#include "engine/core/vector2.hpp"

namespace eng {
class Node;
}

namespace qv::kit {

// The two markers of its room that an enemy turns back at, read once in its ready step. Both or
// neither: with either missing it has no limits and stays where it is, with a debug line that
// says what it does instead, rather than turning about the room's origin.
struct Limits {
    eng::Vector2 left;
    eng::Vector2 right;

    // True when both markers were found.
    bool read(const eng::Node& owner, const eng::NodePath& left_path, const eng::NodePath& right_path,
              std::string_view instead);
};

} // namespace qv::kit
