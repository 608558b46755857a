#include "engine/scene/instance_placeholder.hpp"

#include "engine/core/log.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/packed_scene.hpp"

namespace eng {

ENG_REGISTER_CLASS(InstancePlaceholder);

void InstancePlaceholder::bind_members(ClassBinder<InstancePlaceholder>& b) {
    b.property("instance_path", &InstancePlaceholder::get_instance_path, &InstancePlaceholder::set_instance_path);
    b.method("create_instance", &InstancePlaceholder::create_instance, {false});
}

Node* InstancePlaceholder::create_instance(bool replace) {
    Ref<PackedScene> scene;
    std::string error;
    if (!ok(ResourceLoader::load_scene(_instance_path, scene, true, &error))) {
        log_error(cat("InstancePlaceholder '", get_name(), "': ", error));
        return nullptr;
    }
    Node* node = scene->instance();
    if (!node) return nullptr; // instance() said why
    node->set_name(get_name());
    Node* parent = get_parent();
    if (!replace || !parent) return node;
    Node* owner = get_owner();
    const int64_t index = get_index();
    // The stand-in's unique name passes to the node taking its place.
    const bool unique = is_unique_name_in_owner();
    if (unique) set_unique_name_in_owner(false);
    // Out first, so the name is free for the new node and the index is the stand-in's own.
    parent->remove_child(this);
    parent->_validate_child_name(node, true);
    parent->_add_child_nocheck(node, index);
    // Asked after the node is added, since only then can the owner be its ancestor. Without that
    // owner the unique name is not passed on.
    if (owner && owner->is_a_parent_of(node)) {
        node->set_owner(owner);
        if (unique) node->set_unique_name_in_owner(true);
    }
    delete_object(this);
    return node;
}

Node* InstancePlaceholder::built_at(Node* from, const NodePath& path, const std::function<void(Node*)>& when_built) {
    Node* node = from ? from->get_node_or_null(path) : nullptr;
    auto* waiting = dynamic_cast<InstancePlaceholder*>(node);
    if (!waiting) return node;
    node = waiting->create_instance(true);
    if (node && when_built) when_built(node);
    return node;
}

} // namespace eng
