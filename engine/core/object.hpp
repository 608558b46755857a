#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/callable.hpp"
#include "engine/core/class_db.hpp"
#include "engine/core/error.hpp"
#include "engine/core/object_id.hpp"
#include "engine/core/string_name.hpp"
#include "engine/core/value.hpp"

namespace eng {

enum ConnectFlags : uint32_t {
    CONNECT_DEFERRED = 1,
    CONNECT_PERSIST = 2, // made by a scene file; duplicated with the scene
    CONNECT_ONESHOT = 4,
};

struct Connection {
    StringName signal;
    Callable callable;
    Array binds;
    uint32_t flags = 0;
};

// The root of everything the engine can name, call by name, connect to and hold weakly.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static const ClassInfo& class_info_static();
    virtual const ClassInfo& get_class_info() const { return class_info_static(); }
    const StringName& get_class_name() const { return get_class_info().name; }
    bool is_class(const StringName& name) const { return get_class_info().is_a(name); }

    ObjectID get_instance_id() const { return _id; }
    // RefCounted objects live as long as something references them (Ref<T>, or a Value).
    virtual bool is_ref_counted() const { return false; }

    // --- calls and properties by name
    bool has_method(const StringName& method) const;
    Value callv(const StringName& method, std::span<const Value> args);
    template <class... A>
    Value call(const StringName& method, A&&... args) {
        std::array<Value, sizeof...(A)> values{Value(std::forward<A>(args))...};
        return callv(method, values);
    }
    // Like call, but silent when the method does not exist (duck-typed calls).
    template <class... A>
    Value call_if_exists(const StringName& method, A&&... args) {
        if (!has_method(method)) return {};
        return call(method, std::forward<A>(args)...);
    }

    bool has_property(const StringName& property) const;
    Value get(const StringName& property) const;
    bool set(const StringName& property, const Value& value);
    // "position:x", "modulate:a": a property, then fields inside its value.
    Value get_indexed(const std::vector<StringName>& path) const;
    bool set_indexed(const std::vector<StringName>& path, const Value& value);

    void set_meta(const StringName& name, const Value& value);
    Value get_meta(const StringName& name, const Value& fallback = {}) const;
    bool has_meta(const StringName& name) const;
    void remove_meta(const StringName& name);

    // --- signals
    bool has_signal(const StringName& signal) const;
    void add_user_signal(const StringName& signal);
    Error connect(const StringName& signal, const Callable& callable, const Array& binds = {}, uint32_t flags = 0);
    Error connect(const StringName& signal, Object* target, const StringName& method, const Array& binds = {},
                  uint32_t flags = 0) {
        return connect(signal, Callable(target, method), binds, flags);
    }
    void disconnect(const StringName& signal, const Callable& callable);
    void disconnect(const StringName& signal, Object* target, const StringName& method) {
        disconnect(signal, Callable(target, method));
    }
    bool is_connected(const StringName& signal, const Callable& callable) const;
    bool is_connected(const StringName& signal, Object* target, const StringName& method) const {
        return is_connected(signal, Callable(target, method));
    }
    std::vector<Connection> get_signal_connection_list(const StringName& signal) const;
    std::vector<Connection> get_all_connections() const;

    Error emit_signalv(const StringName& signal, std::span<const Value> args);
    template <class... A>
    Error emit_signal(const StringName& signal, A&&... args) {
        std::array<Value, sizeof...(A)> values{Value(std::forward<A>(args))...};
        return emit_signalv(signal, values);
    }

    // --- end-of-frame work
    template <class... A>
    void call_deferred(const StringName& method, A&&... args) {
        call_deferredv(method, Array{Value(std::forward<A>(args))...});
    }
    void call_deferredv(const StringName& method, const Array& args);
    void set_deferred(const StringName& property, const Value& value);

    virtual std::string to_string() const;

protected:
    // Called with the object still whole, before any destructor runs; Node uses it.
    virtual void _predelete() {}
    friend void delete_object(Object*);

private:
    struct Slot;
    struct SignalData;
    SignalData* _signals_of(const StringName& signal, bool create);

    ObjectID _id;
    std::unique_ptr<std::vector<Slot>> _slots;
    std::unique_ptr<Dictionary> _meta;
    std::unique_ptr<std::vector<StringName>> _user_signals;
};

// Deletes an object the engine's way: predelete hooks first, then the destructor.
void delete_object(Object* object);

class ObjectDB {
public:
    static Object* get(ObjectID id);
    static size_t live_count();

private:
    friend class Object;
    static ObjectID add(Object* o);
    static void remove(ObjectID id);
};

inline bool is_instance_valid(ObjectID id) { return ObjectDB::get(id) != nullptr; }
inline bool is_instance_valid(const Value& v) { return v.to_object() != nullptr; }

// A weak handle: reads as null once the object is freed.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(const T* object) : _id(object ? object->get_instance_id() : ObjectID()) {}
    explicit ObjectRef(ObjectID id) : _id(id) {}

    T* get() const { return _id ? dynamic_cast<T*>(ObjectDB::get(_id)) : nullptr; }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool is_valid() const { return get() != nullptr; }
    ObjectID id() const { return _id; }
    void reset() { _id = ObjectID(); }
    bool operator==(const ObjectRef& o) const { return _id == o._id; }
    bool operator==(const T* o) const { return get() == o; }

private:
    ObjectID _id;
};


// A callable bound to a C++ member function: callable_mp(this, &Bat::_on_timeout). Missing
// arguments arrive as nil converted to the parameter type; extra ones are ignored.
template <class T, class R, class... A>
Callable callable_mp(T* obj, R (T::*fn)(A...)) {
    ObjectID id = obj->get_instance_id();
    return Callable::from_function(
        obj,
        [id, fn](std::span<const Value> args) -> Value {
            T* self = dynamic_cast<T*>(ObjectDB::get(id));
            if (!self) return {};
            return detail::invoke_bound(self, fn, args, std::index_sequence_for<A...>{});
        },
        detail::member_key(fn));
}

} // namespace eng
