#pragma once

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

private:
    std::string _instance_path;
};

} // namespace eng
