/*
 * Loads arbitrary text as a scene, instances it twice and deletes each tree, comparing the number
 * of live objects before and after. Both instances must have equally many nodes.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/packed_scene.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

// Counts the node itself plus its whole subtree, so a leaf gives 1.
size_t count_nodes(const eng::Node* n) {
    size_t total = 1;
    for (const eng::Node* c : n->get_children()) total += count_nodes(c);
    return total;
}

} // namespace

// Scene text from anywhere: it either loads and instances cleanly, or is refused with a message
// naming the file, and either way leaves no object behind.
QV_FUZZ_TARGET(scene) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const size_t objects_before = eng::ObjectDB::live_count();
    {
        // Declared in the inner block so that this reference is gone before the objects are
        // counted again.
        eng::Ref<eng::PackedScene> scene;
        std::string error;
        eng::Error e = eng::ResourceLoader::load_scene_from_text(text, "fuzz.scene.json", scene, &error);
        if (e != eng::Error::OK) {
            QV_FUZZ_CHECK(!scene);
            QV_FUZZ_CHECK(error.rfind("fuzz.scene.json", 0) == 0);
        } else {
            QV_FUZZ_CHECK(scene && scene->can_instance());
            size_t first = 0;
            for (int i = 0; i < 2; ++i) {
                eng::Node* root = scene->instance();
                QV_FUZZ_CHECK(root != nullptr);
                QV_FUZZ_CHECK(root->get_parent() == nullptr && !root->is_inside_tree());
                size_t nodes = count_nodes(root);
                QV_FUZZ_CHECK(nodes >= scene->get_node_count());
                QV_FUZZ_CHECK(i == 0 || nodes == first); // instances are alike
                first = nodes;
                // The root has no parent to free it, so it is deleted here, or the final count
                // would be too high.
                eng::delete_object(root);
            }
        }
    }
    // Resources still held by the loader's cache would otherwise count as left behind.
    eng::ResourceLoader::clear_cache();
    QV_FUZZ_CHECK(eng::ObjectDB::live_count() == objects_before);
    return 0;
}
