#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/node_path.hpp"
#include "engine/core/object.hpp"
#include "engine/core/ref_counted.hpp"

namespace eng {

class SceneTree;
class InputEvent;
class Viewport;
class CanvasItem;

enum class PauseMode { INHERIT = 0, STOP = 1, PROCESS = 2 };

// Notifications engine classes react to in `_notification`. Game classes use the virtual
// callbacks instead (`_ready`, `_process`, ...), which need no call to the base class.
enum NodeNotification {
    NOTIFICATION_ENTER_TREE = 10,
    NOTIFICATION_EXIT_TREE = 11,
    NOTIFICATION_MOVED_IN_PARENT = 12,
    NOTIFICATION_READY = 13,
    NOTIFICATION_PAUSED = 14,
    NOTIFICATION_UNPAUSED = 15,
    NOTIFICATION_PHYSICS_PROCESS = 16,
    NOTIFICATION_PROCESS = 17,
    NOTIFICATION_PARENTED = 18,
    NOTIFICATION_UNPARENTED = 19,
    NOTIFICATION_INSTANCED = 20,
    NOTIFICATION_PATH_CHANGED = 23,
    NOTIFICATION_INTERNAL_PROCESS = 25,
    NOTIFICATION_INTERNAL_PHYSICS_PROCESS = 26,
    NOTIFICATION_POST_ENTER_TREE = 27,
    NOTIFICATION_PREDELETE = 28,
    // The window took or lost the keyboard focus; the main loop sends them to every node.
    NOTIFICATION_WM_FOCUS_IN = 40,
    NOTIFICATION_WM_FOCUS_OUT = 41,
};

class Node : public Object {
    ENG_CLASS(Node, Object)
public:
    Node();
    ~Node() override;
    static void bind_members(ClassBinder<Node>& b);

    // --- callbacks for game classes
    virtual void _enter_tree() {}
    virtual void _exit_tree() {}
    virtual void _ready() {}
    virtual void _process(double) {}
    virtual void _physics_process(double) {}
    virtual void _input(const Ref<InputEvent>&) {}
    virtual void _unhandled_input(const Ref<InputEvent>&) {}
    virtual void _unhandled_key_input(const Ref<InputEvent>&) {}
    // Engine classes: call the base class first.
    virtual void _notification(int) {}
    void notification(int what) { _notification(what); }
    // To this node, then to its descendants in tree order; nodes freed or moved away on the
    // way are skipped.
    void propagate_notification(int what);
    // What a node is to the draw walk, fixed by its class when it is made: the walk meets every
    // node every frame and learns this from one byte, where a dynamic_cast would cost. The most
    // derived role wins (a parallax layer is a canvas item, a parallax background a canvas layer).
    enum class DrawKind : uint8_t { PLAIN, CANVAS_ITEM, PARALLAX_LAYER, CANVAS_LAYER, PARALLAX_BACKGROUND, VIEWPORT };
    DrawKind _get_draw_kind() const { return _draw_kind; }
    // This node as a canvas item, or null (from the draw kind).
    CanvasItem* _as_canvas_item();

    // --- name and place in the tree
    const StringName& get_name() const { return _name; }
    void set_name(const StringName& name);
    Node* get_parent() const { return _parent; }
    size_t get_child_count() const { return _children.size(); }
    // Negative indexes count from the end; out of range gives null.
    Node* get_child(int64_t index) const;
    const std::vector<Node*>& get_children() const { return _children; }
    int64_t get_index() const;

    // The parent owns its children. A node that already has a parent is refused.
    void add_child(Node* child, bool legible_unique_name = true);
    void add_child_below_node(Node* sibling, Node* child, bool legible_unique_name = true);
    // Adds at the end of the frame. If this node is freed first, the child is freed with it.
    void add_child_deferred(Node* child);
    // Gives ownership back to the caller.
    void remove_child(Node* child);
    void move_child(Node* child, int64_t to_index);
    // Moves this node under another parent. Node2D keeps its global transform; ready does not run again.
    virtual void reparent(Node* new_parent, bool keep_global_transform = true);

    Node* get_node(const NodePath& path) const;         // logs when missing
    Node* get_node_or_null(const NodePath& path) const; // silent
    template <class T>
    T* get_node_as(const NodePath& path) const {
        return dynamic_cast<T*>(get_node_or_null(path));
    }
    bool has_node(const NodePath& path) const { return get_node_or_null(path) != nullptr; }
    // The first descendant whose name matches (`*` and `?` wildcards), depth first.
    Node* find_node(const std::string& mask, bool recursive = true) const;
    NodePath get_path() const;
    NodePath get_path_to(const Node* other) const;
    bool is_a_parent_of(const Node* node) const;
    // True when this node comes after `other` in tree order.
    bool is_greater_than(const Node* other) const;

    // The root of the scene this node was instanced with; `%Name` lookups use it.
    Node* get_owner() const;
    void set_owner(Node* owner);
    void set_unique_name_in_owner(bool unique);
    bool is_unique_name_in_owner() const { return _unique_in_owner; }
    const std::string& get_filename() const { return _filename; }
    void set_filename(const std::string& path) { _filename = path; }

    bool is_inside_tree() const { return _tree != nullptr; }
    SceneTree* get_tree() const { return _tree; }
    // The nearest viewport at or above this node; the tree's root is one once a window or a
    // headless screen is set up.
    Viewport* get_viewport() const;
    bool is_ready() const { return _ready_done; }

    // --- freeing
    void queue_free();
    bool is_queued_for_deletion() const { return _queued_for_deletion; }
    // Frees now. Inside a parent that is busy walking its children, it waits for the frame's end.
    void free();

    // A copy of this node and its subtree: class, exported properties, groups, and the
    // connections made by scene files.
    Node* duplicate() const;

    // --- groups
    void add_to_group(const StringName& group, bool persistent = false);
    void remove_from_group(const StringName& group);
    bool is_in_group(const StringName& group) const;
    std::vector<StringName> get_groups() const;

    // --- processing
    void set_process(bool enable);
    bool is_processing() const { return _f_process; }
    void set_physics_process(bool enable);
    bool is_physics_processing() const { return _f_physics_process; }
    void set_process_internal(bool enable);
    bool is_processing_internal() const { return _f_process_internal; }
    void set_physics_process_internal(bool enable);
    bool is_physics_processing_internal() const { return _f_physics_process_internal; }
    void set_process_input(bool enable);
    bool is_processing_input() const { return _f_process_input; }
    void set_process_unhandled_input(bool enable);
    bool is_processing_unhandled_input() const { return _f_process_unhandled_input; }
    void set_process_unhandled_key_input(bool enable);
    bool is_processing_unhandled_key_input() const { return _f_process_unhandled_key_input; }

    void set_pause_mode(PauseMode mode);
    PauseMode get_pause_mode() const { return _pause_mode; }
    // Whether the tree's pause lets this node run now.
    bool can_process() const;
    double get_process_delta_time() const;
    double get_physics_process_delta_time() const;

    std::string to_string() const override;

protected:
    void _predelete() override;
    void _set_draw_kind(DrawKind kind) { _draw_kind = kind; }

private:
    friend class SceneTree;
    friend class InstancePlaceholder; // takes its own place in its parent
    enum : uint32_t { PF_PROCESS = 1, PF_PHYSICS = 2, PF_PROCESS_INTERNAL = 4, PF_PHYSICS_INTERNAL = 8, PF_INPUT = 16 };

    void _set_tree(SceneTree* tree);
    void _propagate_enter_tree(SceneTree* tree);
    void _propagate_ready();
    void _propagate_exit_tree();
    void _propagate_after_exit_tree();
    void _add_child_nocheck(Node* child, int64_t index);
    void _validate_child_name(Node* child, bool legible);
    Node* _find_child_by_name(const StringName& name) const;
    Node* _find_child_by_text(std::string_view name) const;
    void _index_child(Node* child);
    void _unindex_child(Node* child);
    void _process_flags_changed();
    Node* _duplicate(const Node* original_owner, Node* new_owner) const;
    static bool _derived_from_parents(const StringName& property);
    void _register_unique();
    void _unregister_unique();

    StringName _name;
    Node* _parent = nullptr;
    std::vector<Node*> _children;
    // Keyed by views of the interned names, so lookups by plain text need no interning.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using ChildIndex = std::unordered_map<std::string_view, Node*, TextHash, std::equal_to<>>;
    std::unique_ptr<ChildIndex> _child_index;
    std::unique_ptr<std::unordered_map<StringName, int64_t>> _name_serials;
    SceneTree* _tree = nullptr;
    ObjectID _owner;
    std::unique_ptr<std::unordered_map<StringName, ObjectID>> _owned_unique;
    std::string _filename;
    std::vector<std::pair<StringName, bool>> _groups; // name, persistent

    PauseMode _pause_mode = PauseMode::INHERIT;
    DrawKind _draw_kind = DrawKind::PLAIN;
    int _blocked = 0; // > 0 while walking children
    bool _ready_done = false;
    bool _ready_notified = false;
    bool _unique_in_owner = false;
    bool _queued_for_deletion = false;
    bool _inside_exit = false;
    bool _f_process = false;
    bool _f_physics_process = false;
    bool _f_process_internal = false;
    bool _f_physics_process_internal = false;
    bool _f_process_input = false;
    bool _f_process_unhandled_input = false;
    bool _f_process_unhandled_key_input = false;
    // Set explicitly before ready: overrides the automatic switch-on for classes with callbacks.
    bool _process_set = false;
    bool _physics_set = false;
    uint8_t _input_set = 0; // set_process_*input called before ready: 1 input, 2 unhandled, 4 key
};

} // namespace eng
