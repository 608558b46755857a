/*
 * Drives a node tree frame by frame: fixed physics steps, then one idle step, each calling node
 * callbacks and hooks before running deferred calls and queued deletions. Process lists are
 * rebuilt from the tree when marked dirty, and input is delivered from a snapshot taken for each
 * event. Callbacks may free nodes, so work that spans them mostly holds object ids and looks each
 * node up again just before use. Groups keep plain pointers instead, which stay valid because
 * nodes are dropped from them on leaving the tree.
 */
#include "engine/scene/scene_tree.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/engine_time.hpp"

namespace eng {

ENG_REGISTER_CLASS(SceneTree);
ENG_REGISTER_CLASS(SceneTreeTimer);

namespace {

// Returned by reference so that the constructor and destructor can assign through it.
SceneTree*& singleton() {
    static SceneTree* tree = nullptr;
    return tree;
}

// Gives null once the object is gone, which is how the code below notices freed nodes. The cast is
// unchecked, so pass only ids taken from nodes.
Node* node_of(ObjectID id) { return static_cast<Node*>(ObjectDB::get(id)); }

// Countdowns that land a rounding error away from zero still fire on the frame they should.
constexpr double TIME_EPSILON = 1e-9;
constexpr int MAX_PHYSICS_STEPS_PER_FRAME = 8;

// Tells _notify_list() which flag to recheck and which callback to make for the list it is given.
enum ListKind { LIST_PROCESS, LIST_PHYSICS, LIST_PROCESS_INTERNAL, LIST_PHYSICS_INTERNAL };

} // namespace

void SceneTreeTimer::bind_members(ClassBinder<SceneTreeTimer>& b) {
    b.property("time_left", &SceneTreeTimer::get_time_left, &SceneTreeTimer::set_time_left);
    b.signal("timeout");
}

void SceneTree::bind_members(ClassBinder<SceneTree>& b) {
    b.method("get_root", &SceneTree::get_root);
    b.method("get_current_scene", &SceneTree::get_current_scene);
    b.method("set_pause", &SceneTree::set_pause);
    b.method("is_paused", &SceneTree::is_paused);
    b.method("create_timer", &SceneTree::create_timer, {true});
    b.method("get_first_node_in_group", &SceneTree::get_first_node_in_group);
    b.method("has_group", &SceneTree::has_group);
    b.method("get_node_count_in_group", &SceneTree::get_node_count_in_group);
    b.method("queue_free_group", &SceneTree::queue_free_group);
    b.method("quit", &SceneTree::quit, {0});
    b.property("paused", &SceneTree::is_paused, &SceneTree::set_pause);
    b.signal("idle_frame");
    b.signal("physics_frame");
    b.signal("node_added", {"node"});
    b.signal("node_removed", {"node"});
    b.signal("tree_changed");
}

// Takes over the given root, or makes a plain node if there is none; the destructor deletes it
// either way.
SceneTree::SceneTree(Node* root) {
    if (singleton()) log_warning("A second SceneTree was created; the newest one is the singleton");
    singleton() = this;
    _root = root ? root : new Node();
    if (_root->get_name().empty()) _root->set_name("root");
    _root->_set_tree(this);
}

SceneTree::~SceneTree() {
    if (_root) {
        Node* root = _root;
        // The root goes first, while the groups, the delete queue and the singleton still exist
        // for nodes to use on their way out. _root is cleared only afterwards.
        delete_object(root);
        _root = nullptr;
    }
    flush_deletes();
    _timers.clear();
    // Pending calls may capture this tree, so they must not outlive it.
    MessageQueue::get().clear();
    // A newer tree may have taken the slot; leave it in place then.
    if (singleton() == this) singleton() = nullptr;
}

SceneTree* SceneTree::get_singleton() { return singleton(); }

// ---------------------------------------------------------------- scenes and autoloads

Node* SceneTree::get_current_scene() const { return node_of(_current_scene); }

// Records which node is current and nothing more: it neither adds the new scene to the tree nor
// frees the old one.
void SceneTree::set_current_scene(Node* scene) { _current_scene = scene ? scene->get_instance_id() : ObjectID(); }

// Swaps scenes when the message queue is next flushed, so a node of the old scene can call this
// without being freed under its own feet. Null just removes the old scene.
void SceneTree::change_scene_to(Node* scene) {
    ObjectID self = get_instance_id();
    ObjectID old = _current_scene;
    ObjectID next = scene ? scene->get_instance_id() : ObjectID();
    // Carries ids, not pointers, since either node may be freed before the call runs.
    MessageQueue::get().push(self, [this, old, next]() {
        if (Node* o = node_of(old)) o->free();
        Node* n = node_of(next);
        _current_scene = ObjectID();
        if (!n) return;
        _root->add_child(n);
        // Set after add_child(), so code that runs while the scene enters the tree still sees no
        // current scene.
        _current_scene = next;
    });
}

void SceneTree::add_autoload(const StringName& name, Node* node) {
    if (!node) return;
    node->set_name(name);
    _root->add_child(node);
    // Keeps autoloads ahead of the other children, in the order they were added: with two present,
    // the third moves to child index 2.
    _root->move_child(node, int64_t(_autoloads.size()));
    _autoloads.push_back(node->get_instance_id());
}

Node* SceneTree::get_autoload(const StringName& name) const {
    for (ObjectID id : _autoloads)
        if (Node* n = node_of(id); n && n->get_name() == name) return n;
    return nullptr;
}

// True for an autoload and for anything below one: it climbs to the ancestor directly under the
// root and looks that up. The root itself gives false.
bool SceneTree::is_autoload(const Node* node) const {
    for (const Node* n = node; n; n = n->get_parent())
        if (n->get_parent() == _root) return std::find(_autoloads.begin(), _autoloads.end(), n->get_instance_id()) != _autoloads.end();
    return false;
}

// ---------------------------------------------------------------- stepping

void SceneTree::step_frame() {
    // Moves the clock by a fixed amount instead of measured time and skips the accumulator, so
    // each call runs exactly one physics step and one idle step.
    clock().advance_usec(16667);
    physics_step();
    idle_step(Engine::get().get_physics_step());
}

void SceneTree::step_frames(int count) {
    // A quit request lets the current frame finish and stops before the next.
    for (int i = 0; i < count && !_quit; ++i) step_frame();
}

void SceneTree::step_seconds(double seconds) {
    // Rounds to the nearest whole frame: 0.5 seconds at 60 physics frames per second is 30 frames.
    int frames = int(std::llround(seconds * Engine::get().get_physics_fps()));
    step_frames(frames);
}

// Turns uneven frame times into fixed steps. At a step of 1/60 s, a frame of 0.04 s runs two steps
// and carries about 0.0067 s over to the next frame.
void SceneTree::iteration(double real_delta) {
    if (real_delta < 0) real_delta = 0;
    clock().advance_usec(uint64_t(real_delta * 1e6));
    double step = Engine::get().get_physics_step();
    _accumulator += real_delta;
    int steps = 0;
    // The tolerance can leave the accumulator a hair below zero; that is carried over too, so no
    // time is gained.
    while (_accumulator + TIME_EPSILON >= step && steps < MAX_PHYSICS_STEPS_PER_FRAME) {
        _accumulator -= step;
        physics_step();
        ++steps;
    }
    // A long stall is dropped rather than replayed as a burst of steps.
    if (steps == MAX_PHYSICS_STEPS_PER_FRAME && _accumulator > step) _accumulator = 0;
    // Gets the full frame time even when physics steps were dropped.
    idle_step(real_delta);
}

void SceneTree::physics_step() {
    Engine& engine = Engine::get();
    // Time scale changes how much time a step covers, not how many steps run.
    double delta = engine.get_physics_step() * engine.get_time_scale();
    _physics_delta = delta;
    ++_physics_frame;
    ++engine._physics_frames;
    _in_physics = true;
    emit_signal(ENG_NAME("physics_frame"));
    // Done after the signal, so nodes its handlers add or remove are already accounted for in this
    // step.
    if (_lists_dirty) _rebuild_process_lists();
    _notify_list(_list_physics_internal, LIST_PHYSICS_INTERNAL, delta);
    _notify_list(_list_physics, LIST_PHYSICS, delta);
    _run_hooks(Hook::PHYSICS_STEP, delta);
    _run_hooks(Hook::PHYSICS_POST, delta);
    // Deferred calls run before deletions: they can still reach nodes queued for deletion, and
    // nodes they queue themselves go in the same step.
    MessageQueue::get().flush();
    flush_deletes();
    _in_physics = false;
}

void SceneTree::idle_step(double real_delta) {
    Engine& engine = Engine::get();
    double delta = real_delta * engine.get_time_scale();
    _process_delta = delta;
    _canvas_time += delta;
    ++_frame;
    ++engine._frames;
    _in_idle = true;
    emit_signal(ENG_NAME("idle_frame"));
    if (_lists_dirty) _rebuild_process_lists();
    _notify_list(_list_process_internal, LIST_PROCESS_INTERNAL, delta);
    _notify_list(_list_process, LIST_PROCESS, delta);
    // Timers use the scaled delta too, so they slow down and speed up with the time scale.
    _process_timers(delta);
    _run_hooks(Hook::IDLE, delta);
    MessageQueue::get().flush();
    flush_deletes();
    // Drawing comes after the deletions, so it works on the tree as the frame leaves it.
    _run_hooks(Hook::DRAW, delta);
    _in_idle = false;
}

// Walks the tree depth first, so a parent precedes its children and siblings keep their order.
// Root with children A and B, where A has child A1, gives root, A, A1, B.
void SceneTree::_rebuild_process_lists() {
    _lists_dirty = false;
    _list_process.clear();
    _list_physics.clear();
    _list_process_internal.clear();
    _list_physics_internal.clear();
    std::vector<Node*> stack{_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        ObjectID id = n->get_instance_id();
        if (n->_f_process) _list_process.push_back(id);
        if (n->_f_physics_process) _list_physics.push_back(id);
        if (n->_f_process_internal) _list_process_internal.push_back(id);
        if (n->_f_physics_process_internal) _list_physics_internal.push_back(id);
        // Pushed in reverse because the stack hands back the last one first.
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) stack.push_back(*it);
    }
}

void SceneTree::_notify_list(const std::vector<ObjectID>& list, int which, double delta) {
    // Indexes, not iterators: the list is only rebuilt at the start of a step, never while we walk it.
    for (size_t i = 0; i < list.size(); ++i) {
        Node* n = node_of(list[i]);
        // An earlier callback in this walk may have freed the node or moved it out of the tree.
        // The flag is rechecked below for the same reason: it may have been switched off since the
        // list was built.
        if (!n || n->_tree != this) continue;
        switch (which) {
        case LIST_PROCESS:
            if (n->_f_process && n->can_process()) n->_process(delta);
            break;
        case LIST_PHYSICS:
            if (n->_f_physics_process && n->can_process()) n->_physics_process(delta);
            break;
        case LIST_PROCESS_INTERNAL:
            if (n->_f_process_internal && n->can_process()) n->notification(NOTIFICATION_INTERNAL_PROCESS);
            break;
        case LIST_PHYSICS_INTERNAL:
            if (n->_f_physics_process_internal && n->can_process())
                n->notification(NOTIFICATION_INTERNAL_PHYSICS_PROCESS);
            break;
        }
    }
}

// Counts all timers down before firing any, so a handler cannot affect which others are due this
// frame.
void SceneTree::_process_timers(double delta) {
    // Timers created while these fire start counting next frame.
    size_t count = _timers.size();
    // Plain pointers hold here: each timer has its own allocation, so a handler that creates
    // timers may regrow _timers without moving the ones in this list.
    std::vector<SceneTreeTimer*> fired;
    for (size_t i = 0; i < count; ++i) {
        SceneTreeTimer* t = _timers[i].get();
        if (_paused && !t->_process_in_pause) continue;
        t->_time_left -= delta;
        if (t->_time_left <= TIME_EPSILON) fired.push_back(t);
    }
    for (SceneTreeTimer* t : fired) {
        t->_time_left = 0;
        t->emit_signal(ENG_NAME("timeout"));
    }
    if (fired.empty()) return;
    // Removed by identity after all handlers ran, so a timer that fired goes even if a handler
    // gave it new time.
    std::erase_if(_timers, [&](const std::unique_ptr<SceneTreeTimer>& t) {
        return std::find(fired.begin(), fired.end(), t.get()) != fired.end();
    });
}

// Hooks of one stage run in the order they were added. The returned id is what remove_hook()
// needs; an unknown id removes nothing there.
int SceneTree::add_hook(Hook when, HookFn fn) {
    int id = _next_hook++;
    _hooks.push_back({id, when, std::move(fn)});
    return id;
}

void SceneTree::remove_hook(int id) {
    std::erase_if(_hooks, [id](const HookEntry& h) { return h.id == id; });
}

void SceneTree::_run_hooks(Hook when, double delta) {
    for (size_t i = 0; i < _hooks.size(); ++i) {
        if (_hooks[i].when != when) continue;
        HookFn fn = _hooks[i].fn; // a hook may remove hooks
        fn(delta);
    }
}

// ---------------------------------------------------------------- input

void SceneTree::input_event(const Ref<InputEvent>& event) {
    if (!event) return;
    // An event sent from inside a handler waits its turn. Dispatching it at once would reset
    // _input_handled for the event still under way.
    if (_dispatching_input) {
        _pending_input.push_back(event);
        return;
    }
    ObjectID self = get_instance_id();
    _dispatching_input = true;
    _dispatch_input(event);
    // Index, not iterator: handlers may queue more.
    for (size_t i = 0; i < _pending_input.size() && ObjectDB::get(self); ++i) {
        // Holds its own reference: a handler that queues more events may regrow the vector and
        // move the element being dispatched.
        Ref<InputEvent> next = _pending_input[i];
        _dispatch_input(next);
    }
    if (!ObjectDB::get(self)) return;
    _pending_input.clear();
    _dispatching_input = false;
}

void SceneTree::set_input_as_handled() { _input_handled = true; }

// Offers the event to _input callbacks, the GUI handler, _unhandled_input and, for key events,
// _unhandled_key_input, in that order, stopping once it is marked handled.
void SceneTree::_dispatch_input(const Ref<InputEvent>& event) {
    _input_handled = false;
    ObjectID self = get_instance_id();
    // Who takes which callback is fixed when the event arrives; nodes added by a handler wait
    // for the next event.
    std::vector<ObjectID> input, unhandled, unhandled_key;
    std::vector<Node*> stack{_root};
    while (!stack.empty()) {
        Node* n = stack.back();
        stack.pop_back();
        if (n->_f_process_input) input.push_back(n->get_instance_id());
        if (n->_f_process_unhandled_input) unhandled.push_back(n->get_instance_id());
        if (n->_f_process_unhandled_key_input) unhandled_key.push_back(n->get_instance_id());
        for (auto it = n->_children.rbegin(); it != n->_children.rend(); ++it) stack.push_back(*it);
    }
    auto deliver = [&](const std::vector<ObjectID>& list, auto call) {
        // The lists are in tree order and walked backwards, so children come before their parents
        // and later siblings before earlier ones.
        for (auto it = list.rbegin(); it != list.rend() && !_input_handled; ++it) {
            Node* n = node_of(*it);
            if (!n || n->_tree != this || !n->can_process()) continue;
            call(n);
            // A handler may have destroyed the tree. Leave before the loop condition reads a
            // member of it; the checks between the stages test this first for the same reason.
            if (!ObjectDB::get(self)) return;
        }
    };
    deliver(input, [&](Node* n) {
        if (n->_f_process_input) n->_input(event);
    });
    if (!ObjectDB::get(self) || _input_handled) return;
    if (_gui_input_handler) {
        GuiInputHandler handler = _gui_input_handler; // it may replace itself
        handler(event);
        if (!ObjectDB::get(self) || _input_handled) return;
    }
    deliver(unhandled, [&](Node* n) {
        if (n->_f_process_unhandled_input) n->_unhandled_input(event);
    });
    if (!ObjectDB::get(self) || _input_handled) return;
    if (!dynamic_cast<const InputEventKey*>(event.get())) return;
    deliver(unhandled_key, [&](Node* n) {
        if (n->_f_process_unhandled_key_input) n->_unhandled_key_input(event);
    });
}

// ---------------------------------------------------------------- pause and timers

void SceneTree::set_pause(bool paused) {
    // Setting the same state again sends no notification.
    if (_paused == paused) return;
    // Stored before notifying, so handlers that ask is_paused() get the new state.
    _paused = paused;
    _root->notification(paused ? NOTIFICATION_PAUSED : NOTIFICATION_UNPAUSED);
}

// The tree owns the timer and destroys it after its timeout, so callers may connect to the
// returned pointer but must not keep it beyond that.
SceneTreeTimer* SceneTree::create_timer(double seconds, bool process_in_pause) {
    auto t = std::make_unique<SceneTreeTimer>();
    t->_time_left = seconds;
    t->_process_in_pause = process_in_pause;
    SceneTreeTimer* raw = t.get();
    _timers.push_back(std::move(t));
    return raw;
}

// ---------------------------------------------------------------- nodes and groups

void SceneTree::_node_added(Node* n) {
    ++_node_count;
    // Groups the node joined before entering the tree take effect here, ahead of the signal, so
    // listeners already find it in them.
    for (const auto& g : n->_groups) _add_to_group(g.first, n);
    _lists_dirty = true;
    emit_signal(ENG_NAME("node_added"), n);
}

void SceneTree::_node_removed(Node* n) {
    --_node_count;
    for (const auto& g : n->_groups) _remove_from_group(g.first, n);
    // Forgets the node as current scene and as autoload however it left the tree, so neither
    // record outlives its membership.
    if (_current_scene == n->get_instance_id()) _current_scene = ObjectID();
    std::erase(_autoloads, n->get_instance_id());
    _lists_dirty = true;
    emit_signal(ENG_NAME("node_removed"), n);
}

// Appends and leaves the sorting to the next lookup, so adding many nodes costs one sort. Repeats
// are not filtered here.
void SceneTree::_add_to_group(const StringName& g, Node* n) {
    Group& group = _groups[g];
    group.nodes.push_back(n);
    group.dirty = true;
}

void SceneTree::_remove_from_group(const StringName& g, Node* n) {
    auto it = _groups.find(g);
    if (it == _groups.end()) return;
    // Removal keeps the others in order, so the group needs no new sort. The entry stays even when
    // empty, which is why has_group() also looks at the node list.
    std::erase(it->second.nodes, n);
}

void SceneTree::_sort_group(Group& g) {
    if (!g.dirty) return;
    g.dirty = false;
    // Sort by the chain of child indexes from the root: that is tree order.
    std::vector<std::pair<std::vector<int64_t>, Node*>> keyed;
    keyed.reserve(g.nodes.size());
    for (Node* n : g.nodes) {
        std::vector<int64_t> key;
        // Gathers indexes from the node upwards, hence the reverse below. The second child of the
        // root's first child gets [0, 1], which sorts after its parent's [0] and before the next
        // sibling's [1].
        for (const Node* p = n; p->get_parent(); p = p->get_parent()) key.push_back(p->get_index());
        std::reverse(key.begin(), key.end());
        keyed.emplace_back(std::move(key), n);
    }
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) g.nodes[i] = keyed[i].second;
}

// Returns a copy, so the group may change while a caller walks the result. The pointers in it are
// not kept alive, though.
std::vector<Node*> SceneTree::get_nodes_in_group(const StringName& group) {
    auto it = _groups.find(group);
    if (it == _groups.end()) return {};
    _sort_group(it->second);
    return it->second.nodes;
}

Node* SceneTree::get_first_node_in_group(const StringName& group) {
    auto it = _groups.find(group);
    if (it == _groups.end() || it->second.nodes.empty()) return nullptr;
    _sort_group(it->second);
    return it->second.nodes.front();
}

bool SceneTree::has_group(const StringName& group) const {
    auto it = _groups.find(group);
    return it != _groups.end() && !it->second.nodes.empty();
}

size_t SceneTree::get_node_count_in_group(const StringName& group) const {
    auto it = _groups.find(group);
    return it == _groups.end() ? 0 : it->second.nodes.size();
}

// Calls a method on the group's members in tree order, or reversed, skipping those without it.
// Deferred calls go through the message queue; the unique flag counts only together with the
// deferred one.
void SceneTree::call_groupv(uint32_t flags, const StringName& group, const StringName& method, const Array& args) {
    std::vector<Node*> nodes = get_nodes_in_group(group);
    if (flags & GROUP_CALL_REVERSE) std::reverse(nodes.begin(), nodes.end());
    std::vector<ObjectID> ids;
    for (Node* n : nodes) ids.push_back(n->get_instance_id());
    if (flags & GROUP_CALL_DEFERRED) {
        if (flags & GROUP_CALL_UNIQUE) {
            // One call per group and method until it runs. Kept per tree: a call dropped with its
            // tree must not block the same call in the next one.
            auto key = std::make_pair(group, method);
            if (std::find(_unique_calls.begin(), _unique_calls.end(), key) != _unique_calls.end()) return;
            _unique_calls.push_back(key);
            MessageQueue::get().push(get_instance_id(), [this, key, group, method, args, flags]() {
                // Cleared before the call, so the method may queue the same unique call again.
                std::erase(_unique_calls, key);
                // Members are looked up when this runs, so nodes that joined in the meantime are
                // included. The arguments are those of the first request, and the reverse flag
                // still applies.
                call_groupv(flags & ~(GROUP_CALL_DEFERRED | GROUP_CALL_UNIQUE), group, method, args);
            });
            return;
        }
        // Here the receivers are fixed now: a node joining later is not called, and one freed by
        // then is skipped.
        for (ObjectID id : ids) {
            MessageQueue::get().push(id, [id, method, args]() {
                Node* n = node_of(id);
                if (n && n->has_method(method)) n->callv(method, args.raw());
            });
        }
        return;
    }
    for (ObjectID id : ids) {
        Node* n = node_of(id);
        // An earlier call in this loop may have freed the node, taken it out of the tree or
        // removed it from the group.
        if (!n || n->_tree != this || !n->is_in_group(group)) continue;
        if (n->has_method(method)) n->callv(method, args.raw());
    }
}

void SceneTree::set_group(const StringName& group, const StringName& property, const Value& value) {
    for (Node* n : get_nodes_in_group(group)) n->set(property, value);
}

void SceneTree::notify_group(const StringName& group, int what) {
    // Ids are collected first because a notification may free other members of the group.
    std::vector<ObjectID> ids;
    for (Node* n : get_nodes_in_group(group)) ids.push_back(n->get_instance_id());
    for (ObjectID id : ids)
        if (Node* n = node_of(id)) n->notification(what);
}

void SceneTree::queue_free_group(const StringName& group) {
    for (Node* n : get_nodes_in_group(group)) n->queue_free();
}

// ---------------------------------------------------------------- lifetime

void SceneTree::queue_delete(Node* node) {
    // The flag keeps a node from being queued twice.
    if (!node || node->_queued_for_deletion) return;
    node->_queued_for_deletion = true;
    _delete_queue.push_back(node->get_instance_id());
}

void SceneTree::flush_deletes() {
    while (!_delete_queue.empty()) {
        std::vector<ObjectID> batch;
        // Deleting a node may queue others, so the batch is taken out first and the outer loop
        // runs until nothing new arrives. An id may already be gone by its turn, for example when
        // its parent was deleted earlier in the batch; it is then skipped.
        batch.swap(_delete_queue);
        for (ObjectID id : batch)
            if (Node* n = node_of(id)) delete_object(n);
    }
}

// Only records the request and the code; whoever drives the frames has to stop, as step_frames()
// does.
void SceneTree::quit(int exit_code) {
    _quit = true;
    _exit_code = exit_code;
}

} // namespace eng
