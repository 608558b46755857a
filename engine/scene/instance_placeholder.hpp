#pragma once

#include <functional>
#include <string>

#include "engine/scene/node.hpp"

namespace eng {

// Stands in a scene for an instanced sub-scene that is not built with it (a scene file marks the
// instance "placeholder": true). The sub-scene is neither loaded nor instanced until
// create_instance() asks for it, so a large part seldom shown costs nothing until it is.
class InstancePlaceholder : public Node {
    ENG_CLASS(InstancePlaceholder, Node)
public:
    static void bind_members(ClassBinder<InstancePlaceholder>& b);

    const std::string& get_instance_path() const { return _instance_path; }
    void set_instance_path(const std::string& path) { _instance_path = path; }

    // Builds the sub-scene under the stand-in's name. With `replace`, and while the stand-in has a
    // parent, the new node takes its place (same parent, index and owner) and the stand-in is
    // freed: do not use it afterwards. Without, the caller owns the new node. Null, with the reason
    // logged, when the scene cannot be loaded or instanced; the stand-in then stays.
    Node* create_instance(bool replace = false);

    // The node at `path` from `from`, built in its place first when a stand-in is still waiting
    // there; `when_built` then sees the new node once (to join its signals). Null when nothing is
    // there or the build failed (the stand-in stays).
    static Node* built_at(Node* from, const NodePath& path, const std::function<void(Node*)>& when_built = {});

private:
    std::string _instance_path;
};

} // namespace eng
