/*
 * Implements the node tree: children and their names, paths, entry to and exit from a SceneTree,
 * owners, groups, copying and freeing. Adding a child settles its name, links it and, inside a
 * tree, enters the subtree from the parent down and then readies it from the children up. Removal
 * runs the exit walk before unlinking. Handlers may free or move nodes during these walks, so the
 * code keeps ObjectIDs and looks nodes up again after calling out. A node deletes its remaining
 * children when it goes.
 */
#include "engine/scene/node.hpp"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(Node);

namespace {

// A child list copied as ids, so callbacks may add, remove or free children while we walk it.
std::vector<ObjectID> child_ids(const std::vector<Node*>& children) {
    std::vector<ObjectID> ids;
    ids.reserve(children.size());
    for (Node* c : children) ids.push_back(c->get_instance_id());
    return ids;
}

// Null means the node is gone, which is how the walks below notice a freed node. The cast is
// unchecked, so pass only ids taken from nodes.
Node* node_of(ObjectID id) { return static_cast<Node*>(ObjectDB::get(id)); }

// Case-sensitive match where '?' stands for one character. For "En*y" against "Enemy", the rest of
// the mask, "y", is tried at "emy", "my" and then "y", which fits.
bool wildcard_match(const char* mask, const char* text) {
    while (*mask) {
        if (*mask == '*') {
            ++mask;
            // A star at the end accepts whatever is left, including nothing.
            if (!*mask) return true;
            for (; *text; ++text)
                if (wildcard_match(mask, text)) return true;
            return false;
        }
        if (!*text || (*mask != '?' && *mask != *text)) return false;
        ++mask;
        ++text;
    }
    // The mask is used up, so the text must be too: "Foo" does not match "Foot".
    return !*text;
}

constexpr size_t CHILD_INDEX_THRESHOLD = 8;

} // namespace

void Node::bind_members(ClassBinder<Node>& b) {
    b.property("name", &Node::get_name, &Node::set_name);
    b.property("pause_mode", &Node::get_pause_mode, &Node::set_pause_mode);
    b.method("get_parent", &Node::get_parent);
    b.method("get_child", &Node::get_child);
    b.method("get_child_count", &Node::get_child_count);
    b.method("get_index", &Node::get_index);
    b.method("add_child", &Node::add_child, {true});
    b.method("add_child_deferred", &Node::add_child_deferred);
    b.method("remove_child", &Node::remove_child);
    b.method("move_child", &Node::move_child);
    b.method("get_node", &Node::get_node);
    b.method("get_node_or_null", &Node::get_node_or_null);
    b.method("has_node", &Node::has_node);
    b.method("get_path", &Node::get_path);
    b.method("queue_free", &Node::queue_free);
    b.method("free", &Node::free);
    b.method("is_inside_tree", &Node::is_inside_tree);
    b.method("is_queued_for_deletion", &Node::is_queued_for_deletion);
    b.method("add_to_group", &Node::add_to_group, {false});
    b.method("remove_from_group", &Node::remove_from_group);
    b.method("is_in_group", &Node::is_in_group);
    b.method("set_process", &Node::set_process);
    b.method("is_processing", &Node::is_processing);
    b.method("set_physics_process", &Node::set_physics_process);
    b.method("is_physics_processing", &Node::is_physics_processing);
    b.method("set_process_input", &Node::set_process_input);
    b.method("set_process_unhandled_input", &Node::set_process_unhandled_input);
    b.method("can_process", &Node::can_process);
    b.signal("ready");
    b.signal("renamed");
    b.signal("tree_entered");
    b.signal("tree_exiting");
    b.signal("tree_exited");
    b.signal("child_entered_tree", {"node"});
    b.signal("child_exiting_tree", {"node"});
}

Node::Node() = default;

Node::~Node() {
    // Normally _predelete has already detached everything; this covers a plain `delete`.
    if (_parent) {
        // Edits the parent's list directly instead of calling remove_child: the derived part of
        // this object is already destroyed, so its overrides could no longer run.
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent->_unindex_child(this);
        _parent = nullptr;
    }
    while (!_children.empty()) delete_object(_children.back());
}

void Node::_predelete() {
    // Sent first, while the parent and children are still linked, so handlers can still reach
    // them. The loop at the end finishes because a deleted child takes itself out of this list.
    notification(NOTIFICATION_PREDELETE);
    _unregister_unique();
    if (_parent) _parent->remove_child(this);
    while (!_children.empty()) delete_object(_children.back());
}

void Node::propagate_notification(int what) {
    // A handler may free this node, after which even reading _children would be invalid. The id is
    // a copy that can still be looked up.
    ObjectID self = get_instance_id();
    notification(what);
    if (!node_of(self)) return;
    for (ObjectID id : child_ids(_children)) {
        Node* c = node_of(id);
        // An earlier handler may have moved this child elsewhere; it is then no longer part of
        // this walk. Children added meanwhile are not in the copied list and are not visited.
        if (c && c->_parent == this) c->propagate_notification(what);
        if (!node_of(self)) return;
    }
}

// ---------------------------------------------------------------- names

void Node::set_name(const StringName& name) {
    if (name == _name) return;
    std::string clean = name.str();
    // Characters that would break node paths.
    for (char& c : clean)
        if (c == '/' || c == ':' || c == '.' || c == '@' || c == '%' || c == '"') c = '_';
    // The unique-name table and the parent's index are keyed by name, so both entries must go
    // while _name still holds the old one.
    if (_unique_in_owner) _unregister_unique();
    if (_parent) _parent->_unindex_child(this);
    _name = StringName(clean);
    if (_parent) {
        // May change the name again: next to a sibling "Bullet", a node renamed to "Bullet"
        // becomes "Bullet2". Both tables are therefore filled after this step.
        _parent->_validate_child_name(this, true);
        _parent->_index_child(this);
    }
    if (_unique_in_owner) _register_unique();
    if (_tree) emit_signal(ENG_NAME("renamed"));
}

Node* Node::_find_child_by_name(const StringName& name) const { return _find_child_by_text(name.str()); }

// Takes plain text so that trying candidate names does not intern a StringName for each try.
Node* Node::_find_child_by_text(std::string_view name) const {
    if (_child_index) {
        auto it = _child_index->find(name);
        return it == _child_index->end() ? nullptr : it->second;
    }
    // Without an index the list is short enough to scan: the index is built once a child is added
    // beyond CHILD_INDEX_THRESHOLD.
    for (Node* c : _children)
        if (c->_name.str() == name) return c;
    return nullptr;
}

void Node::_index_child(Node* child) {
    // Runs after the child is inserted, so the ninth child triggers the build, which takes in the
    // whole list. Removals take out single entries and leave the index in place.
    if (!_child_index && _children.size() > CHILD_INDEX_THRESHOLD) {
        _child_index = std::make_unique<ChildIndex>();
        for (Node* c : _children) _child_index->emplace(c->_name.str(), c);
    }
    if (_child_index) (*_child_index)[child->_name.str()] = child;
}

void Node::_unindex_child(Node* child) {
    if (!_child_index) return;
    auto it = _child_index->find(std::string_view(child->_name.str()));
    // The entry is erased only if it points to this child; the name may belong to a sibling.
    if (it != _child_index->end() && it->second == child) _child_index->erase(it);
}

void Node::_validate_child_name(Node* child, bool legible) {
    if (child->_name.empty()) {
        // A legible default is the class name, such as "Node"; otherwise it is "@Node@" and the
        // id's slot. Either one still goes through the clash check below.
        child->_name = legible ? StringName(child->get_class_name().str()) : StringName(cat("@", child->get_class_name(), "@", child->get_instance_id().slot()));
    }
    // A renamed child is still in the list, possibly ahead of the sibling it clashes with: finding
    // itself first must not hide that sibling.
    auto taken = [&](std::string_view name) {
        Node* found = _find_child_by_text(name);
        if (!found) return false;
        if (found != child) return true;
        for (Node* c : _children)
            if (c != child && c->_name.str() == name) return true;
        return false;
    };
    if (!taken(child->_name.str())) return;
    // "Bullet", "Bullet2", "Bullet3"...: spawned copies stay addressable by readable names.
    std::string base = child->_name.str();
    while (!base.empty() && base.back() >= '0' && base.back() <= '9') base.pop_back();
    // A name made of digits alone would leave no base: "42" stays whole, and its first candidate
    // is "422".
    if (base.empty()) base = child->_name.str();
    // Start after the last number given for this base, so spawning many copies stays linear; wrap
    // around once numbers run far past the child count, so names (and interned strings) stay few.
    if (!_name_serials) _name_serials = std::make_unique<std::unordered_map<StringName, int64_t>>();
    // A new base starts at 0, so the search begins at 2; once "Bullet2" is given, the next clash
    // starts at 3.
    int64_t& last = (*_name_serials)[StringName(base)];
    // With 10 children the limit is 36: a last number of 37 restarts the search at 2.
    if (last > 2 * int64_t(_children.size()) + 16) last = 1;
    std::string candidate;
    // Ends because the children are finite in number, so some candidate is free.
    for (int64_t n = std::max<int64_t>(2, last + 1);; ++n) {
        candidate = cat(base, n);
        if (!taken(candidate)) {
            child->_name = StringName(candidate);
            last = n;
            return;
        }
    }
}

// ---------------------------------------------------------------- children

Node* Node::get_child(int64_t index) const {
    int64_t n = int64_t(_children.size());
    // Negative indices count from the end: with 3 children, -1 gives index 2, while -4 is still
    // negative after the shift and yields null.
    if (index < 0) index += n;
    if (index < 0 || index >= n) return nullptr;
    return _children[size_t(index)];
}

int64_t Node::get_index() const {
    if (!_parent) return -1;
    const auto& s = _parent->_children;
    // The position is not stored, so this scans the parent's list; avoid calling it per child in a
    // loop over many siblings.
    auto it = std::find(s.begin(), s.end(), this);
    return it == s.end() ? -1 : int64_t(it - s.begin());
}

void Node::add_child(Node* child, bool legible_unique_name) {
    if (!child) {
        log_error("add_child: null node");
        return;
    }
    // Either case would close a loop of parents, and the walks that follow _parent upward would
    // not end.
    if (child == this || child->is_a_parent_of(this)) {
        log_error(cat("add_child: '", child->get_name(), "' is an ancestor of '", _name, "'"));
        return;
    }
    // A child in two lists would be deleted by two parents, so it has to be removed from the old
    // one first.
    if (child->_parent) {
        log_error(cat("Can't add child '", child->get_name(), "' to '", _name, "', already has a parent '",
                      child->_parent->get_name(), "'"));
        return;
    }
    // Done before insertion, so the child can't clash with itself.
    _validate_child_name(child, legible_unique_name);
    _add_child_nocheck(child, int64_t(_children.size()));
}

void Node::add_child_below_node(Node* sibling, Node* child, bool legible_unique_name) {
    if (!child) return;
    // Without a usable sibling the child goes to the end, and add_child makes its own checks.
    if (!sibling || sibling->_parent != this) {
        add_child(child, legible_unique_name);
        return;
    }
    if (child->_parent || child == this || child->is_a_parent_of(this)) {
        log_error(cat("add_child_below_node: can't add '", child->get_name(), "'"));
        return;
    }
    _validate_child_name(child, legible_unique_name);
    _add_child_nocheck(child, sibling->get_index() + 1);
}

void Node::_add_child_nocheck(Node* child, int64_t index) {
    // Both links and the index are in place before the first notification, so handlers see a
    // consistent tree. The caller has already checked the parent and settled the name.
    child->_parent = this;
    _children.insert(_children.begin() + index, child);
    _index_child(child);
    child->notification(NOTIFICATION_PARENTED);
    if (_tree) {
        _tree->_process_lists_changed();
        ObjectID cid = child->get_instance_id();
        child->_set_tree(_tree);
        // Entering runs handlers that may free the child or move it, so the signal is sent only if
        // it is still here.
        if (node_of(cid) && child->_parent == this) emit_signal(ENG_NAME("child_entered_tree"), child);
    }
}

namespace {

// Until the call runs, the queue owns the child: a queue emptied without running it (the tree
// going before the frame's end) frees the child rather than leaving it with no owner.
struct PendingChild {
    ObjectID id;
    bool settled = false;
    ~PendingChild() {
        if (settled) return;
        Node* c = node_of(id);
        // A child that got a parent in the meantime belongs to that parent and is left alone.
        if (c && !c->get_parent()) delete_object(c);
    }
};

} // namespace

void Node::add_child_deferred(Node* child) {
    if (!child) return;
    ObjectID self = get_instance_id();
    // Shared, so that copies of the callback hold one guard, whose destructor runs when the last
    // copy goes.
    auto pending = std::make_shared<PendingChild>();
    pending->id = child->get_instance_id();
    MessageQueue::get().push(ObjectID(), [self, pending]() {
        // Both nodes are looked up when the call runs, since either may have been freed since it
        // was queued.
        Node* c = node_of(pending->id);
        Node* parent = node_of(self);
        if (!c || !parent) return; // with no parent, the guard frees the child
        pending->settled = true;
        parent->add_child(c);
    });
}

void Node::remove_child(Node* child) {
    if (!child || child->_parent != this) {
        log_error(cat("remove_child: '", child ? child->get_name().str() : std::string("null"), "' is not a child of '",
                      _name, "'"));
        return;
    }
    ObjectID cid = child->get_instance_id();
    if (_tree) {
        // Sent while the child is still linked and in the tree, so listeners can read its path.
        emit_signal(ENG_NAME("child_exiting_tree"), child);
        // A listener may already have removed or freed the child. The same test follows the exit
        // walk, whose handlers can do so too.
        if (!node_of(cid) || child->_parent != this) return;
        child->_set_tree(nullptr);
        if (!node_of(cid) || child->_parent != this) return;
    }
    // From the back: a parent being freed lets go of its last child first.
    auto it = std::find(_children.rbegin(), _children.rend(), child);
    // base() of a reverse iterator points one past its element, hence the step: for index 2 of 3,
    // it.base() is at 3 and std::next(it).base() at 2.
    if (it != _children.rend()) _children.erase(std::next(it).base());
    _unindex_child(child);
    // Cleared after the exit walk, so exit handlers could still reach the parent.
    child->_parent = nullptr;
    child->notification(NOTIFICATION_UNPARENTED);
    if (_tree) _tree->_process_lists_changed();
}

void Node::move_child(Node* child, int64_t to_index) {
    if (!child || child->_parent != this) {
        log_error("move_child: not a child of this node");
        return;
    }
    int64_t n = int64_t(_children.size());
    if (to_index < 0) to_index += n;
    // With 4 children, -1 becomes 3, 9 becomes 3, and -9 becomes -5 and then 0. The child itself
    // is in the list, so n is at least 1.
    to_index = std::clamp<int64_t>(to_index, 0, n - 1);
    int64_t from = child->get_index();
    if (from == to_index) return;
    _children.erase(_children.begin() + from);
    // The target counts positions after the erase: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    _children.insert(_children.begin() + to_index, child);
    // Children outside this span keep their index and are not notified.
    int64_t lo = std::min(from, to_index), hi = std::max(from, to_index);
    for (int64_t i = lo; i <= hi; ++i) _children[size_t(i)]->notification(NOTIFICATION_MOVED_IN_PARENT);
    if (_tree) {
        _tree->_process_lists_changed();
        for (auto& [name, group] : _tree->_groups) group.dirty = true;
    }
}

void Node::reparent(Node* new_parent, bool) {
    if (!new_parent || new_parent == _parent) return;
    // Checked before the node leaves its parent, so a refused call leaves it where it was.
    if (new_parent == this || is_a_parent_of(new_parent)) {
        log_error("reparent: the new parent is inside this node");
        return;
    }
    ObjectID self = get_instance_id();
    if (_parent) _parent->remove_child(this);
    // Exit handlers may have freed this node. Inside a tree, moving it is a full exit and entry,
    // so those handlers run again, but _ready does not.
    if (!node_of(self)) return;
    new_parent->add_child(this);
}

// ---------------------------------------------------------------- tree entry and exit

void Node::_set_tree(SceneTree* tree) {
    if (tree) {
        ObjectID self = get_instance_id();
        _propagate_enter_tree(tree);
        // Entry handlers may free the node or take it out of the tree; the ready step must then be
        // skipped.
        if (!node_of(self) || _tree != tree) return;
        // If the parent's ready walk has not begun, it will reach this child later. If it has, as
        // when _ready adds a child, the child is readied now.
        if (!_parent || _parent->_ready_notified) _propagate_ready();
    } else if (_tree) {
        ObjectID self = get_instance_id();
        _propagate_exit_tree();
        if (!node_of(self)) return;
        // Runs once the whole subtree has left, so a tree_exited listener sees no node of it still
        // inside.
        _propagate_after_exit_tree();
    }
}

void Node::_propagate_enter_tree(SceneTree* tree) {
    ObjectID self = get_instance_id();
    // Set before the handlers run, so they can already use the tree and absolute paths.
    _tree = tree;
    tree->_node_added(this);
    notification(NOTIFICATION_ENTER_TREE);
    if (!node_of(self)) return;
    _enter_tree();
    if (!node_of(self)) return;
    emit_signal(ENG_NAME("tree_entered"));
    if (!node_of(self) || _tree != tree) return;
    // The list is copied after _enter_tree, so it includes children added there. Those entered
    // through add_child, since _tree was already set, and the !c->_tree test skips them.
    for (ObjectID id : child_ids(_children)) {
        Node* c = node_of(id);
        if (c && c->_parent == this && !c->_tree) c->_propagate_enter_tree(tree);
        if (!node_of(self) || _tree != tree) return;
    }
}

void Node::_propagate_ready() {
    ObjectID self = get_instance_id();
    // Set before the children are visited, so a child that one of them adds to this node is
    // readied at once by _set_tree.
    _ready_notified = true;
    for (ObjectID id : child_ids(_children)) {
        Node* c = node_of(id);
        if (c && c->_parent == this && c->_tree && !c->_ready_notified) c->_propagate_ready();
        if (!node_of(self)) return;
    }
    if (!_tree) return;
    notification(NOTIFICATION_POST_ENTER_TREE);
    // A node that comes back into a tree gets NOTIFICATION_POST_ENTER_TREE again, but the steps
    // below run once in its life. The flag is set before the handlers, so leaving and re-entering
    // inside _ready does not repeat them.
    if (!node_of(self) || _ready_done) return;
    _ready_done = true;
    uint32_t traits = get_class_info().traits;
    // The class traits switch processing on by default, unless set_process and its kin were called
    // earlier: set_process(false) before entry holds. The bits of _input_set mark the same for
    // input (1), unhandled input (2) and unhandled keys (4).
    if ((traits & TRAIT_PROCESS) && !_process_set) _f_process = true;
    if ((traits & TRAIT_PHYSICS_PROCESS) && !_physics_set) _f_physics_process = true;
    if ((traits & TRAIT_INPUT) && !(_input_set & 1)) _f_process_input = true;
    if ((traits & TRAIT_UNHANDLED_INPUT) && !(_input_set & 2)) _f_process_unhandled_input = true;
    if ((traits & TRAIT_UNHANDLED_KEY_INPUT) && !(_input_set & 4)) _f_process_unhandled_key_input = true;
    _process_flags_changed();
    notification(NOTIFICATION_READY);
    if (!node_of(self)) return;
    _ready();
    if (!node_of(self)) return;
    emit_signal(ENG_NAME("ready"));
}

void Node::_propagate_exit_tree() {
    ObjectID self = get_instance_id();
    // While this is set, free() on this node or a node below it is put off to queue_free().
    _inside_exit = true;
    std::vector<ObjectID> ids = child_ids(_children);
    // Last child first, the reverse of the entry order, and before this node's own handlers, which
    // can still use the tree.
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        Node* c = node_of(*it);
        if (c && c->_parent == this && c->_tree) c->_propagate_exit_tree();
        if (!node_of(self)) return;
    }
    _exit_tree();
    if (!node_of(self)) return;
    emit_signal(ENG_NAME("tree_exiting"));
    if (!node_of(self)) return;
    notification(NOTIFICATION_EXIT_TREE);
    if (!node_of(self)) return;
    if (_tree) _tree->_node_removed(this);
    // Cleared so that the ready walk runs again on the next entry; _ready_done stays set.
    _ready_notified = false;
    _tree = nullptr;
    _inside_exit = false;
}

void Node::_propagate_after_exit_tree() {
    ObjectID self = get_instance_id();
    for (ObjectID id : child_ids(_children)) {
        Node* c = node_of(id);
        if (c && c->_parent == this) c->_propagate_after_exit_tree();
        if (!node_of(self)) return;
    }
    // Sent after the children's own signals, when _tree is already null.
    emit_signal(ENG_NAME("tree_exited"));
}

// ---------------------------------------------------------------- paths

Node* Node::get_node_or_null(const NodePath& path) const {
    if (path.is_empty()) return nullptr;
    const Node* cur = this;
    size_t first = 0;
    if (path.is_absolute()) {
        if (!_tree) return nullptr;
        Node* root = _tree->get_root();
        // An absolute path must begin with the root's own name, which is why the walk then starts
        // at the second name.
        if (path.get_name_count() == 0 || path.get_name(0) != root->get_name()) return nullptr;
        cur = root;
        first = 1;
    }
    for (size_t i = first; i < path.get_name_count() && cur; ++i) {
        const std::string& part = path.get_name(i).str();
        if (part == ".") continue;
        if (part == "..") {
            // Going above the topmost node gives null, which ends the loop and the search.
            cur = cur->_parent;
            continue;
        }
        if (!part.empty() && part[0] == '%') {
            StringName unique(part.substr(1));
            const Node* found = nullptr;
            // The table of the current node is tried first, then its owner's, so "%Bar" works from
            // a scene's root as well as from a node that root owns.
            for (const Node* scope : {cur, static_cast<const Node*>(cur->get_owner())}) {
                if (!scope || !scope->_owned_unique) continue;
                auto it = scope->_owned_unique->find(unique);
                if (it != scope->_owned_unique->end()) {
                    // The table holds ids, so an entry for a freed node gives null and the next
                    // scope is tried.
                    found = node_of(it->second);
                    if (found) break;
                }
            }
            cur = found;
            continue;
        }
        cur = cur->_find_child_by_name(path.get_name(i));
    }
    return const_cast<Node*>(cur);
}

Node* Node::get_node(const NodePath& path) const {
    Node* n = get_node_or_null(path);
    if (!n) log_error(cat("Node not found: \"", path.str(), "\" (relative to \"", _tree ? get_path().str() : _name.str(), "\")"));
    return n;
}

Node* Node::find_node(const std::string& mask, bool recursive) const {
    // Depth first in child order: a match deep under the first child comes before the second
    // child. This node itself is not tested.
    for (Node* c : _children) {
        if (wildcard_match(mask.c_str(), c->_name.c_str())) return c;
        if (recursive)
            if (Node* found = c->find_node(mask, true)) return found;
    }
    return nullptr;
}

NodePath Node::get_path() const {
    if (!_tree) return NodePath();
    std::vector<const Node*> chain;
    // Collected from this node upward, then read backwards to put the root's name first.
    for (const Node* n = this; n; n = n->_parent) chain.push_back(n);
    std::string s;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        s.push_back('/');
        s += (*it)->_name.str();
    }
    return NodePath(s);
}

NodePath Node::get_path_to(const Node* other) const {
    if (!other) return NodePath();
    if (other == this) return NodePath(".");
    std::vector<const Node*> mine, theirs;
    for (const Node* n = this; n; n = n->_parent) mine.push_back(n);
    for (const Node* n = other; n; n = n->_parent) theirs.push_back(n);
    const Node* common = nullptr;
    // Drops the shared ancestors. From /R/A/B to /R/C this leaves B and A on one side and C on the
    // other, giving "../../C". Only parent links are used, so it also works outside a tree.
    while (!mine.empty() && !theirs.empty() && mine.back() == theirs.back()) {
        common = mine.back();
        mine.pop_back();
        theirs.pop_back();
    }
    // No shared ancestor means two separate trees, which no relative path can join.
    if (!common) return NodePath();
    std::string s;
    for (size_t i = 0; i < mine.size(); ++i) s += s.empty() ? ".." : "/..";
    for (auto it = theirs.rbegin(); it != theirs.rend(); ++it) {
        if (!s.empty()) s.push_back('/');
        s += (*it)->_name.str();
    }
    return NodePath(s);
}

bool Node::is_a_parent_of(const Node* node) const {
    // Starts at the node's parent, so a node does not count as its own parent, and null gives
    // false.
    for (const Node* n = node ? node->_parent : nullptr; n; n = n->_parent)
        if (n == this) return true;
    return false;
}

bool Node::is_greater_than(const Node* other) const {
    if (!other || other == this) return false;
    std::vector<const Node*> a, b;
    for (const Node* n = this; n; n = n->_parent) a.push_back(n);
    for (const Node* n = other; n; n = n->_parent) b.push_back(n);
    // Once the shared ancestors are gone, the last entries are siblings, and their positions
    // decide. The tops of two separate trees both have index -1, so the result is false.
    while (!a.empty() && !b.empty() && a.back() == b.back()) {
        a.pop_back();
        b.pop_back();
    }
    if (a.empty()) return false; // this is an ancestor of other: it comes first
    // The other node is an ancestor of this one, so this one comes later.
    if (b.empty()) return true;
    return a.back()->get_index() > b.back()->get_index();
}

// ---------------------------------------------------------------- owner and unique names

Node* Node::get_owner() const { return node_of(_owner); }

void Node::set_owner(Node* owner) {
    if (owner == get_owner()) return;
    // Looks up the table through the present owner, so it must run before _owner changes.
    if (_unique_in_owner) _unregister_unique();
    // The node itself or an ancestor is accepted. Anything else is logged and leaves the node with
    // no owner, not with the old one.
    if (owner && owner != this && !owner->is_a_parent_of(this)) {
        log_error(cat("set_owner: '", owner->get_name(), "' is not an ancestor of '", _name, "'"));
        owner = nullptr;
    }
    _owner = owner ? owner->get_instance_id() : ObjectID();
    if (_unique_in_owner) _register_unique();
}

void Node::set_unique_name_in_owner(bool unique) {
    if (unique == _unique_in_owner) return;
    if (_unique_in_owner) _unregister_unique();
    _unique_in_owner = unique;
    if (unique) _register_unique();
}

void Node::_register_unique() {
    Node* owner = get_owner();
    // The unique flag stays set without an owner, and set_owner registers the name once there is
    // one.
    if (!owner) return;
    if (!owner->_owned_unique) owner->_owned_unique = std::make_unique<std::unordered_map<StringName, ObjectID>>();
    auto& map = *owner->_owned_unique;
    auto it = map.find(_name);
    // The first live holder keeps a name; an entry left by a freed node is overwritten.
    if (it != map.end() && it->second != get_instance_id() && node_of(it->second)) {
        log_error(cat("Unique name '%", _name, "' is already used in this scene"));
        return;
    }
    map[_name] = get_instance_id();
}

void Node::_unregister_unique() {
    Node* owner = get_owner();
    if (!owner || !owner->_owned_unique) return;
    auto it = owner->_owned_unique->find(_name);
    // A node that lost a clash must not erase the entry of the one that won.
    if (it != owner->_owned_unique->end() && it->second == get_instance_id()) owner->_owned_unique->erase(it);
}

// ---------------------------------------------------------------- freeing

void Node::queue_free() {
    if (_queued_for_deletion) return;
    // A node outside a tree still uses the running tree's delete queue if there is one; the
    // message queue serves when there is none.
    if (SceneTree* tree = _tree ? _tree : SceneTree::get_singleton()) {
        tree->queue_delete(this);
        return;
    }
    _queued_for_deletion = true;
    ObjectID self = get_instance_id();
    MessageQueue::get().push(self, [self]() { delete_object(node_of(self)); });
}

void Node::free() {
    // Freeing a node while its own exit handlers run would pull it out from under them.
    for (const Node* n = this; n; n = n->_parent) {
        // Ancestors are checked as well, because this node may be part of a subtree whose exit
        // walk is still under way.
        if (n->_inside_exit) {
            queue_free();
            return;
        }
    }
    delete_object(this);
}

// ---------------------------------------------------------------- duplicate

Node* Node::duplicate() const {
    Node* copy = _duplicate(this, nullptr);
    if (!copy) return nullptr;
    // Remap scene-made connections whose both ends lie inside the copied subtree.
    std::unordered_map<ObjectID, Node*> map;
    // Pairs originals with copies by child position. The map is filled before connections are
    // made, since a connection may point to a node visited later.
    std::vector<std::pair<const Node*, Node*>> stack{{this, copy}};
    while (!stack.empty()) {
        auto [orig, dup] = stack.back();
        stack.pop_back();
        map[orig->get_instance_id()] = dup;
        for (size_t i = 0; i < orig->_children.size() && i < dup->_children.size(); ++i)
            stack.emplace_back(orig->_children[i], dup->_children[i]);
    }
    for (const auto& [orig_id, dup] : map) {
        const Node* orig = node_of(orig_id);
        for (const Connection& c : orig->get_all_connections()) {
            // Connections without CONNECT_PERSIST, or whose callable is not a method, are not
            // carried over.
            if (!(c.flags & CONNECT_PERSIST) || !c.callable.is_method()) continue;
            auto target = map.find(c.callable.get_object_id());
            // A target inside the subtree is replaced by its copy; one outside stays the same
            // object, so it then hears from both nodes.
            Object* t = target != map.end() ? static_cast<Object*>(target->second) : c.callable.get_object();
            if (t) dup->connect(c.signal, Callable(t, c.callable.get_method()), c.binds, c.flags);
        }
    }
    return copy;
}

bool Node::_derived_from_parents(const StringName& property) {
    // The global place of a node is its parents' and its own: the copy, not yet in any tree,
    // would take it as its own local one.
    const std::string& name = property.str();
    return name.starts_with("global_") || name == "rect_global_position";
}

Node* Node::_duplicate(const Node* original_owner, Node* new_owner) const {
    Object* o = get_class_info().factory ? get_class_info().factory() : nullptr;
    Node* copy = dynamic_cast<Node*>(o);
    if (!copy) {
        // The factory may have made an object that is not a Node; it has no other owner, so it is
        // deleted here.
        if (o) delete_object(o);
        log_error(cat("duplicate: class ", get_class_name(), " can't be instantiated"));
        return nullptr;
    }
    for (const PropertyInfo* p : get_class_info().property_list()) {
        // Properties without a setter can't be written, and the name is copied directly below.
        if (!p->setter || p->name == "name" || _derived_from_parents(p->name)) continue;
        p->setter(copy, p->getter(this));
    }
    // The original's name is already clean and the copy has no siblings yet, so set_name is not
    // needed. A clash is settled when the copy is added to a parent.
    copy->_name = _name;
    copy->_filename = _filename;
    copy->_groups = _groups;
    copy->_pause_mode = _pause_mode;
    Node* owner_for_children = new_owner ? new_owner : copy;
    for (Node* c : _children) {
        Node* cc = c->_duplicate(original_owner, owner_for_children);
        if (!cc) continue;
        copy->add_child(cc);
        if (c->get_owner() == original_owner || c->get_owner() == this) cc->set_owner(owner_for_children);
        if (c->_unique_in_owner) cc->set_unique_name_in_owner(true);
    }
    return copy;
}

// ---------------------------------------------------------------- groups

void Node::add_to_group(const StringName& group, bool persistent) {
    // Adding a group twice changes nothing, so the first call's persistent flag stays.
    for (auto& g : _groups)
        if (g.first == group) return;
    _groups.emplace_back(group, persistent);
    if (_tree) _tree->_add_to_group(group, this);
}

void Node::remove_from_group(const StringName& group) {
    for (auto it = _groups.begin(); it != _groups.end(); ++it) {
        if (it->first == group) {
            _groups.erase(it);
            if (_tree) _tree->_remove_from_group(group, this);
            // The erase has invalidated the iterator, so the loop must end here; add_to_group
            // keeps group names unique.
            return;
        }
    }
}

bool Node::is_in_group(const StringName& group) const {
    for (const auto& g : _groups)
        if (g.first == group) return true;
    return false;
}

std::vector<StringName> Node::get_groups() const {
    std::vector<StringName> out;
    for (const auto& g : _groups) out.push_back(g.first);
    return out;
}

// ---------------------------------------------------------------- processing

void Node::_process_flags_changed() {
    if (_tree) _tree->_process_lists_changed();
}

void Node::set_process(bool enable) {
    // Recorded even if the flag does not change: set_process(false) on a node that is already off
    // still stops the ready step from turning it on.
    _process_set = true;
    if (_f_process == enable) return;
    _f_process = enable;
    _process_flags_changed();
}

void Node::set_physics_process(bool enable) {
    _physics_set = true;
    if (_f_physics_process == enable) return;
    _f_physics_process = enable;
    _process_flags_changed();
}

void Node::set_process_internal(bool enable) {
    // No explicit choice is recorded here, since the ready step does not touch the internal flags.
    if (_f_process_internal == enable) return;
    _f_process_internal = enable;
    _process_flags_changed();
}

void Node::set_physics_process_internal(bool enable) {
    if (_f_physics_process_internal == enable) return;
    _f_physics_process_internal = enable;
    _process_flags_changed();
}

void Node::set_process_input(bool enable) {
    _input_set |= 1;
    _f_process_input = enable;
}
void Node::set_process_unhandled_input(bool enable) {
    _input_set |= 2;
    _f_process_unhandled_input = enable;
}
void Node::set_process_unhandled_key_input(bool enable) {
    _input_set |= 4;
    _f_process_unhandled_key_input = enable;
}
void Node::set_pause_mode(PauseMode mode) { _pause_mode = mode; }

bool Node::can_process() const {
    if (!_tree || !_tree->is_paused()) return true;
    // The nearest node with a mode other than INHERIT decides: under a PROCESS parent, an INHERIT
    // child keeps running while the tree is paused. If the whole chain inherits, the node stops.
    for (const Node* n = this; n; n = n->_parent) {
        if (n->_pause_mode == PauseMode::INHERIT) continue;
        return n->_pause_mode == PauseMode::PROCESS;
    }
    return false;
}

double Node::get_process_delta_time() const { return _tree ? _tree->get_process_delta() : 0.0; }
double Node::get_physics_process_delta_time() const { return _tree ? _tree->get_physics_delta() : 0.0; }

std::string Node::to_string() const { return cat(_name, ":[", get_class_name(), ":", get_instance_id().id, "]"); }

} // namespace eng
