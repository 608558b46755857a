#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/class_db.hpp"
#include "engine/core/node_path.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/core/string_name.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/script_registry.hpp"

namespace eng {

class Node;
class PackedScene;

// One property set, already resolved and converted when the file was loaded.
struct ScenePropertyValue {
    const PropertyInfo* property = nullptr;
    Value value;
    // The value holds lists or dictionaries: each instance gets its own copy, since they are
    // shared by reference and a node changing its list must not change the next instance's.
    bool copy_per_instance = false;
};

// Props for a node inside an instanced sub-scene ("editable" in the file).
struct SceneNodeOverride {
    NodePath path; // from the instanced root
    std::vector<ScenePropertyValue> props;
};

struct SceneNodeRecord {
    int32_t parent = -1; // index into SceneState::nodes; -1 for the root
    StringName name;     // an instance node without its own name has the sub-scene root's
    const ClassInfo* type = nullptr; // the class to create; null for an instance node
    Ref<PackedScene> instance;
    std::vector<ScenePropertyValue> props; // in the order the file writes them
    std::vector<SceneNodeOverride> overrides;
    std::vector<StringName> groups;
    bool unique = false;
};

struct SceneConnectionRecord {
    int32_t from = 0;    // node record
    NodePath from_inner; // further down, inside an instanced sub-scene; empty for the record itself
    StringName signal;
    int32_t to = 0;
    NodePath to_inner;
    StringName method;
    Array binds;
    uint32_t flags = 0; // CONNECT_PERSIST is added when connecting
};

// A scene file compiled for instancing: parents come before their children, in file order.
struct SceneState {
    std::vector<SceneNodeRecord> nodes;
    std::vector<SceneConnectionRecord> connections;
    std::vector<Ref<Resource>> resources; // the file's own resources, alive as long as the scene
    std::string filename;                 // given to every instanced root ("res://src/ui/button")

    // The class a record's node will have (an instance node has its sub-scene root's class).
    const ClassInfo* record_class(int32_t record) const;
    // The child record of `parent` with that name, or -1.
    int32_t child_record(int32_t parent, const StringName& name) const;
    // The class of the node `names` leads to from `record`, descending into instanced scenes;
    // null when the path leads nowhere.
    const ClassInfo* class_at(int32_t record, const std::vector<StringName>& names) const;
};

// A scene ready to instance. Load one with ResourceLoader::load_scene; all checking and value
// conversion happened then, so instance() only creates nodes and calls setters.
class PackedScene : public Resource {
    ENG_CLASS(PackedScene, Resource)
public:
    PackedScene();
    ~PackedScene() override;
    static void bind_members(ClassBinder<PackedScene>& b);

    // A new, complete subtree that is not in any tree: the caller owns it, may set fields and
    // reach into named children, then adds it somewhere (ready runs then). Null for an empty scene.
    Node* instance() const;
    bool can_instance() const { return !_state.nodes.empty(); }

    const ClassInfo* get_root_class() const { return can_instance() ? _state.record_class(0) : nullptr; }
    size_t get_node_count() const { return _state.nodes.size(); }

    const SceneState& get_state() const { return _state; }
    void set_state(SceneState state) { _state = std::move(state); }

private:
    SceneState _state;
};

} // namespace eng
