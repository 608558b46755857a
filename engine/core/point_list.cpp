/*
 * Converts between Array values and points; malformed entries are dropped on reading, so the
 * result can be shorter than the input and its indices may not match.
 */
#include "engine/core/point_list.hpp"

#include "engine/core/log.hpp"

namespace eng {

std::vector<Vector2> points_from_array(const Array& points, const std::string& what) {
    std::vector<Vector2> out;
    out.reserve(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        const Value& v = points[i];
        const Array* xy = v.as_array();
        if (v.type() == ValueType::VECTOR2) {
            out.push_back(v.to_vector2());
        } else if (xy && xy->size() == 2 && (*xy)[0].is_num() && (*xy)[1].is_num()) {
            out.emplace_back((*xy)[0].to_real(), (*xy)[1].to_real());
        } else {
            log_error(cat(what, "[", i, "] is not [x, y]: ", v));
        }
    }
    return out;
}

Array points_to_array(const std::vector<Vector2>& points) {
    Array out;
    // Stored as Vector2 values, not [x, y] pairs; points_from_array accepts both.
    for (Vector2 p : points) out.push_back(Value(p));
    return out;
}

} // namespace eng
