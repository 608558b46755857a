#include "engine/physics/physics_space2d.hpp"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

#include "engine/core/log.hpp"
#include "engine/physics/area2d.hpp"
#include "engine/physics/collision_shape2d.hpp"
#include "engine/physics/physics_body2d.hpp"
#include "engine/scene/scene_tree.hpp"

namespace eng {

ENG_REGISTER_CLASS(PhysicsSpace2D);

namespace {

// A one-way shape only counts contacts whose normal is within 45 degrees of its solid side.
constexpr double ONE_WAY_COS = 0.7071;
constexpr int RECOVERY_ITERATIONS = 4;
constexpr double MIN_MARGIN = 0.001; // px; a zero margin would leave bodies touching exactly
constexpr double TIE_EPSILON = 1e-9;

// Every live space, for sources leaving a tree they can no longer name.
struct SpaceEntry {
    ObjectID tree;
    ObjectID space;
};

std::vector<SpaceEntry>& registry() {
    static std::vector<SpaceEntry> spaces;
    return spaces;
}

template <class T>
T* live(ObjectID id) {
    return dynamic_cast<T*>(ObjectDB::get(id));
}

bool excluded(std::span<const ObjectID> list, ObjectID id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// ---------------------------------------------------------------- internal records

// A node's own transform, rebuilt only when its parts changed (most never turn, so no sines).
struct LocalCache {
    Vector2 position, scale;
    double rotation = 0.0;
    bool valid = false;
    Transform2D xform;

    const Transform2D& of(const Node2D* n) {
        Vector2 p = n->get_position(), sc = n->get_scale();
        double r = n->get_rotation();
        if (valid && p == position && sc == scale && r == rotation) return xform;
        position = p;
        scale = sc;
        rotation = r;
        valid = true;
        xform = r == 0.0 ? Transform2D(sc.x, 0.0, 0.0, sc.y, p.x, p.y) : Transform2D::from_parts(p, r, sc);
        return xform;
    }
};

// A source's shapes, built once per chunk of the world until the source changes.
struct CachedShape {
    collision::WorldShape world;
    int64_t shape_index = 0;
    bool one_way = false;
    double one_way_margin = 1.0;
    Vector2 up;
};

struct CachedChunk {
    std::vector<CachedShape> shapes;
    uint64_t used = 0; // the step that last read it
};

struct SourceCache {
    uint64_t version = 0;
    bool valid = false;
    std::unordered_map<uint64_t, CachedChunk> chunks;
    std::deque<uint64_t> queue; // every chunk's key, oldest first, for letting go of them
};

constexpr double CHUNK_SIZE = 64.0;          // px
constexpr int64_t MAX_CHUNKS_PER_QUERY = 16; // bigger queries ask the source directly
// Past this, each new chunk lets go of the oldest one, unless that one was read this step or
// the last: then it goes to the back of the queue instead. A world busier than this keeps what
// it keeps reading.
constexpr size_t MAX_CACHED_CHUNKS = 4096;

int64_t chunk_of(double v) {
    v = std::clamp(v / CHUNK_SIZE, -double(1 << 30), double(1 << 30));
    auto i = int64_t(v);
    return i - int64_t(v < double(i));
}
uint64_t chunk_key(int64_t x, int64_t y) { return (uint64_t(uint32_t(int32_t(x))) << 32) | uint32_t(int32_t(y)); }

// A source's shapes in one chunk of the world, built on first use.
const CachedChunk& cached_chunk(SourceCache& cache, const CollisionSource& source, int64_t cx, int64_t cy,
                                uint64_t step) {
    auto [it, fresh] = cache.chunks.try_emplace(chunk_key(cx, cy));
    CachedChunk& chunk = it->second;
    chunk.used = step;
    if (!fresh) return chunk;
    Rect2 area(double(cx) * CHUNK_SIZE, double(cy) * CHUNK_SIZE, CHUNK_SIZE, CHUNK_SIZE);
    source.collect_shapes(area, [&](const SourceShape& ss) {
        if (!ss.shape) return;
        CachedShape cs;
        cs.world.build(ss.shape->get_core(), ss.transform);
        if (cs.world.empty() || !cs.world.bounds.intersects(area, true)) return;
        cs.shape_index = ss.shape_index;
        cs.one_way = ss.one_way;
        cs.one_way_margin = ss.one_way_margin;
        cs.up = (-ss.transform.y).normalized();
        chunk.shapes.push_back(std::move(cs));
    });
    cache.queue.push_back(it->first);
    if (cache.chunks.size() > MAX_CACHED_CHUNKS) {
        uint64_t key = cache.queue.front();
        cache.queue.pop_front();
        auto oldest = cache.chunks.find(key);
        if (oldest->second.used + 1 < step) cache.chunks.erase(oldest);
        else cache.queue.push_back(key);
    }
    return chunk;
}

} // namespace

struct PhysicsSpace2D::Slot {
    ObjectID node_id;
    bool watched = false; // counted at its node, which then tells us when it moves
    LocalCache local_cache;
    bool polygon = false;
    int part = 0;
    Ref<Shape2D> shape;
    uint64_t version = 0;
    Transform2D local;
    Transform2D world_xform;
    bool have_world = false;
    collision::WorldShape world;
    bool off = true;      // disabled, no shape or an empty one, as last read
    bool disabled = true; // off, or nothing left of it in the world
    bool one_way = false;
    double one_way_margin = 1.0;
    Vector2 one_way_up{0, -1};
    bool have_up = false; // one_way_up is up to date (only one-way slots need it)
};

struct PhysicsSpace2D::Overlap {
    uint64_t other_serial = 0;
    int64_t other_shape = 0;
    int local_shape = 0;
    ObjectID other_id;
    bool other_is_area = false;
    uint32_t other_handle = 0;

    bool same_key(const Overlap& o) const {
        return other_serial == o.other_serial && other_shape == o.other_shape && local_shape == o.local_shape;
    }
    bool operator<(const Overlap& o) const {
        if (other_serial != o.other_serial) return other_serial < o.other_serial;
        if (other_shape != o.other_shape) return other_shape < o.other_shape;
        return local_shape < o.local_shape;
    }
};

struct PhysicsSpace2D::Collider {
    uint32_t handle = 0;
    uint64_t serial = 0;
    CollisionKind kind = CollisionKind::STATIC;
    ObjectID id;
    CollisionObject2D* object = nullptr; // a collision object,
    CollisionSource* source = nullptr;   // or a source (its node is `id`)
    // Fixed while it is in the space: leaving the tree takes it out.
    CanvasItem* parent_item = nullptr;
    const PhysicsBody2D* body = nullptr;
    const StaticBody2D* static_body = nullptr;
    Transform2D xform;
    Transform2D last_step; // where the last physics step left it
    Vector2 velocity;      // what it moved over that step, per second
    bool stepped = false;  // false until its first step: being placed is not moving
    std::vector<Slot> slots;
    Rect2 bounds;
    Rect2 placed_bounds; // what the grid holds
    bool has_shapes = false;
    bool shapes_dirty = true;
    bool shapes_unread = true; // a shape child moved or changed since they were last read
    uint64_t shapes_seen = 0;  // the newest shape version when they were
    bool chain_stale = false;  // what it builds its transform on changed: count it again
    bool always_read = false; // it builds on an item that moves without telling (a Control)
    // The items it is counted at: itself (watched for its own moves), then those it builds on
    // (watched for what is below them).
    std::vector<ObjectID> watched;
    bool monitoring = false;
    std::vector<Overlap> overlaps;
    // The areas whose overlaps hold it, in no order, so leaving touches only those.
    std::vector<uint32_t> held_by;
    LocalCache local;
    SourceCache cache; // sources only
};

// What a query filters on, one small record per handle beside the colliders, so passing over an
// object does not visit it or its node.
struct PhysicsSpace2D::Broad {
    ObjectID id;
    uint32_t layer = 0;
    uint32_t mask = 0;
    CollisionKind kind = CollisionKind::STATIC;
    bool monitorable = false; // areas: other areas see it
    bool unread = false;      // moved or changed since it was last read
};

struct PhysicsSpace2D::Candidate {
    const Collider* collider = nullptr;
    uint64_t serial = 0; // the collider's, at hand for sorting
    int64_t shape = 0;
    const collision::WorldShape* world = nullptr;
    ObjectID shape_node;
    bool one_way = false;
    double one_way_margin = 1.0;
    Vector2 one_way_up;
};

struct PhysicsSpace2D::AreaEvent {
    ObjectID area;
    ObjectID other;
    bool other_is_area = false;
    bool enter = false;
    bool shape_level = false;
    int64_t other_shape = 0;
    int local_shape = 0;
};

// ---------------------------------------------------------------- lifetime

PhysicsSpace2D* PhysicsSpace2D::of(const Node* node) {
    return node ? of_tree(node->get_tree()) : nullptr;
}

PhysicsSpace2D* PhysicsSpace2D::of_tree(SceneTree* tree) {
    if (!tree) return nullptr;
    static const StringName key("_physics_space");
    if (auto* s = tree->get_meta(key).to_object_as<PhysicsSpace2D>()) return s;
    auto* space = new PhysicsSpace2D(tree);
    tree->set_meta(key, Value(static_cast<Object*>(space)));
    auto& spaces = registry();
    std::erase_if(spaces, [](const SpaceEntry& e) { return !is_instance_valid(e.space); });
    spaces.push_back({tree->get_instance_id(), space->get_instance_id()});
    return space;
}

PhysicsSpace2D::PhysicsSpace2D(SceneTree* tree) : _tree(tree->get_instance_id()) {
    tree->connect("physics_frame", callable_mp(this, &PhysicsSpace2D::_on_physics_frame));
    tree->connect("idle_frame", callable_mp(this, &PhysicsSpace2D::_on_idle_frame));
    ObjectID self = get_instance_id();
    _hooks.push_back(tree->add_hook(SceneTree::Hook::PHYSICS_STEP, [self](double delta) {
        if (auto* s = live<PhysicsSpace2D>(self)) s->_physics_step(delta);
    }));
    _hooks.push_back(tree->add_hook(SceneTree::Hook::PHYSICS_POST, [self](double) {
        if (auto* s = live<PhysicsSpace2D>(self)) s->_physics_post();
    }));
}

PhysicsSpace2D::~PhysicsSpace2D() {
    if (auto* tree = live<SceneTree>(_tree))
        for (int h : _hooks) tree->remove_hook(h);
    for (auto& c : _colliders) {
        if (!c || !c->object) continue;
        _unwatch(*c);
        c->object->_space = nullptr;
    }
}

uint32_t PhysicsSpace2D::_new_handle() {
    if (!_free_handles.empty()) {
        uint32_t h = _free_handles.back();
        _free_handles.pop_back();
        return h;
    }
    _colliders.emplace_back();
    _broad.emplace_back();
    return uint32_t(_colliders.size() - 1);
}

size_t PhysicsSpace2D::get_object_count() const { return _order.size() - _dead.size(); }

PhysicsSpace2D::Collider* PhysicsSpace2D::_collider_of(const CollisionObject2D* o) const {
    if (!o || o->_space != this || o->_handle >= _colliders.size()) return nullptr;
    return _colliders[o->_handle].get();
}

PhysicsSpace2D::Collider* PhysicsSpace2D::_collider_by_id(ObjectID id) const {
    // The few sources first: a tile map floor is the common answer, and a cast that fails is slow.
    for (uint32_t h : _sources)
        if (_colliders[h]->id == id) return _colliders[h].get();
    return _collider_of(dynamic_cast<CollisionObject2D*>(ObjectDB::get(id)));
}

// ---------------------------------------------------------------- registration

void PhysicsSpace2D::add_object(CollisionObject2D* o) {
    if (!o || o->_space == this) return;
    if (o->_space) o->_space->remove_object(o);
    uint32_t h = _new_handle();
    auto c = std::make_unique<Collider>();
    c->handle = h;
    c->serial = _next_serial++;
    c->kind = o->get_collision_kind();
    c->id = o->get_instance_id();
    c->object = o;
    c->parent_item = dynamic_cast<CanvasItem*>(o->get_parent());
    c->body = dynamic_cast<const PhysicsBody2D*>(o);
    c->static_body = dynamic_cast<const StaticBody2D*>(o);
    if (auto* area = dynamic_cast<Area2D*>(o)) c->monitoring = area->is_monitoring();
    o->_space = this;
    o->_handle = h;
    _broad[h] = {c->id, o->get_collision_layer(), o->get_collision_mask(), c->kind, false, false};
    if (auto* area = dynamic_cast<Area2D*>(o)) _broad[h].monitorable = area->is_monitorable();
    Collider& ref = *c;
    _colliders[h] = std::move(c);
    _order.push_back(h);
    if (ref.kind == CollisionKind::AREA) _areas.push_back(h);
    ref.xform = ref.last_step = o->get_global_transform();
    _watch_chain(ref);
    _sync(ref);
}

void PhysicsSpace2D::remove_object(CollisionObject2D* o, bool report) {
    Collider* c = _collider_of(o);
    if (!c) return;
    // Exits first, with the object still whole; they are emitted once it is out of the space.
    std::vector<AreaEvent> events;
    std::swap(events, _pending_events);
    _drop_overlaps_with(*c);
    std::swap(events, _pending_events);
    uint32_t h = c->handle;
    _grid.remove(h);
    _unwatch(*c);
    o->_space = nullptr;
    // Its place in the join order lists is swept at the next step; until then the handle stays
    // out of use, so those lists never name something else.
    _colliders[h].reset();
    _broad[h] = Broad();
    _dead.push_back(h);
    if (report) _emit_events(events);
}

void PhysicsSpace2D::_sweep_dead() {
    if (_dead.empty()) return;
    auto gone = [this](uint32_t h) { return !_colliders[h]; };
    std::erase_if(_order, gone);
    std::erase_if(_areas, gone);
    _free_handles.insert(_free_handles.end(), _dead.begin(), _dead.end());
    _dead.clear();
}

void PhysicsSpace2D::add_source(Node* node, CollisionSource* source) {
    if (!node || !source) return;
    for (uint32_t h : _sources)
        if (_colliders[h]->source == source) return;
    uint32_t h = _new_handle();
    auto c = std::make_unique<Collider>();
    c->handle = h;
    c->serial = _next_serial++;
    c->kind = CollisionKind::STATIC;
    c->id = node->get_instance_id();
    c->source = source;
    c->shapes_dirty = false;
    _colliders[h] = std::move(c);
    _order.push_back(h);
    _sources.push_back(h);
}

void PhysicsSpace2D::remove_source(Node*, CollisionSource* source) {
    for (uint32_t h : _sources) {
        Collider& c = *_colliders[h];
        if (c.source != source) continue;
        std::vector<AreaEvent> events;
        std::swap(events, _pending_events);
        _drop_overlaps_with(c);
        std::swap(events, _pending_events);
        std::erase(_order, h);
        std::erase(_sources, h);
        _colliders[h].reset();
        _broad[h] = Broad();
        _free_handles.push_back(h);
        _emit_events(events);
        return;
    }
}

void add_collision_source(Node* node, CollisionSource* source) {
    if (!node || !source) return;
    PhysicsSpace2D* space = PhysicsSpace2D::of(node);
    if (!space) {
        log_error(cat("add_collision_source: '", node->get_name(), "' is not in a tree"));
        return;
    }
    space->add_source(node, source);
}

void remove_collision_source(Node* node, CollisionSource* source) {
    // Every space, so a source whose node already left its tree still gets out.
    for (const SpaceEntry& e : registry())
        if (auto* s = live<PhysicsSpace2D>(e.space)) s->remove_source(node, source);
}

void PhysicsSpace2D::update_object(CollisionObject2D* o) {
    // Slots name their nodes by id, so re-reading now is safe even while a shape is leaving;
    // a leaving one is still a child now, so the next pass reads it all once more.
    if (Collider* c = _collider_of(o)) {
        c->shapes_dirty = true;
        _sync(*c);
        c->shapes_unread = true;
        _mark_dirty(*c);
    }
}

void PhysicsSpace2D::for_each_object(FunctionRef<void(CollisionObject2D*)> fn) const {
    for (size_t i = 0; i < _order.size(); ++i)
        if (const Collider* c = _colliders[_order[i]].get(); c && c->object) fn(c->object);
}

void PhysicsSpace2D::for_each_source(FunctionRef<void(Node*, CollisionSource*)> fn) const {
    for (uint32_t h : _sources)
        if (auto* node = live<Node>(_colliders[h]->id)) fn(node, _colliders[h]->source);
}

void PhysicsSpace2D::object_kind_changed(CollisionObject2D* o) {
    if (Collider* c = _collider_of(o); c && c->kind != CollisionKind::AREA) {
        c->kind = o->get_collision_kind();
        _broad[c->handle].kind = c->kind;
    }
}

void PhysicsSpace2D::object_filter_changed(CollisionObject2D* o) {
    if (!o || o->_space != this) return;
    Broad& b = _broad[o->_handle];
    b.layer = o->get_collision_layer();
    b.mask = o->get_collision_mask();
    if (auto* area = dynamic_cast<Area2D*>(o)) b.monitorable = area->is_monitorable();
}

void PhysicsSpace2D::area_monitoring_changed(CollisionObject2D* area, bool monitoring) {
    Collider* c = _collider_of(area);
    if (!c || c->kind != CollisionKind::AREA) return;
    c->monitoring = monitoring;
    if (monitoring) return;
    // Forget what is inside now, so that switching back on finds it all again.
    std::vector<Overlap> old;
    std::swap(old, c->overlaps);
    for (size_t i = 0; i < old.size(); ++i) {
        const Overlap& o = old[i];
        _pending_events.push_back({c->id, o.other_id, o.other_is_area, false, true, o.other_shape, o.local_shape});
        bool last = i + 1 == old.size() || old[i + 1].other_serial != o.other_serial;
        if (!last) continue;
        _pending_events.push_back({c->id, o.other_id, o.other_is_area, false, false, 0, 0});
        _forget_holder(o.other_handle, c->handle);
    }
}

// ---------------------------------------------------------------- stepping

void PhysicsSpace2D::_on_physics_frame() {
    _in_physics = true;
    _synced = false;
    ++_step;
}

void PhysicsSpace2D::_on_idle_frame() {
    _in_physics = false;
    _synced = false;
}

void PhysicsSpace2D::_physics_step(double delta) {
    // A paused tree holds the world: no rigid steps, no overlap changes, no signals.
    _sweep_dead();
    auto* tree = live<SceneTree>(_tree);
    if (tree && tree->is_paused()) return;
    _sync_changed();
    // Velocities come from whole steps, so a rider asking mid-step gets the same answer whether
    // its floor has moved yet this step or not.
    for (uint32_t h : _order) {
        if (!_colliders[h]) continue;
        Collider& c = *_colliders[h];
        if (c.source) continue;
        bool moving = c.stepped && delta > 0.0;
        _last_delta = delta;
        c.velocity = moving ? (c.xform.origin - c.last_step.origin) / delta : Vector2();
        c.last_step = c.xform;
        c.stepped = true;
    }
    for (size_t i = 0; i < _step_callbacks.size(); ++i) {
        auto fn = _step_callbacks[i].fn; // a callback may remove callbacks
        fn(delta);
    }
    if (!_step_callbacks.empty()) _sync_changed();
    for (size_t i = 0; i < _areas.size(); ++i)
        if (Collider* a = _colliders[_areas[i]].get()) _detect_area(*a);
}

void PhysicsSpace2D::_physics_post() {
    std::vector<AreaEvent> events;
    std::swap(events, _pending_events);
    _emit_events(events);
    _in_physics = false;
}

int PhysicsSpace2D::add_step_callback(std::function<void(double)> fn) {
    int id = _next_callback++;
    _step_callbacks.push_back({id, std::move(fn)});
    return id;
}

void PhysicsSpace2D::remove_step_callback(int id) {
    std::erase_if(_step_callbacks, [id](const StepCallback& c) { return c.id == id; });
}

// ---------------------------------------------------------------- transforms and shapes

void PhysicsSpace2D::_ensure_synced() {
    if (!_synced) _sync_changed();
}

void PhysicsSpace2D::flush_transforms() { _sync_all(); }

// What did not change reads the same again, so only what changed is read; a change inside any
// shape resource (shared, and not told to us) has everything read.
void PhysicsSpace2D::_sync_changed() {
    if (Shape2D::get_latest_version() != _shapes_seen) {
        _sync_all();
        return;
    }
    _synced = true;
    _dirty_scratch.clear();
    std::swap(_dirty_scratch, _dirty);
    for (uint32_t h : _dirty_scratch)
        if (_broad[h].unread) _sync(*_colliders[h]);
    _check_sources();
}

void PhysicsSpace2D::_sync_all() {
    _synced = true;
    _shapes_seen = Shape2D::get_latest_version();
    _dirty.clear(); // all of it is read now; whatever must be read again queues anew
    for (uint32_t h : _order)
        if (Collider* c = _colliders[h].get()) _sync(*c);
    _check_sources();
}

bool PhysicsSpace2D::_stale(const Collider& c) const {
    return _broad[c.handle].unread || c.shapes_seen != Shape2D::get_latest_version();
}

void PhysicsSpace2D::_mark_dirty(Collider& c) {
    if (c.object) _queue(c.handle);
}

// Movers come here at every move, so it touches nothing but the small record.
void PhysicsSpace2D::_queue(uint32_t h) {
    if (_broad[h].unread) return;
    _broad[h].unread = true;
    _dirty.push_back(h);
}

void PhysicsSpace2D::object_changed(CollisionObject2D* o, bool above) {
    if (!o || o->_space != this) return;
    if (above) _colliders[o->_handle]->chain_stale = true;
    _queue(o->_handle);
}

void PhysicsSpace2D::shape_changed(CollisionObject2D* o) {
    if (!o || o->_space != this) return;
    _colliders[o->_handle]->shapes_unread = true;
    _queue(o->_handle);
}

namespace {
void unwatch_chain(std::vector<ObjectID>& chain) {
    for (size_t i = 0; i < chain.size(); ++i) {
        auto* item = static_cast<CanvasItem*>(ObjectDB::get(chain[i]));
        if (!item) continue;
        if (i == 0) item->_watch_own_transform(-1);
        else item->_watch_transform_below(-1);
    }
    chain.clear();
}
} // namespace

// Counted at itself and every item it builds its transform on, it hears of each move of any of
// them. Above an item that is not a Node2D it cannot, and is read at every pass instead.
void PhysicsSpace2D::_watch_chain(Collider& c) {
    unwatch_chain(c.watched);
    c.chain_stale = false;
    c.always_read = false;
    c.object->_watch_own_transform(1);
    c.watched.push_back(c.id);
    for (CanvasItem* item = c.object->get_parent_item(); item; item = item->get_parent_item()) {
        if (!dynamic_cast<Node2D*>(item)) {
            c.always_read = true;
            break;
        }
        item->_watch_transform_below(1);
        c.watched.push_back(item->get_instance_id());
    }
}

void PhysicsSpace2D::_unwatch(Collider& c) {
    unwatch_chain(c.watched);
    _unwatch_slots(c.slots);
}

void PhysicsSpace2D::_unwatch_slots(std::vector<Slot>& slots) {
    for (Slot& s : slots) {
        if (!s.watched) continue;
        if (auto* n = static_cast<CanvasItem*>(ObjectDB::get(s.node_id))) n->_watch_own_transform(-1);
        s.watched = false;
    }
}

void PhysicsSpace2D::_check_sources() {
    // Sources are asked for their version here, not at every query; a change made mid-step is
    // seen from the next re-read on.
    for (uint32_t h : _sources) {
        Collider& c = *_colliders[h];
        if (!is_instance_valid(c.id)) continue;
        uint64_t v = c.source->get_collision_version();
        if (!c.cache.valid || v != c.cache.version) {
            c.cache.chunks.clear();
            c.cache.queue.clear();
            c.cache.version = v;
            c.cache.valid = true;
        }
    }
}

void PhysicsSpace2D::_rebuild_slots(Collider& c) {
    c.shapes_dirty = false;
    _unwatch_slots(c.slots);
    c.slots.clear();
    for (Node* child : c.object->get_children()) {
        if (auto* shape = dynamic_cast<CollisionShape2D*>(child)) {
            Slot s;
            s.node_id = child->get_instance_id();
            s.watched = true;
            shape->_watch_own_transform(1);
            c.slots.push_back(std::move(s));
        } else if (auto* poly = dynamic_cast<CollisionPolygon2D*>(child)) {
            for (size_t i = 0; i < poly->get_parts().size(); ++i) {
                Slot s;
                s.node_id = child->get_instance_id();
                s.polygon = true;
                s.part = int(i);
                s.watched = true;
                poly->_watch_own_transform(1);
                c.slots.push_back(std::move(s));
            }
        }
    }
}

// What a shape child says about its slot: false when the child is gone or holds fewer parts.
bool PhysicsSpace2D::_read_slot(const CollisionObject2D* o, Slot& s) {
    Node* n = static_cast<Node*>(ObjectDB::get(s.node_id));
    s.off = true;
    if (!n || n->get_parent() != o) return false;
    const Shape2D* shape;
    bool disabled;
    if (s.polygon) {
        auto* p = static_cast<CollisionPolygon2D*>(n);
        if (size_t(s.part) >= p->get_parts().size()) return false;
        shape = p->get_parts()[size_t(s.part)].get();
        disabled = p->is_disabled();
        s.one_way = p->is_one_way_collision_enabled();
        s.one_way_margin = p->get_one_way_collision_margin();
    } else {
        auto* cs = static_cast<CollisionShape2D*>(n);
        shape = cs->get_shape().get();
        disabled = cs->is_disabled();
        s.one_way = cs->is_one_way_collision_enabled();
        s.one_way_margin = cs->get_one_way_collision_margin();
    }
    if (disabled || !shape || shape->get_core().points.empty()) return true;
    s.off = false;
    s.local = s.local_cache.of(static_cast<Node2D*>(n));
    if (shape != s.shape.get()) {
        s.shape = Ref<Shape2D>(const_cast<Shape2D*>(shape));
        s.have_world = false;
    }
    return true;
}

// The slot's shape in the world, rebuilt only when its place or its shape changed.
void PhysicsSpace2D::_place_slot(Slot& s, const Transform2D& g) {
    s.disabled = true;
    if (s.off) return;
    const Shape2D* shape = s.shape.get();
    Transform2D w = g * s.local;
    if (!s.have_world || shape->get_version() != s.version || !(w == s.world_xform)) {
        s.version = shape->get_version();
        s.world_xform = w;
        s.world.build(shape->get_core(), w);
        s.have_world = true;
        s.have_up = false;
    }
    if (s.one_way && !s.have_up) {
        s.one_way_up = (-s.world_xform.y).normalized();
        s.have_up = true;
    }
    s.disabled = s.world.empty();
}

void PhysicsSpace2D::_sync(Collider& c) {
    if (c.source) return;
    if (c.chain_stale) _watch_chain(c);
    _broad[c.handle].unread = false;
    CollisionObject2D* o = c.object;
    const Transform2D& own = c.local.of(o);
    CanvasItem* parent = o->is_set_as_toplevel() ? nullptr : c.parent_item;
    Transform2D g = parent ? parent->get_global_transform() * own : own;
    c.xform = g;
    // The shape children are read only when one of them, or a shape anywhere, may have changed;
    // a body that only moved places its shapes again.
    uint64_t shapes_now = Shape2D::get_latest_version();
    bool read = c.shapes_unread || c.always_read || c.shapes_seen != shapes_now;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (c.shapes_dirty) {
            _rebuild_slots(c);
            read = true;
        }
        bool any = false;
        Rect2 bounds;
        for (Slot& s : c.slots) {
            if (read && !_read_slot(o, s)) c.shapes_dirty = true;
            _place_slot(s, g);
            if (s.disabled) continue;
            bounds = any ? bounds.merge(s.world.bounds) : s.world.bounds;
            any = true;
        }
        if (!c.shapes_dirty || attempt == 1) {
            c.has_shapes = any;
            c.bounds = bounds;
            break;
        }
    }
    if (read) {
        c.shapes_unread = false;
        c.shapes_seen = shapes_now;
    }
    if (!c.has_shapes) _grid.remove(c.handle);
    else if (!(c.bounds == c.placed_bounds) || !_grid.contains(c.handle)) _grid.set(c.handle, c.bounds);
    c.placed_bounds = c.bounds;
    if (c.always_read || c.shapes_dirty) _mark_dirty(c);
}

void PhysicsSpace2D::body_moved(CollisionObject2D* body, Vector2 travel) {
    Collider* c = _collider_of(body);
    if (!c) return;
    // Read again at the next pass all the same, as if it had been moved by hand.
    _mark_dirty(*c);
    c->xform.origin += travel;
    for (Slot& s : c->slots) {
        if (!s.have_world) continue;
        s.world_xform.origin += travel;
        s.world.translate(travel);
    }
    if (c->has_shapes) {
        c->bounds.position += travel;
        _grid.set(c->handle, c->bounds);
        c->placed_bounds = c->bounds;
    }
}

Vector2 PhysicsSpace2D::get_collider_velocity(ObjectID id) {
    _ensure_synced();
    Collider* c = _collider_by_id(id);
    return c ? _velocity_of(*c) : Vector2();
}

Vector2 PhysicsSpace2D::_velocity_of(const Collider& c) const {
    if (c.source) return c.source->get_collision_velocity();
    // Moved already this step: that move is the freshest word; otherwise the last step's.
    Vector2 v = c.velocity;
    if (c.stepped && _last_delta > 0.0 && c.xform.origin != c.last_step.origin)
        v = (c.xform.origin - c.last_step.origin) / _last_delta;
    if (c.static_body) v += c.static_body->get_constant_linear_velocity();
    return v;
}

// ---------------------------------------------------------------- gathering

template <class Accept>
void PhysicsSpace2D::_gather(const Rect2& box, uint32_t mask, Accept&& accept, bool refresh) {
    _candidates.clear();
    _pool_used = 0;
    _handles.clear();
    _grid.query(box, [&](uint32_t h) {
        const Broad& b = _broad[h];
        if ((b.layer & mask) && accept(b, h)) _handles.push_back(h);
    });
    for (uint32_t h : _handles) {
        Collider& c = *_colliders[h];
        // What moved since the last re-read (a platform its code just moved) is seen where it is.
        if (refresh && _stale(c)) _sync(c);
        for (size_t i = 0; i < c.slots.size(); ++i) {
            const Slot& s = c.slots[i];
            if (s.disabled || !s.world.bounds.intersects(box, true)) continue;
            _candidates.push_back(
                {&c, c.serial, int64_t(i), &s.world, s.node_id, s.one_way, s.one_way_margin, s.one_way_up});
        }
    }
    for (uint32_t h : _sources) {
        Collider& c = *_colliders[h];
        if (!is_instance_valid(c.id)) continue;
        Broad b{c.id, c.source->get_collision_layer(), c.source->get_collision_mask(), CollisionKind::STATIC, false,
                false};
        if (!(b.layer & mask) || !accept(b, h)) continue;
        Vector2 e = box.end();
        int64_t x0 = chunk_of(box.position.x), y0 = chunk_of(box.position.y), x1 = chunk_of(e.x), y1 = chunk_of(e.y);
        if (!c.cache.valid || (x1 - x0 + 1) * (y1 - y0 + 1) > MAX_CHUNKS_PER_QUERY) {
            c.source->collect_shapes(box, [&](const SourceShape& ss) {
                if (!ss.shape) return;
                if (_pool_used == _pool.size()) _pool.push_back(std::make_unique<collision::WorldShape>());
                collision::WorldShape& w = *_pool[_pool_used];
                w.build(ss.shape->get_core(), ss.transform);
                if (w.empty() || !w.bounds.intersects(box, true)) return;
                ++_pool_used;
                Vector2 up = (-ss.transform.y).normalized();
                _candidates.push_back({&c, c.serial, ss.shape_index, &w, ObjectID(), ss.one_way, ss.one_way_margin, up});
            });
            continue;
        }
        for (int64_t cx = x0; cx <= x1; ++cx) {
            for (int64_t cy = y0; cy <= y1; ++cy) {
                const CachedChunk& chunk = cached_chunk(c.cache, *c.source, cx, cy, _step);
                for (const CachedShape& cs : chunk.shapes) {
                    if (!cs.world.bounds.intersects(box, true)) continue;
                    _candidates.push_back(
                        {&c, c.serial, cs.shape_index, &cs.world, ObjectID(), cs.one_way, cs.one_way_margin, cs.up});
                }
            }
        }
    }
    // By object, then shape; a tile shape on a chunk border came once per chunk.
    if (_candidates.size() < 2) return;
    std::sort(_candidates.begin(), _candidates.end(), [](const Candidate& a, const Candidate& b) {
        if (a.serial != b.serial) return a.serial < b.serial;
        return a.shape < b.shape;
    });
    _candidates.erase(std::unique(_candidates.begin(), _candidates.end(),
                                  [](const Candidate& a, const Candidate& b) {
                                      return a.collider == b.collider && a.shape == b.shape;
                                  }),
                      _candidates.end());
}

// ---------------------------------------------------------------- motion

bool PhysicsSpace2D::test_body_motion(CollisionObject2D* body, const Transform2D& from, Vector2 motion,
                                      const PhysicsMotionParams& params, PhysicsMotionResult* out) {
    PhysicsMotionResult r;
    r.travel = motion;
    Collider* bc = _collider_of(body);
    if (!bc) {
        if (out) *out = r;
        return false;
    }
    _ensure_synced();
    if (params.refresh_body && _stale(*bc)) _sync(*bc);

    // The body's shapes where the motion starts.
    std::vector<int>& local_index = _local_index;
    local_index.clear();
    size_t n = 0;
    bool same_basis = from.x == bc->xform.x && from.y == bc->xform.y;
    Vector2 shift = from.origin - bc->xform.origin;
    for (size_t i = 0; i < bc->slots.size(); ++i) {
        const Slot& s = bc->slots[i];
        if (s.disabled) continue;
        if (_body_shapes.size() <= n) _body_shapes.emplace_back();
        collision::WorldShape& w = _body_shapes[n];
        if (same_basis) {
            w = s.world;
            w.translate(shift);
        } else {
            w.build(s.shape->get_core(), from * s.local);
        }
        local_index.push_back(int(i));
        ++n;
    }
    if (n == 0) {
        if (out) *out = r;
        return false;
    }
    if (!motion.is_finite()) {
        log_error(cat("test_body_motion: '", body->get_name(), "' was asked to move by ", motion));
        r.travel = {};
        if (out) *out = r;
        return false;
    }

    double margin = std::max(params.margin, MIN_MARGIN);
    uint32_t mask = body->get_collision_mask();
    const Collider* self = bc;
    const PhysicsBody2D* pbody = bc->body;
    auto accept = [&](const Broad& c, uint32_t h) {
        if (h == self->handle || c.kind == CollisionKind::AREA) return false;
        if (params.infinite_inertia && c.kind == CollisionKind::RIGID) return false;
        if (excluded(params.exclude, c.id)) return false;
        if (pbody && excluded(pbody->get_exception_ids(), c.id)) return false;
        return true;
    };
    auto shapes_bounds = [&](Vector2 offset) {
        Rect2 b = _body_shapes[0].bounds;
        for (size_t k = 1; k < n; ++k) b = b.merge(_body_shapes[k].bounds);
        b.position += offset;
        return b;
    };

    // One gather serves the push out and the sweep, unless the push goes further than its slack.
    constexpr double SLACK = 4.0; // px
    Rect2 start = shapes_bounds({});
    auto gather_at = [&](Vector2 at) {
        Rect2 b = start;
        b.position += at;
        b = b.merge(Rect2(b.position + motion, b.size)).grow(margin + SLACK);
        _gather(b, mask, accept);
        return at;
    };
    Vector2 gathered_at = gather_at({});

    // Out of whatever the shapes overlap, or are closer to than the margin.
    Vector2 offset;
    for (int iter = 0; iter < RECOVERY_ITERATIONS; ++iter) {
        if ((offset - gathered_at).length_squared() > SLACK * SLACK) gathered_at = gather_at(offset);
        Vector2 recover;
        for (size_t k = 0; k < n; ++k) {
            Rect2 kb = _body_shapes[k].bounds;
            kb.position += offset;
            kb = kb.grow(margin);
            for (const Candidate& cand : _candidates) {
                if (!cand.world->bounds.intersects(kb, true)) continue;
                collision::Contact ct = collision::contact(_body_shapes[k], offset + recover, *cand.world);
                if (ct.distance >= margin) continue;
                if (cand.one_way && (ct.normal.dot(cand.one_way_up) < ONE_WAY_COS || -ct.distance > cand.one_way_margin))
                    continue;
                recover += ct.normal * (margin - ct.distance);
            }
        }
        if (recover == Vector2()) break;
        offset += recover;
    }

    // Then along the motion to the first contact.
    bool have = false;
    double best_t = 1.0, best_closing = 0.0;
    collision::Contact best_contact;
    const Candidate* best = nullptr;
    int best_local = 0;
    Vector2 dir = motion.normalized();
    if (motion != Vector2()) {
        if ((offset - gathered_at).length_squared() > SLACK * SLACK) gathered_at = gather_at(offset);
        for (size_t k = 0; k < n; ++k) {
            Rect2 kb = _body_shapes[k].bounds;
            kb.position += offset;
            kb = kb.merge(Rect2(kb.position + motion, kb.size)).grow(margin);
            for (const Candidate& cand : _candidates) {
                if (!cand.world->bounds.intersects(kb, true)) continue;
                if (cand.one_way) {
                    if (motion.dot(cand.one_way_up) >= 0.0) continue;
                    collision::Contact c0 = collision::contact(_body_shapes[k], offset, *cand.world);
                    if (-c0.distance > cand.one_way_margin) continue;
                }
                collision::Cast hit = collision::cast(_body_shapes[k], offset, motion, *cand.world, margin);
                if (!hit.hit) continue;
                if (cand.one_way && hit.contact.normal.dot(cand.one_way_up) < ONE_WAY_COS) continue;
                double closing = -dir.dot(hit.contact.normal);
                bool better = !have || hit.t < best_t - TIE_EPSILON ||
                              (hit.t <= best_t + TIE_EPSILON && closing > best_closing + TIE_EPSILON);
                if (!better) continue;
                have = true;
                best_t = hit.t;
                best_closing = closing;
                best_contact = hit.contact;
                best = &cand;
                best_local = local_index[k];
            }
        }
    }

    if (!have) {
        r.travel = offset + motion;
        r.remainder = {};
        if (out) *out = r;
        return false;
    }
    r.collided = true;
    r.travel = offset + motion * best_t;
    r.remainder = motion * (1.0 - best_t);
    r.position = best_contact.point_b;
    r.normal = best_contact.normal;
    r.collider_id = best->collider->id;
    r.collider_shape = best->shape;
    r.collider_shape_node = best->shape_node;
    r.local_shape = best_local;
    r.local_shape_node = bc->slots[size_t(best_local)].node_id;
    r.collider_velocity = _velocity_of(*best->collider);
    if (out) *out = r;
    return true;
}

// ---------------------------------------------------------------- queries

namespace {
template <class Record>
bool query_accepts(const PhysicsQuery& q, const Record& c) {
    if (excluded(q.exclude, c.id)) return false;
    return c.kind == CollisionKind::AREA ? q.collide_with_areas : q.collide_with_bodies;
}
} // namespace

std::vector<PhysicsShapeResult> PhysicsSpace2D::intersect_point(Vector2 point, const PhysicsQuery& q, int max_results) {
    std::vector<PhysicsShapeResult> out;
    if (max_results <= 0 || !point.is_finite()) return out;
    _ensure_synced();
    _gather(Rect2(point, {}), q.collision_mask, [&](const Broad& c, uint32_t) { return query_accepts(q, c); });
    for (const Candidate& cand : _candidates) {
        if (!collision::contains_point(*cand.world, point)) continue;
        Object* obj = ObjectDB::get(cand.collider->id);
        if (!obj) continue;
        out.push_back({obj, cand.collider->id, cand.shape});
        if (int(out.size()) >= max_results) break;
    }
    return out;
}

bool PhysicsSpace2D::intersect_ray(Vector2 from, Vector2 to, PhysicsRayResult& result, const PhysicsQuery& q) {
    if (!from.is_finite() || !to.is_finite()) return false;
    _ensure_synced();
    _gather(Rect2(from, {}).expand(to), q.collision_mask,
            [&](const Broad& c, uint32_t) { return query_accepts(q, c); });
    bool have = false;
    collision::RayHit best;
    const Candidate* best_cand = nullptr;
    for (const Candidate& cand : _candidates) {
        collision::RayHit hit;
        if (!collision::intersect_ray(*cand.world, from, to, hit)) continue;
        if (have && hit.t >= best.t) continue;
        have = true;
        best = hit;
        best_cand = &cand;
    }
    if (!have) return false;
    result.position = from + (to - from) * best.t;
    result.normal = best.normal;
    result.collider_id = best_cand->collider->id;
    result.collider = ObjectDB::get(result.collider_id);
    result.shape = best_cand->shape;
    return result.collider != nullptr;
}

std::vector<PhysicsShapeResult> PhysicsSpace2D::intersect_shape(const Shape2D& shape, const Transform2D& xform,
                                                                const PhysicsQuery& q, int max_results) {
    std::vector<PhysicsShapeResult> out;
    if (max_results <= 0) return out;
    collision::WorldShape w;
    w.build(shape.get_core(), xform);
    if (w.empty() || !w.bounds.position.is_finite() || !w.bounds.size.is_finite()) return out;
    _ensure_synced();
    _gather(w.bounds, q.collision_mask, [&](const Broad& c, uint32_t) { return query_accepts(q, c); });
    for (const Candidate& cand : _candidates) {
        if (!collision::overlaps(w, *cand.world)) continue;
        Object* obj = ObjectDB::get(cand.collider->id);
        if (!obj) continue;
        out.push_back({obj, cand.collider->id, cand.shape});
        if (int(out.size()) >= max_results) break;
    }
    return out;
}

// ---------------------------------------------------------------- areas

void PhysicsSpace2D::_detect_area(Collider& a) {
    _new_overlaps.clear();
    if (a.monitoring && a.has_shapes) {
        _gather(
            a.bounds, _broad[a.handle].mask,
            [&](const Broad& c, uint32_t h) {
                if (h == a.handle) return false;
                return c.kind != CollisionKind::AREA || c.monitorable;
            },
            false);
        for (size_t i = 0; i < a.slots.size(); ++i) {
            const Slot& s = a.slots[i];
            if (s.disabled) continue;
            for (const Candidate& cand : _candidates) {
                if (!collision::overlaps(s.world, *cand.world)) continue;
                _new_overlaps.push_back({cand.collider->serial, cand.shape, int(i), cand.collider->id,
                                         cand.collider->kind == CollisionKind::AREA, cand.collider->handle});
            }
        }
        std::sort(_new_overlaps.begin(), _new_overlaps.end());
        _new_overlaps.erase(std::unique(_new_overlaps.begin(), _new_overlaps.end(),
                                        [](const Overlap& x, const Overlap& y) { return x.same_key(y); }),
                            _new_overlaps.end());
    }

    // Walk both sorted lists one object at a time: exits of every object first, then entries.
    const std::vector<Overlap>& old = a.overlaps;
    const std::vector<Overlap>& now = _new_overlaps;
    if (old.empty() && now.empty()) return;
    std::vector<AreaEvent>& enters = _enters;
    enters.clear();
    size_t events_before = _pending_events.size();
    size_t i = 0, j = 0;
    while (i < old.size() || j < now.size()) {
        uint64_t serial = i < old.size() ? old[i].other_serial : UINT64_MAX;
        if (j < now.size()) serial = std::min(serial, now[j].other_serial);
        size_t i0 = i, j0 = j;
        while (i < old.size() && old[i].other_serial == serial) ++i;
        while (j < now.size() && now[j].other_serial == serial) ++j;
        const Overlap& any = i > i0 ? old[i0] : now[j0];
        // Shape pairs, in key order.
        size_t x = i0, y = j0;
        bool entered_object = i == i0;
        bool left_object = j == j0;
        if (entered_object) {
            enters.push_back({a.id, any.other_id, any.other_is_area, true, false, 0, 0});
            _colliders[any.other_handle]->held_by.push_back(a.handle);
        }
        while (x < i || y < j) {
            if (y >= j || (x < i && old[x] < now[y])) {
                _pending_events.push_back({a.id, old[x].other_id, old[x].other_is_area, false, true, old[x].other_shape,
                                           old[x].local_shape});
                ++x;
            } else if (x >= i || now[y] < old[x]) {
                enters.push_back({a.id, now[y].other_id, now[y].other_is_area, true, true, now[y].other_shape,
                                  now[y].local_shape});
                ++y;
            } else {
                ++x;
                ++y;
            }
        }
        if (left_object) {
            _pending_events.push_back({a.id, any.other_id, any.other_is_area, false, false, 0, 0});
            _forget_holder(any.other_handle, a.handle);
        }
    }
    if (enters.empty() && _pending_events.size() == events_before) return; // the same as before
    _pending_events.insert(_pending_events.end(), enters.begin(), enters.end());
    a.overlaps.assign(now.begin(), now.end());
}

void PhysicsSpace2D::_forget_holder(uint32_t held, uint32_t area) {
    std::vector<uint32_t>& holders = _colliders[held]->held_by;
    auto it = std::find(holders.begin(), holders.end(), area);
    if (it == holders.end()) return;
    *it = holders.back();
    holders.pop_back();
}

void PhysicsSpace2D::_drop_overlaps_with(Collider& gone) {
    // An area leaving says nothing about what it held; what it held forgets it.
    for (size_t i = 0; i < gone.overlaps.size(); ++i)
        if (i == 0 || gone.overlaps[i].other_serial != gone.overlaps[i - 1].other_serial)
            _forget_holder(gone.overlaps[i].other_handle, gone.handle);
    gone.overlaps.clear();
    // The areas holding it report it gone, in join order.
    std::vector<uint32_t> holders;
    std::swap(holders, gone.held_by);
    std::sort(holders.begin(), holders.end(),
              [this](uint32_t x, uint32_t y) { return _colliders[x]->serial < _colliders[y]->serial; });
    for (uint32_t h : holders) {
        Collider& a = *_colliders[h];
        auto first = std::partition_point(a.overlaps.begin(), a.overlaps.end(),
                                          [&](const Overlap& o) { return o.other_serial < gone.serial; });
        auto last = std::partition_point(first, a.overlaps.end(),
                                         [&](const Overlap& o) { return o.other_serial == gone.serial; });
        if (first == last) continue;
        for (auto it = first; it != last; ++it)
            _pending_events.push_back({a.id, it->other_id, it->other_is_area, false, true, it->other_shape, it->local_shape});
        _pending_events.push_back({a.id, first->other_id, first->other_is_area, false, false, 0, 0});
        a.overlaps.erase(first, last);
    }
}

void PhysicsSpace2D::_emit_events(std::vector<AreaEvent>& events) {
    // By [shape level][other is an area][enter].
    static const StringName names[2][2][2] = {
        {{"body_exited", "body_entered"}, {"area_exited", "area_entered"}},
        {{"body_shape_exited", "body_shape_entered"}, {"area_shape_exited", "area_shape_entered"}}};
    for (const AreaEvent& e : events) {
        auto* area = live<CollisionObject2D>(e.area);
        if (!area || area->_space != this) continue;
        Object* other = ObjectDB::get(e.other);
        if (!other) continue;
        const StringName& sig = names[e.shape_level][e.other_is_area][e.enter];
        if (e.shape_level) area->emit_signal(sig, int64_t(e.other.id), other, e.other_shape, int64_t(e.local_shape));
        else area->emit_signal(sig, other);
    }
}

std::vector<Object*> PhysicsSpace2D::get_overlapping(const CollisionObject2D* area, bool areas) const {
    std::vector<Object*> out;
    const Collider* c = _collider_of(area);
    if (!c) return out;
    uint64_t last = 0;
    for (const Overlap& o : c->overlaps) {
        if (o.other_is_area != areas || o.other_serial == last) continue;
        last = o.other_serial;
        if (Object* obj = ObjectDB::get(o.other_id)) out.push_back(obj);
    }
    return out;
}

bool PhysicsSpace2D::overlaps(const CollisionObject2D* area, ObjectID other) const {
    const Collider* c = _collider_of(area);
    if (!c) return false;
    return std::any_of(c->overlaps.begin(), c->overlaps.end(), [&](const Overlap& o) { return o.other_id == other; });
}

} // namespace eng
