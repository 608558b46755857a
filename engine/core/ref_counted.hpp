#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/object.hpp"

namespace eng {

// An object shared by counted references (Ref<T>, or a Value holding it) and freed with the last.
// Resources (textures, animations, shapes, tile sets) are RefCounted.
class RefCounted : public Object {
    ENG_CLASS(RefCounted, Object)
public:
    bool is_ref_counted() const override { return true; }
    void reference() { ++_refs; }
    // True when that was the last reference; the caller then deletes the object.
    bool unreference() { return --_refs <= 0; }
    int get_reference_count() const { return _refs; }

private:
    int _refs = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : _p(p) {
        if (_p) _p->reference();
    }
    Ref(const Ref& o) : Ref(o._p) {}
    template <class U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}
    Ref(Ref&& o) noexcept : _p(std::exchange(o._p, nullptr)) {}
    // A Value holding a RefCounted object of type T (or null).
    explicit Ref(const Value& v) : Ref(v.to_object_as<T>()) {}
    ~Ref() { reset(); }

    Ref& operator=(const Ref& o) {
        Ref copy(o);
        std::swap(_p, copy._p);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            _p = std::exchange(o._p, nullptr);
        }
        return *this;
    }

    template <class... A>
    static Ref make(A&&... args) {
        return Ref(new T(std::forward<A>(args)...));
    }

    void reset() {
        T* p = std::exchange(_p, nullptr);
        if (p && p->unreference()) delete_object(p);
    }
    T* get() const { return _p; }
    T* operator->() const { return _p; }
    T& operator*() const { return *_p; }
    bool is_valid() const { return _p != nullptr; }
    bool is_null() const { return _p == nullptr; }
    explicit operator bool() const { return _p != nullptr; }
    bool operator==(const Ref& o) const { return _p == o._p; }
    template <class U>
    Ref<U> cast() const {
        return Ref<U>(dynamic_cast<U*>(_p));
    }

private:
    T* _p = nullptr;
};

// A shared piece of content: a texture, an animation, a shape, a tile set. Loaded ones remember
// the path they came from.
class Resource : public RefCounted {
    ENG_CLASS(Resource, RefCounted)
public:
    static void bind_members(ClassBinder<Resource>& b);
    const std::string& get_path() const { return _path; }
    void set_path(const std::string& p) { _path = p; }
    const std::string& get_resource_name() const { return _name; }
    void set_resource_name(const std::string& n) { _name = n; }
    // A copy with the same registered properties (sub-resources shared unless `subresources`).
    Ref<Resource> duplicate(bool subresources = false) const;
    void emit_changed() { emit_signal("changed"); }

private:
    std::string _path;
    std::string _name;
};

template <class T>
struct ValueCast<Ref<T>> {
    static Ref<T> from(const Value& v) { return Ref<T>(v); }
    static Value to(const Ref<T>& r) { return Value(static_cast<const Object*>(r.get())); }
};

} // namespace eng
