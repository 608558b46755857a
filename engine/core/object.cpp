/*
 * Gives objects ids that can outlive them, finds methods, properties and signals by name, and
 * delivers signals. Construction registers an object in a slot table and destruction clears its
 * slot, so ids kept by callables and queued calls then resolve to null. Access by name searches
 * from the object's class up through its parents. Emission walks a snapshot of the connections and
 * either calls each handler at once or hands it to the message queue. The slot table and the class
 * map are shared by the whole process.
 */
#include "engine/core/object.hpp"

#include <algorithm>
#include <mutex>

#include "engine/core/log.hpp"
#include "engine/core/message_queue.hpp"
#include "engine/core/task.hpp"

namespace eng {

// ---------------------------------------------------------------- ObjectDB

namespace {

// A slot outlives the objects put in it; the generation tells an id from an earlier use apart from
// the current one.
struct DBSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

struct DBState {
    std::vector<DBSlot> slots{1}; // slot 0 stays unused so that id 0 is null
    std::vector<uint32_t> free_slots;
    size_t live = 0;
};

DBState& db() {
    static DBState s;
    return s;
}

} // namespace

// Takes a freed slot before growing the table. The id packs the generation above the slot index:
// the first object in slot 5 gets generation 1 and id (1 << 32) | 5 = 4294967301. The next object
// there gets generation 2, so the first id no longer matches.
ObjectID ObjectDB::add(Object* o) {
    DBState& s = db();
    uint32_t index;
    if (!s.free_slots.empty()) {
        index = s.free_slots.back();
        s.free_slots.pop_back();
    } else {
        index = uint32_t(s.slots.size());
        s.slots.emplace_back();
    }
    DBSlot& slot = s.slots[index];
    slot.object = o;
    slot.generation += 1;
    // The counter can wrap to 0, which is the value of a slot not yet used, so it is skipped.
    if (slot.generation == 0) slot.generation = 1;
    ++s.live;
    return ObjectID((uint64_t(slot.generation) << 32) | index);
}

void ObjectDB::remove(ObjectID id) {
    DBState& s = db();
    uint32_t index = id.slot();
    // Null ids, slots out of range and ids from an earlier use are ignored, so the present owner
    // of a reused slot keeps its entry.
    if (index == 0 || index >= s.slots.size() || s.slots[index].generation != id.generation()) return;
    // The generation stays until add() reuses the slot. Meanwhile the old id still matches, but
    // reads this null.
    s.slots[index].object = nullptr;
    s.free_slots.push_back(index);
    --s.live;
}

Object* ObjectDB::get(ObjectID id) {
    if (!id) return nullptr;
    const DBState& s = db();
    uint32_t index = id.slot();
    if (index >= s.slots.size()) return nullptr;
    const DBSlot& slot = s.slots[index];
    return slot.generation == id.generation() ? slot.object : nullptr;
}

size_t ObjectDB::live_count() { return db().live; }

// ---------------------------------------------------------------- ClassInfo / ClassDB

void ClassInfo::_bind_now() const {
    // One lock for every class: binding one may look at another (its parent, a default value).
    static std::recursive_mutex lock;
    std::lock_guard guard(lock);
    // The mutex is recursive, so the binding thread can come back here through a lookup; _binding
    // then makes it return instead of binding twice. A relaxed read is enough because the lock is
    // held.
    if (_bound.load(std::memory_order_relaxed) || _binding) return; // its own bind_members sees what is there so far
    _binding = true;
    _bind(const_cast<ClassInfo&>(*this));
    _binding = false;
    // Set last and with release order, so a thread that sees it through an acquire load also sees
    // everything _bind() filled in.
    _bound.store(true, std::memory_order_release);
}

// Walks from this class to the root, binding each class only when it is reached. The nearest
// definition wins, so a subclass entry hides its parent's.
const MethodInfo* ClassInfo::find_method(const StringName& n) const {
    for (const ClassInfo* c = this; c; c = c->parent) {
        c->_ensure_bound();
        auto it = c->_methods.find(n);
        if (it != c->_methods.end()) return &it->second;
    }
    return nullptr;
}

const PropertyInfo* ClassInfo::find_property(const StringName& n) const {
    for (const ClassInfo* c = this; c; c = c->parent) {
        c->_ensure_bound();
        auto it = c->_property_index.find(n);
        if (it != c->_property_index.end()) return &c->_properties[it->second];
    }
    return nullptr;
}

const SignalInfo* ClassInfo::find_signal(const StringName& n) const {
    for (const ClassInfo* c = this; c; c = c->parent) {
        c->_ensure_bound();
        auto it = c->_signals.find(n);
        if (it != c->_signals.end()) return &it->second;
    }
    return nullptr;
}

bool ClassInfo::is_a(const ClassInfo* other) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c == other) return true;
    return false;
}

// Compares the names held in the class infos, so an alias known only to ClassDB does not match.
bool ClassInfo::is_a(const StringName& class_name) const {
    for (const ClassInfo* c = this; c; c = c->parent)
        if (c->name == class_name) return true;
    return false;
}

// The chain is collected upwards and read backwards, so base class properties come first. A
// redefined property is listed at the subclass that redefines it.
std::vector<const PropertyInfo*> ClassInfo::property_list() const {
    std::vector<const ClassInfo*> chain;
    for (const ClassInfo* c = this; c; c = c->parent) chain.push_back(c);
    std::vector<const PropertyInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const PropertyInfo& p : (*it)->own_properties())
            if (find_property(p.name) == &p) out.push_back(&p); // skip ones a subclass redefines
    return out;
}

// Runs from this class up to the root, the opposite order to property_list(). find_method() gives
// the nearest definition, so an overridden parent method fails the pointer comparison and is left
// out.
std::vector<const MethodInfo*> ClassInfo::method_list() const {
    std::vector<const MethodInfo*> out;
    for (const ClassInfo* c = this; c; c = c->parent) {
        c->_ensure_bound();
        for (const auto& [n, m] : c->_methods)
            if (find_method(n) == &m) out.push_back(&m);
    }
    return out;
}

std::vector<const SignalInfo*> ClassInfo::signal_list() const {
    std::vector<const SignalInfo*> out;
    for (const ClassInfo* c = this; c; c = c->parent) {
        c->_ensure_bound();
        for (const auto& [n, s] : c->_signals) out.push_back(&s);
    }
    return out;
}

namespace {
// Being local to a function, the map is built on first use, so classes can register during static
// initialisation in whatever order. It holds plain pointers: a registered info must stay alive.
std::unordered_map<StringName, const ClassInfo*>& class_map() {
    static std::unordered_map<StringName, const ClassInfo*> m;
    return m;
}
} // namespace

void ClassDB::add(const ClassInfo* info) { class_map()[info->name] = info; }
// Looking up an alias gives the same ClassInfo, which keeps its own name. As in add(), a later
// registration under the same name replaces the earlier one.
void ClassDB::add_alias(const StringName& alias, const ClassInfo* info) { class_map()[alias] = info; }

const ClassInfo* ClassDB::get_class(const StringName& name) {
    auto it = class_map().find(name);
    return it == class_map().end() ? nullptr : it->second;
}

Object* ClassDB::instantiate(const StringName& name) {
    const ClassInfo* info = get_class(name);
    if (!info) {
        log_error(cat("Unknown class '", name, "'"));
        return nullptr;
    }
    if (!info->factory) {
        log_error(cat("Class '", name, "' cannot be instantiated"));
        return nullptr;
    }
    return info->factory();
}

std::vector<StringName> ClassDB::class_list() {
    std::vector<StringName> out;
    for (const auto& [n, i] : class_map()) out.push_back(n);
    // The hash map has no stable order, hence the sort. Aliases are listed beside the classes' own
    // names.
    std::sort(out.begin(), out.end());
    return out;
}

// ---------------------------------------------------------------- Callable

Callable::Callable(const Object* target, StringName method)
    : _object(target ? target->get_instance_id() : ObjectID()), _has_owner(true), _method(std::move(method)) {}

// A null owner means the function is not tied to an object's life. Without a key, each call here
// makes a new one, so two callables wrapping the same function differ while copies of one stay
// equal. Pass a key when a callable built again later has to match, as for disconnect().
Callable Callable::from_function(const Object* owner, Fn fn, std::string key) {
    static uint64_t next_key = 1;
    Callable c;
    c._object = owner ? owner->get_instance_id() : ObjectID();
    c._has_owner = owner != nullptr;
    c._fn = std::make_shared<const Fn>(std::move(fn));
    c._key = key.empty() ? cat("fn#", next_key++) : std::move(key);
    return c;
}

Object* Callable::get_object() const { return ObjectDB::get(_object); }

bool Callable::is_valid() const {
    if (is_null()) return false;
    // An id that resolves to null can mean no owner or a freed owner. _has_owner separates the
    // two: the first is valid, the second is not.
    return !_has_owner || ObjectDB::get(_object) != nullptr;
}

Value Callable::callv(std::span<const Value> args) const {
    if (_fn) {
        // A function whose owner is gone is not run; the caller gets an empty Value, just as for a
        // method whose target is gone.
        if (_has_owner && !ObjectDB::get(_object)) return {};
        return (*_fn)(args);
    }
    Object* target = ObjectDB::get(_object);
    if (!target) return {};
    return target->callv(_method, args);
}

// std::function objects cannot be compared with each other, so the key stands in for the function.
// The object id counts too: the same key on two objects makes two different callables.
bool Callable::operator==(const Callable& o) const {
    if (_object != o._object) return false;
    if (bool(_fn) != bool(o._fn)) return false;
    if (_fn) return _key == o._key;
    return _method == o._method;
}

// ---------------------------------------------------------------- Object

struct Object::Slot {
    StringName signal;
    // Shared with the snapshots taken by emit_signalv(), so clearing a callable here stops a call
    // not yet made, even after the entry has left this list.
    std::vector<std::shared_ptr<Connection>> connections;
};

const ClassInfo& Object::class_info_static() {
    // Built once, on the first call, and never deleted, so pointers to it stay good until the
    // process ends.
    static const ClassInfo& info = [] () -> const ClassInfo& {
        auto* i = new ClassInfo();
        i->name = StringName("Object");
        i->factory = []() -> Object* { return new Object(); };
        return *i;
    }();
    return info;
}

// Registration comes before derived constructors run, so a lookup by id during them already finds
// this object.
Object::Object() { _id = ObjectDB::add(this); }

Object::~Object() {
    ObjectID id = _id;
    // Removed first, so a lookup of this id made from on_object_freed() already gives null.
    ObjectDB::remove(id);
    TaskRegistry::on_object_freed(id);
}

// _predelete() is called from here because a virtual call made in ~Object would no longer reach a
// subclass. Null does nothing.
void delete_object(Object* object) {
    if (!object) return;
    object->_predelete();
    delete object;
}

bool Object::has_method(const StringName& method) const { return get_class_info().find_method(method) != nullptr; }

Value Object::callv(const StringName& method, std::span<const Value> args) {
    const MethodInfo* m = get_class_info().find_method(method);
    if (!m) {
        log_error(cat("Invalid call: no method '", method, "' in ", get_class_name()));
        return {};
    }
    // Vararg methods get the arguments as given, with no count check and no defaults.
    if (m->vararg) return m->invoke(this, args);
    if (args.size() > m->arg_count) {
        log_error(cat("Invalid call to ", get_class_name(), ".", method, ": ", args.size(), " arguments given, ",
                      m->arg_count, " expected"));
        return {};
    }
    if (args.size() == m->arg_count) return m->invoke(this, args);
    size_t missing = m->arg_count - args.size();
    if (missing > m->defaults.size()) {
        log_error(cat("Invalid call to ", get_class_name(), ".", method, ": ", args.size(), " arguments given, ",
                      m->arg_count - m->defaults.size(), " at least expected"));
        return {};
    }
    std::vector<Value> full(args.begin(), args.end());
    // Defaults belong to the last parameters. With arg_count 4 and 2 defaults, first_default is 2:
    // a call with 3 arguments takes defaults[3 - 2], the second one. A call with 1 argument misses
    // 3, more than the 2 defaults, and was rejected above.
    size_t first_default = m->arg_count - m->defaults.size();
    for (size_t i = args.size(); i < m->arg_count; ++i) full.push_back(m->defaults[i - first_default]);
    return m->invoke(this, full);
}

bool Object::has_property(const StringName& property) const {
    return get_class_info().find_property(property) != nullptr;
}

// An unknown property gives an empty Value without logging; has_property() tells it from a
// property that holds one.
Value Object::get(const StringName& property) const {
    const PropertyInfo* p = get_class_info().find_property(property);
    if (!p) return {};
    return p->getter(this);
}

// True means that the setter ran, not that it kept the value. Both failures are logged at debug
// level only.
bool Object::set(const StringName& property, const Value& value) {
    const PropertyInfo* p = get_class_info().find_property(property);
    if (!p) {
        log_debug(cat("No property '", property, "' in ", get_class_name()));
        return false;
    }
    if (!p->setter) {
        log_debug(cat("Property '", property, "' of ", get_class_name(), " is read-only"));
        return false;
    }
    p->setter(this, value);
    return true;
}

namespace {

Value get_field(const Value& v, const StringName& field) {
    switch (v.type()) {
    case ValueType::VECTOR2: {
        Vector2 p = v.to_vector2();
        if (field == "x") return p.x;
        if (field == "y") return p.y;
        break;
    }
    case ValueType::VECTOR3: {
        Vector3 p = v.to_vector3();
        if (field == "x") return p.x;
        if (field == "y") return p.y;
        if (field == "z") return p.z;
        break;
    }
    case ValueType::COLOR: {
        Color c = v.to_color();
        if (field == "r") return c.r;
        if (field == "g") return c.g;
        if (field == "b") return c.b;
        if (field == "a") return c.a;
        break;
    }
    case ValueType::RECT2: {
        Rect2 r = v.to_rect2();
        if (field == "position") return r.position;
        if (field == "size") return r.size;
        // Computed, not stored: position (10, 10) and size (20, 15) give end (30, 25).
        if (field == "end") return r.position + r.size;
        break;
    }
    case ValueType::DICTIONARY: return v.to_dictionary().get(Value(field.str()));
    case ValueType::OBJECT:
        // A resource held in a property ("shape:extents"): the object's own property.
        if (Object* o = v.to_object()) return o->get(field);
        break;
    default: break;
    }
    return {};
}

// Vectors, colors and rects are unpacked, changed and stored back into v. An unknown field returns
// false before that, leaving v as it was.
bool set_field(Value& v, const StringName& field, const Value& x) {
    switch (v.type()) {
    case ValueType::VECTOR2: {
        Vector2 p = v.to_vector2();
        if (field == "x") p.x = x.to_real();
        else if (field == "y") p.y = x.to_real();
        else return false;
        v = p;
        return true;
    }
    case ValueType::VECTOR3: {
        Vector3 p = v.to_vector3();
        if (field == "x") p.x = x.to_real();
        else if (field == "y") p.y = x.to_real();
        else if (field == "z") p.z = x.to_real();
        else return false;
        v = p;
        return true;
    }
    case ValueType::COLOR: {
        Color c = v.to_color();
        if (field == "r") c.r = x.to_real();
        else if (field == "g") c.g = x.to_real();
        else if (field == "b") c.b = x.to_real();
        else if (field == "a") c.a = x.to_real();
        else return false;
        v = c;
        return true;
    }
    case ValueType::RECT2: {
        Rect2 r = v.to_rect2();
        // Setting end keeps the position and changes the size: with position (10, 10), an end of
        // (30, 25) gives size (20, 15).
        if (field == "position") r.position = x.to_vector2();
        else if (field == "size") r.size = x.to_vector2();
        else if (field == "end") r.size = x.to_vector2() - r.position;
        else return false;
        v = r;
        return true;
    }
    case ValueType::DICTIONARY: {
        Dictionary d = v.to_dictionary();
        d.set(Value(field.str()), x);
        return true;
    }
    case ValueType::OBJECT: {
        Object* o = v.to_object();
        // set() would log a missing property, so it is looked up first and the failure is just
        // returned.
        return o && o->has_property(field) && o->set(field, x);
    }
    default: return false;
    }
}

// Reads the inner value, changes it by recursion, then writes it back one level up. For
// region:position:x = 9 on a rect at (1, 2), i is 1: inner is (1, 2), becomes (9, 2), and is
// stored as the rect's position. The index must be below path.size().
bool set_path(Value& v, const std::vector<StringName>& path, size_t i, const Value& x) {
    if (i + 1 == path.size()) return set_field(v, path[i], x);
    Value inner = get_field(v, path[i]);
    if (!set_path(inner, path, i + 1, x)) return false;
    return set_field(v, path[i], inner);
}

} // namespace

Value Object::get_indexed(const std::vector<StringName>& path) const {
    if (path.empty()) return {};
    Value v = get(path[0]);
    for (size_t i = 1; i < path.size(); ++i) v = get_field(v, path[i]);
    return v;
}

// Fields are changed on a value read from the first property, which then goes back through set(),
// so the property's setter runs even when one field changes. A path of one name is a plain set().
bool Object::set_indexed(const std::vector<StringName>& path, const Value& value) {
    if (path.empty()) return false;
    if (path.size() == 1) return set(path[0], value);
    if (!has_property(path[0])) return false;
    Value v = get(path[0]);
    if (!set_path(v, path, 1, value)) return false;
    return set(path[0], v);
}

void Object::set_meta(const StringName& name, const Value& value) {
    if (!_meta) _meta = std::make_unique<Dictionary>();
    _meta->set(Value(name.str()), value);
}

Value Object::get_meta(const StringName& name, const Value& fallback) const {
    return _meta ? _meta->get(Value(name.str()), fallback) : fallback;
}

bool Object::has_meta(const StringName& name) const { return _meta && _meta->has(Value(name.str())); }

void Object::remove_meta(const StringName& name) {
    if (_meta) _meta->erase(Value(name.str()));
}

bool Object::has_signal(const StringName& signal) const {
    if (get_class_info().find_signal(signal)) return true;
    return _user_signals && std::find(_user_signals->begin(), _user_signals->end(), signal) != _user_signals->end();
}

void Object::add_user_signal(const StringName& signal) {
    if (has_signal(signal)) return;
    if (!_user_signals) _user_signals = std::make_unique<std::vector<StringName>>();
    _user_signals->push_back(signal);
}

Error Object::connect(const StringName& signal, const Callable& callable, const Array& binds, uint32_t flags) {
    if (!has_signal(signal)) {
        log_error(cat("Connecting to nonexistent signal '", signal, "' of ", get_class_name()));
        return Error::ERR_INVALID_PARAMETER;
    }
    if (callable.is_null()) return Error::ERR_INVALID_PARAMETER;
    // Callable equality takes no account of binds or flags, so connecting the same callable again
    // with other binds is refused as well.
    if (is_connected(signal, callable)) {
        log_error(cat("Signal '", signal, "' of ", get_class_name(), " is already connected to ",
                      callable.is_method() ? callable.get_method().str() : std::string("that function")));
        return Error::ERR_INVALID_PARAMETER;
    }
    if (!_slots) _slots = std::make_unique<std::vector<Slot>>();
    Slot* slot = nullptr;
    for (Slot& s : *_slots)
        if (s.signal == signal) slot = &s;
    if (!slot) {
        _slots->push_back(Slot{signal, {}});
        // Taken after push_back, which may move the slots and leave older pointers dangling.
        slot = &_slots->back();
    }
    slot->connections.push_back(std::make_shared<Connection>(Connection{signal, callable, binds, flags}));
    return Error::OK;
}

void Object::disconnect(const StringName& signal, const Callable& callable) {
    if (!_slots) return;
    for (Slot& s : *_slots) {
        if (s.signal != signal) continue;
        for (auto it = s.connections.begin(); it != s.connections.end(); ++it) {
            if ((*it)->callable == callable) {
                (*it)->callable = Callable(); // an emission in progress skips it from now on
                s.connections.erase(it);
                return;
            }
        }
    }
}

// Dead entries do not count, so a callable whose one-shot has been spent can be connected again
// before the old entry is pruned.
bool Object::is_connected(const StringName& signal, const Callable& callable) const {
    if (!_slots) return false;
    for (const Slot& s : *_slots) {
        if (s.signal != signal) continue;
        for (const auto& c : s.connections)
            if (c->callable == callable && c->callable.is_valid()) return true;
    }
    return false;
}

// Returns copies, so a caller can connect or disconnect while looping over the result.
std::vector<Connection> Object::get_signal_connection_list(const StringName& signal) const {
    std::vector<Connection> out;
    if (!_slots) return out;
    for (const Slot& s : *_slots)
        if (s.signal == signal)
            for (const auto& c : s.connections)
                if (c->callable.is_valid()) out.push_back(*c);
    return out;
}

std::vector<Connection> Object::get_all_connections() const {
    std::vector<Connection> out;
    if (!_slots) return out;
    for (const Slot& s : *_slots)
        for (const auto& c : s.connections)
            if (c->callable.is_valid()) out.push_back(*c);
    return out;
}

Error Object::emit_signalv(const StringName& signal, std::span<const Value> args) {
    Slot* slot = nullptr;
    if (_slots)
        for (Slot& s : *_slots)
            if (s.signal == signal) slot = &s;
    // Having no listeners is normal and returns OK. The name is checked only here, because
    // connect() has already checked it for a slot that holds connections.
    if (!slot || slot->connections.empty()) {
        if (!has_signal(signal)) {
            log_error(cat("Emitting nonexistent signal '", signal, "' of ", get_class_name()));
            return Error::ERR_UNAVAILABLE;
        }
        return Error::OK;
    }

    // Handlers may connect, disconnect or free anything, this object included: work on a snapshot
    // and never touch `this` again once a handler has run, unless it is still alive.
    std::vector<std::shared_ptr<Connection>> snapshot = slot->connections;
    // Pruning happens before the first handler runs, while this object is surely alive. The
    // snapshot is a separate list, so erasing here does not disturb the loop below.
    std::erase_if(slot->connections, [](const auto& c) { return !c->callable.is_valid(); });

    std::vector<Value> call_args;
    for (const auto& c : snapshot) {
        // Disconnected (or freed) during this emission.
        if (!c->callable.is_valid()) continue;
        // Refilled for each connection because binds differ: emitting 5 to a connection with binds
        // [7, 8] calls it with 5, 7, 8.
        call_args.assign(args.begin(), args.end());
        for (const Value& b : c->binds) call_args.push_back(b);
        // The copy keeps the call possible once a one-shot's stored callable is cleared. Clearing
        // before the call also keeps a nested emission from running the same one-shot again.
        Callable target = c->callable;
        // A spent one-shot stays listed, dead, until the next emission prunes it: until its turn
        // comes, an earlier handler can still disconnect it.
        if (c->flags & CONNECT_ONESHOT) c->callable = Callable();
        if (c->flags & CONNECT_DEFERRED) {
            // The lambda holds its own callable and arguments, as the emitter may be gone by the
            // flush. A function without an owner passes a null id, which the queue runs without a
            // liveness check.
            MessageQueue::get().push(target.get_object_id(), [target, a = call_args]() { target.callv(a); });
        } else {
            target.callv(call_args);
        }
    }
    return Error::OK;
}

// Captures the id, not this, so an object freed before the flush is skipped. The method is looked
// up when the call runs, so an unknown name is logged then, not here.
void Object::call_deferredv(const StringName& method, const Array& args) {
    ObjectID id = _id;
    MessageQueue::get().push(id, [id, method, args]() {
        if (Object* o = ObjectDB::get(id)) o->callv(method, args.raw());
    });
}

// The value is fixed now, but the property is looked up and set at the flush. Two calls for the
// same property run in order, so the later value is set last.
void Object::set_deferred(const StringName& property, const Value& value) {
    ObjectID id = _id;
    MessageQueue::get().push(id, [id, property, value]() {
        if (Object* o = ObjectDB::get(id)) o->set(property, value);
    });
}

std::string Object::to_string() const { return cat("[", get_class_name(), ":", _id.id, "]"); }

} // namespace eng
