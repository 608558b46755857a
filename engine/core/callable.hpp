#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <typeinfo>

#include "engine/core/object_id.hpp"
#include "engine/core/string_name.hpp"
#include "engine/core/value.hpp"

namespace eng {

class Object;

// Something to call with Value arguments: a method of an object by name, or a C++ function tied
// to an owner object's lifetime (it stops being valid once the owner is freed).
class Callable {
public:
    using Fn = std::function<Value(std::span<const Value>)>;

    Callable() = default;
    Callable(const Object* target, StringName method);
    // `key` identifies the function for equality (disconnect, is_connected); give the same key to
    // two callables that should count as one connection.
    static Callable from_function(const Object* owner, Fn fn, std::string key = {});

    bool is_null() const { return !_fn && _method.empty(); }
    bool is_method() const { return !_fn && !_method.empty(); }
    // False once the target (or owner) is freed. A function without an owner stays valid.
    bool is_valid() const;
    ObjectID get_object_id() const { return _object; }
    const StringName& get_method() const { return _method; }
    Object* get_object() const;

    Value callv(std::span<const Value> args) const;
    template <class... A>
    Value call(A&&... args) const {
        std::array<Value, sizeof...(A)> values{Value(std::forward<A>(args))...};
        return callv(values);
    }

    bool operator==(const Callable& o) const;
    bool operator!=(const Callable& o) const { return !(*this == o); }

private:
    ObjectID _object;
    bool _has_owner = false;
    StringName _method;
    std::shared_ptr<const Fn> _fn;
    std::string _key;
};

} // namespace eng
