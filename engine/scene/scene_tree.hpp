#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/ref_counted.hpp"
#include "engine/scene/node.hpp"

namespace eng {

class InputEvent;

// A one-off countdown owned by the tree, for `co_await wait(...)` and the like. It is freed after
// it fires.
class SceneTreeTimer : public Object {
    ENG_CLASS(SceneTreeTimer, Object)
public:
    static void bind_members(ClassBinder<SceneTreeTimer>& b);
    double get_time_left() const { return _time_left; }
    void set_time_left(double t) { _time_left = t; }
    bool is_pause_mode_process() const { return _process_in_pause; }
    void set_pause_mode_process(bool p) { _process_in_pause = p; }

private:
    friend class SceneTree;
    double _time_left = 0;
    bool _process_in_pause = true;
};

enum GroupCallFlags : uint32_t {
    GROUP_CALL_DEFAULT = 0,
    GROUP_CALL_REVERSE = 1,
    GROUP_CALL_REALTIME = 2,
    GROUP_CALL_UNIQUE = 4, // with DEFERRED: one queued call per group and method
    GROUP_CALL_DEFERRED = 8,
};

// Owns the node tree and steps it. One step of the simulation is: physics steps at a fixed
// 60 Hz (physics callbacks, then the physics world, then overlap signals, then deferred calls and
// frees), then one frame (process callbacks, tree timers, frame hooks, deferred calls, frees).
// Headless callers step it frame by frame; a window feeds it real time.
class SceneTree : public Object {
    ENG_CLASS(SceneTree, Object)
public:
    // The tree takes `root` (a plain Node named "root" when none is given).
    explicit SceneTree(Node* root = nullptr);
    ~SceneTree() override;
    static void bind_members(ClassBinder<SceneTree>& b);
    // The tree currently running, or null.
    static SceneTree* get_singleton();

    Node* get_root() const { return _root; }

    // --- the current scene
    Node* get_current_scene() const;
    // Frees the current scene at the end of the frame and adds `scene` in its place.
    void change_scene_to(Node* scene);
    // Sets an already added node as the current scene.
    void set_current_scene(Node* scene);

    // Singletons that outlive scene changes: children of the root, before the current scene,
    // in the order they are added.
    void add_autoload(const StringName& name, Node* node);
    Node* get_autoload(const StringName& name) const;
    // Whether `node` is an autoload or inside one.
    bool is_autoload(const Node* node) const;

    // --- stepping
    // One physics step and one frame of 1/60 s of real time.
    void step_frame();
    void step_frames(int count);
    void step_seconds(double seconds);
    // Real-time driving: runs as many physics steps as the elapsed time calls for (at most 8),
    // then one frame.
    void iteration(double real_delta);
    void physics_step();
    void idle_step(double real_delta);

    // True while the physics step (or the frame's processing) runs; Input tells its edges apart by it.
    bool is_in_physics_frame() const { return _in_physics; }
    bool is_in_idle_frame() const { return _in_idle; }

    double get_process_delta() const { return _process_delta; }
    double get_physics_delta() const { return _physics_delta; }
    uint64_t get_frame() const { return _frame; }
    // Game seconds of every frame stepped so far, paused ones too: what time-driven drawing
    // (falling snow) shows, so it moves with slow motion and the same run draws the same.
    double get_canvas_time() const { return _canvas_time; }
    uint64_t get_physics_frame() const { return _physics_frame; }

    // Work the engine's servers do inside a step (physics, animation, audio, drawing).
    enum class Hook { PHYSICS_STEP, PHYSICS_POST, IDLE, DRAW };
    using HookFn = std::function<void(double delta)>;
    int add_hook(Hook when, HookFn fn);
    void remove_hook(int id);

    // --- input
    // Hands an event to the nodes: `_input` on every node that takes it, last in tree order
    // first (children before their parent), then the interface hook, then `_unhandled_input`,
    // then `_unhandled_key_input` for keys, in the same order. Paused nodes are skipped. Once
    // something calls set_input_as_handled the event goes no further. Events sent from inside
    // a handler wait until the current one is done. Input::parse_input_event calls this.
    void input_event(const Ref<InputEvent>& event);
    void set_input_as_handled();
    bool is_input_handled() const { return _input_handled; }
    // Where the interface layer takes events (focus, buttons), between `_input` and
    // `_unhandled_input`.
    using GuiInputHandler = std::function<void(const Ref<InputEvent>&)>;
    void set_gui_input_handler(GuiInputHandler handler) { _gui_input_handler = std::move(handler); }

    // --- pause
    void set_pause(bool paused);
    bool is_paused() const { return _paused; }

    // --- timers
    // `process_in_pause`: the countdown goes on while the tree is paused.
    SceneTreeTimer* create_timer(double seconds, bool process_in_pause = true);

    // --- groups
    std::vector<Node*> get_nodes_in_group(const StringName& group);
    Node* get_first_node_in_group(const StringName& group);
    bool has_group(const StringName& group) const;
    size_t get_node_count_in_group(const StringName& group) const;
    void call_groupv(uint32_t flags, const StringName& group, const StringName& method, const Array& args);
    template <class... A>
    void call_group(const StringName& group, const StringName& method, A&&... args) {
        call_groupv(GROUP_CALL_DEFAULT, group, method, Array{Value(std::forward<A>(args))...});
    }
    template <class... A>
    void call_group_flags(uint32_t flags, const StringName& group, const StringName& method, A&&... args) {
        call_groupv(flags, group, method, Array{Value(std::forward<A>(args))...});
    }
    void set_group(const StringName& group, const StringName& property, const Value& value);
    void notify_group(const StringName& group, int what);
    // Frees every member at the end of the frame.
    void queue_free_group(const StringName& group);

    // --- lifetime
    void queue_delete(Node* node);
    void flush_deletes();
    void quit(int exit_code = 0);
    bool is_quit_requested() const { return _quit; }
    int get_exit_code() const { return _exit_code; }

    size_t get_node_count() const { return _node_count; }

private:
    friend class Node;
    struct Group {
        std::vector<Node*> nodes;
        bool dirty = false;
    };

    void _node_added(Node* n);
    void _node_removed(Node* n);
    void _add_to_group(const StringName& g, Node* n);
    void _remove_from_group(const StringName& g, Node* n);
    void _process_lists_changed() { _lists_dirty = true; }
    void _rebuild_process_lists();
    void _sort_group(Group& g);
    void _notify_list(const std::vector<ObjectID>& list, int which, double delta);
    void _process_timers(double delta);
    void _run_hooks(Hook when, double delta);
    void _dispatch_input(const Ref<InputEvent>& event);

    Node* _root = nullptr;
    ObjectID _current_scene;
    std::vector<ObjectID> _autoloads;
    std::unordered_map<StringName, Group> _groups;
    std::vector<std::pair<StringName, StringName>> _unique_calls; // group and method, queued once
    std::vector<ObjectID> _delete_queue;
    std::vector<std::unique_ptr<SceneTreeTimer>> _timers;
    struct HookEntry {
        int id;
        Hook when;
        HookFn fn;
    };
    std::vector<HookEntry> _hooks;
    int _next_hook = 1;

    std::vector<ObjectID> _list_process, _list_physics, _list_process_internal, _list_physics_internal;
    bool _lists_dirty = true;

    GuiInputHandler _gui_input_handler;
    std::vector<Ref<InputEvent>> _pending_input;
    bool _input_handled = false;
    bool _dispatching_input = false;
    bool _in_physics = false;
    bool _in_idle = false;

    bool _paused = false;
    bool _quit = false;
    int _exit_code = 0;
    double _accumulator = 0.0;
    double _process_delta = 0.0;
    double _canvas_time = 0.0;
    double _physics_delta = 0.0;
    uint64_t _frame = 0;
    uint64_t _physics_frame = 0;
    size_t _node_count = 0;
};

// A tree hook that removes itself when reset or destroyed, for nodes that poll something every
// frame while they are in the tree.
class TreeHook {
public:
    TreeHook() = default;
    TreeHook(const TreeHook&) = delete;
    TreeHook& operator=(const TreeHook&) = delete;
    ~TreeHook() { reset(); }

    void attach(SceneTree* tree, SceneTree::Hook when, SceneTree::HookFn fn) {
        reset();
        if (!tree) return;
        _tree = tree;
        _id = tree->add_hook(when, std::move(fn));
    }
    void reset() {
        if (_tree && _id) _tree->remove_hook(_id);
        _tree = nullptr;
        _id = 0;
    }

private:
    SceneTree* _tree = nullptr;
    int _id = 0;
};

} // namespace eng
