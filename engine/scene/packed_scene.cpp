/*
 * Keeps the table from script paths to classes and builds node trees from flat lists of scene
 * records. SceneState works out the class at a path from the records alone, without making nodes.
 * PackedScene::instance makes the nodes in list order, then sets owners, unique names and
 * connections, in that order. Both count on record 0 being the root and on a parent's record
 * standing before those of its children.
 */
#include "engine/scene/packed_scene.hpp"

#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/scene/node.hpp"

namespace eng {

ENG_REGISTER_CLASS(PackedScene);

// ---------------------------------------------------------------- script registry

namespace {

// The map is built on the first call, so classes can register during static initialization
// whatever order the source files start in.
std::unordered_map<std::string, const ClassInfo*>& script_map() {
    static std::unordered_map<std::string, const ClassInfo*> m;
    return m;
}

std::string_view script_key(std::string_view path) {
    constexpr std::string_view prefix = "res://";
    if (path.substr(0, prefix.size()) == prefix) path.remove_prefix(prefix.size());
    return path;
}

} // namespace

bool register_script_class(std::string_view resource_path, const ClassInfo* info) {
    std::string key(script_key(resource_path));
    if (key.empty() || !info) {
        log_error("register_script_class: empty path or class");
        return false;
    }
    // emplace leaves an existing entry alone: registering the same class again succeeds, while a
    // different class is refused and the first one stays.
    auto [it, added] = script_map().emplace(key, info);
    if (!added && it->second != info) {
        log_error(cat("Script path \"", key, "\" is already registered for class ", it->second->name,
                      "; not registering ", info->name));
        return false;
    }
    ClassDB::add_alias(StringName(key), info);
    return true;
}

const ClassInfo* script_class_for(std::string_view resource_path) {
    auto& m = script_map();
    auto it = m.find(std::string(script_key(resource_path)));
    return it == m.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- SceneState

const ClassInfo* SceneState::record_class(int32_t record) const {
    if (record < 0 || size_t(record) >= nodes.size()) return nullptr;
    const SceneNodeRecord& r = nodes[size_t(record)];
    // A type on the record wins; a record that only instances a sub-scene takes the class of that
    // scene's root.
    if (r.type) return r.type;
    return r.instance ? r.instance->get_root_class() : nullptr;
}

// Looks at direct children listed in this scene only and gives -1 when none matches; nodes inside
// a sub-instance are left to class_at.
int32_t SceneState::child_record(int32_t parent, const StringName& name) const {
    // Children always follow their parent, so the scan can start there.
    for (size_t i = size_t(parent) + 1; i < nodes.size(); ++i) {
        const SceneNodeRecord& r = nodes[i];
        if (r.parent != parent) continue;
        if (r.name == name) return int32_t(i);
    }
    return -1;
}

// Follows the names down from the record. Records of this scene are tried first, so a node added
// here beneath a sub-instance is found before the search moves into the sub-scene.
const ClassInfo* SceneState::class_at(int32_t record, const std::vector<StringName>& names) const {
    int32_t cur = record;
    for (size_t i = 0; i < names.size(); ++i) {
        int32_t next = child_record(cur, names[i]);
        if (next >= 0) {
            cur = next;
            continue;
        }
        const SceneNodeRecord& r = nodes[size_t(cur)];
        if (!r.instance) return nullptr;
        // The names not yet matched continue from the sub-scene's root. For A/B/C where A is an
        // instance and B is not listed here, the sub-scene is asked for B/C from its record 0.
        std::vector<StringName> rest(names.begin() + std::ptrdiff_t(i), names.end());
        return r.instance->get_state().class_at(0, rest);
    }
    return record_class(cur);
}

// ---------------------------------------------------------------- PackedScene

PackedScene::PackedScene() = default;
PackedScene::~PackedScene() = default;

void PackedScene::bind_members(ClassBinder<PackedScene>& b) {
    b.method("instance", &PackedScene::instance);
    b.method("can_instance", &PackedScene::can_instance);
}

namespace {

void apply_props(Node* node, const std::vector<ScenePropertyValue>& props) {
    for (const ScenePropertyValue& p : props) {
        // Setting a marked value directly would let instances share one list or dictionary; the
        // deep copy gives each its own.
        if (p.copy_per_instance) p.property->setter(node, p.value.duplicate(true));
        else p.property->setter(node, p.value);
    }
}

Node* reach(Node* base, const NodePath& inner) { return inner.is_empty() ? base : base->get_node_or_null(inner); }

} // namespace

// Returns a new tree that the caller owns, or null after logging an error.
Node* PackedScene::instance() const {
    const std::vector<SceneNodeRecord>& records = _state.nodes;
    if (records.empty()) {
        log_error(cat("Scene \"", get_path(), "\" has nothing to instance"));
        return nullptr;
    }
    // Runs parallel to the records, so the record indexes in parent, from and to work here as
    // well.
    std::vector<Node*> made(records.size(), nullptr);
    for (size_t i = 0; i < records.size(); ++i) {
        const SceneNodeRecord& r = records[i];
        // A sub-scene comes back complete, with its own owners and connections already set.
        Node* node = r.instance ? r.instance->instance() : static_cast<Node*>(r.type->factory());
        if (!node) {
            // Everything made so far hangs under the root.
            if (made[0]) delete_object(made[0]);
            log_error(cat("Scene \"", get_path(), "\": could not create node ", i));
            return nullptr;
        }
        node->set_name(r.name);
        apply_props(node, r.props);
        // Overrides reach nodes inside a sub-instance and run after it was built, so they replace
        // the values its own scene gave. A path that no longer leads anywhere is skipped silently.
        for (const SceneNodeOverride& o : r.overrides) {
            if (Node* target = node->get_node_or_null(o.path)) apply_props(target, o.props);
        }
        for (const StringName& g : r.groups) node->add_to_group(g, true);
        if (r.parent >= 0) made[size_t(r.parent)]->add_child(node);
        made[i] = node;
    }

    // Owners first: a unique name registers with the owner it has at that moment. Nodes inside a
    // sub-instance keep that instance's root as owner, so their %Names stay scoped to it.
    Node* root = made[0];
    // Starts at 1 because the root gets no owner here; when this scene is itself a sub-instance,
    // the outer call gives it one in this same loop.
    for (size_t i = 1; i < made.size(); ++i) made[i]->set_owner(root);
    for (size_t i = 1; i < made.size(); ++i)
        if (records[i].unique) made[i]->set_unique_name_in_owner(true);

    // Runs once all nodes exist, since a connection may point to a node later in the list.
    for (const SceneConnectionRecord& c : _state.connections) {
        Node* from = reach(made[size_t(c.from)], c.from_inner);
        Node* to = reach(made[size_t(c.to)], c.to_inner);
        if (!from || !to) {
            log_error(cat("Scene \"", get_path(), "\": connection of '", c.signal, "' lost its ends"));
            continue;
        }
        // Bound lists and dictionaries are copied so instances never share them.
        from->connect(c.signal, Callable(to, c.method), c.binds.empty() ? c.binds : c.binds.duplicate(true),
                      c.flags | CONNECT_PERSIST);
    }
    // When record 0 is itself an instance, the root may already carry the inner scene's filename,
    // and this one replaces it.
    if (!_state.filename.empty()) root->set_filename(_state.filename);
    return root;
}

} // namespace eng
