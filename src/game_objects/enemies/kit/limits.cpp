/*
 * Looks up two marker nodes from the owner and copies their global positions, so a marker that
 * moves later does not shift the limits. An empty path counts as a missing marker, and on failure
 * `left` and `right` keep their earlier values.
 */
#include "src/game_objects/enemies/kit/limits.hpp"

#include "engine/core/log.hpp"
#include "engine/scene/node2d.hpp"

namespace qv::kit {

bool Limits::read(const eng::Node& owner, const eng::NodePath& left_path, const eng::NodePath& right_path,
                  std::string_view instead) {
    auto* l = left_path.is_empty() ? nullptr : owner.get_node_as<eng::Node2D>(left_path);
    auto* r = right_path.is_empty() ? nullptr : owner.get_node_as<eng::Node2D>(right_path);
    if (!l || !r) {
        eng::log_debug(eng::cat(owner.get_path(), ": no limit markers, ", instead));
        return false;
    }
    left = l->get_global_position();
    right = r->get_global_position();
    return true;
}

} // namespace qv::kit
