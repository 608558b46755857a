#pragma once

#include <string>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/core/vector2.hpp"

namespace eng {

// Point lists as scene files write them: [x, y] pairs or Vector2 values. Bad entries are logged
// (`what` names the owner) and skipped.
std::vector<Vector2> points_from_array(const Array& points, const std::string& what);
Array points_to_array(const std::vector<Vector2>& points);

} // namespace eng
