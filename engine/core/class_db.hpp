/*
 * Describes the engine's classes at run time, so that code holding only an Object pointer and a
 * name can create objects, call methods and read or write properties. Typed C++ members are
 * wrapped in functions that take and return Value, and each described class keeps them in its own
 * ClassInfo. Work happens in two stages: registering a class in its .cpp builds its identity
 * (name, parent, factory, traits), while its member tables are filled through ClassBinder on the
 * first lookup. Building a class builds its base first, so the order in which .cpp files register
 * their classes does not matter for the parent chain.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/string_name.hpp"
#include "engine/core/value.hpp"

namespace eng {

// Forward declarations are enough here: the casts from Object sit inside templates, which need the
// full types only where a class is bound.
class Object;
class Node;
class InputEvent;
template <class T>
class Ref;

struct MethodInfo {
    StringName name;
    // Counts every declared parameter, including those that have a default. It stays 0 for a
    // vararg method.
    size_t arg_count = 0;
    std::vector<Value> defaults; // for the trailing parameters
    bool vararg = false;         // takes whatever it is given
    // The object must really be of the binding class or one derived from it, because the wrapper
    // casts without checking. It does not read `defaults` either: a caller that wants them applied
    // has to put them in the span, or the parameter gets converted nil.
    std::function<Value(Object*, std::span<const Value>)> invoke;
};

struct PropertyInfo {
    StringName name;
    ValueType type = ValueType::NIL;
    std::function<Value(const Object*)> getter;
    // Does not run `check`; the setters made by ClassBinder convert the value and store it or pass
    // it on.
    std::function<void(Object*, const Value&)> setter; // empty for read-only properties
    // Optional: refuses a value before anything is built (scene files run it on every value they
    // set), filling `error` with what is wrong. Setters still guard themselves.
    std::function<bool(const Value&, std::string& error)> check;
};

// The arguments are listed as plain strings, with no types attached.
struct SignalInfo {
    StringName name;
    std::vector<std::string> args;
};

// Which of Node's overridable callbacks a class defines; the tree turns processing on for them.
enum ClassTrait : uint32_t {
    // One bit per callback, so that sets can be joined with OR. PROCESS and INPUT together give 1
    // | 4 = 5.
    TRAIT_PROCESS = 1u << 0,
    TRAIT_PHYSICS_PROCESS = 1u << 1,
    TRAIT_INPUT = 1u << 2,
    TRAIT_UNHANDLED_INPUT = 1u << 3,
    TRAIT_UNHANDLED_KEY_INPUT = 1u << 4,
};

class ClassInfo {
public:
    StringName name;
    // Null for the root class, which names itself as its own base.
    const ClassInfo* parent = nullptr;
    // Also empty for a class that has no usable default constructor. The result comes from a plain
    // `new`, so whoever calls this takes on the object.
    std::function<Object*()> factory; // empty for abstract classes
    // Includes the parent's bits, so one test here also covers callbacks defined by a base class.
    uint32_t traits = 0;

    const MethodInfo* find_method(const StringName& n) const;
    const PropertyInfo* find_property(const StringName& n) const;
    const SignalInfo* find_signal(const StringName& n) const;
    bool is_a(const ClassInfo* other) const;
    bool is_a(const StringName& class_name) const;
    // Own and inherited properties, base classes first, each in declaration order.
    std::vector<const PropertyInfo*> property_list() const;
    std::vector<const MethodInfo*> method_list() const;
    std::vector<const SignalInfo*> signal_list() const;

    // Leaves out inherited properties. The result refers to the live table, not a copy.
    const std::vector<PropertyInfo>& own_properties() const {
        _ensure_bound();
        return _properties;
    }

private:
    // The binder writes to the tables directly, without going through _ensure_bound, since it runs
    // as part of the binding itself.
    template <class T>
    friend class ClassBinder;
    friend class ClassDB;
    // A class's members are filled on the first look at them, not at start: most classes of
    // the game are never asked about in a run.
    void _ensure_bound() const {
        // A class without a binder skips the atomic load altogether. The acquire load pairs with a
        // release store of the flag, so that a thread that sees true also sees the tables filled
        // before it.
        if (_bind && !_bound.load(std::memory_order_acquire)) _bind_now();
    }
    void _bind_now() const;
    // Null when the class has no bind_members of its own.
    void (*_bind)(ClassInfo&) = nullptr;
    // Mutable because the lookups that trigger binding are const.
    mutable std::atomic<bool> _bound{false};
    mutable bool _binding = false;
    std::unordered_map<StringName, MethodInfo> _methods;
    std::vector<PropertyInfo> _properties;
    // Holds positions in _properties rather than pointers, because the vector moves its elements
    // as it grows. Removing or reordering entries there would make these positions wrong.
    std::unordered_map<StringName, size_t> _property_index;
    std::unordered_map<StringName, SignalInfo> _signals;
};

namespace detail {

// Missing arguments arrive as nil converted to the parameter type.
inline const Value& arg_or_nil(std::span<const Value> args, size_t i) {
    // Static, so that the reference returned for a missing argument outlives the call.
    static const Value nil;
    return i < args.size() ? args[i] : nil;
}

// Joins the pointer's type name with its raw bytes, so pointers of different types get different
// keys even if their bytes match. The key is binary, may contain zero bytes and may hold
// addresses, so use it for comparing within one run, not for printing or saving.
template <class M>
std::string member_key(M m) {
    std::string key(typeid(M).name());
    key.push_back(':');
    const char* bytes = reinterpret_cast<const char*>(&m);
    key.append(bytes, sizeof(M));
    return key;
}

// Expands the parameter types and their indices side by side: for (int, bool), argument 0 goes
// through from_value<int> and argument 1 through from_value<bool>. Called with one argument, the
// bool is converted from nil; a third argument would be ignored.
template <class T, class R, class... A, size_t... I>
Value invoke_bound(T* obj, R (T::*fn)(A...), std::span<const Value> args, std::index_sequence<I...>) {
    // A void call has no result to hand to to_value, so it needs its own branch, which returns
    // nil.
    if constexpr (std::is_void_v<R>) {
        (obj->*fn)(from_value<A>(arg_or_nil(args, I))...);
        return {};
    } else {
        return to_value((obj->*fn)(from_value<A>(arg_or_nil(args, I))...));
    }
}

// A const member function pointer is a distinct type that the other overload cannot match, hence
// this twin.
template <class T, class R, class... A, size_t... I>
Value invoke_bound_const(const T* obj, R (T::*fn)(A...) const, std::span<const Value> args,
                         std::index_sequence<I...>) {
    if constexpr (std::is_void_v<R>) {
        (obj->*fn)(from_value<A>(arg_or_nil(args, I))...);
        return {};
    } else {
        return to_value((obj->*fn)(from_value<A>(arg_or_nil(args, I))...));
    }
}

// Tells Ref<T> from other types by its form alone, so the forward declaration of Ref suffices.
template <class>
struct is_ref : std::false_type {};
template <class T>
struct is_ref<Ref<T>> : std::true_type {};

// Every pointer type counts as OBJECT, const char* included. A type not listed gives NIL instead
// of a compile error.
template <class T>
constexpr ValueType value_type_of() {
    using U = bare_t<T>;
    // Must come before the integral test: bool is an integral type too and would otherwise be
    // reported as INT.
    if constexpr (std::is_same_v<U, bool>) return ValueType::BOOL;
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) return ValueType::INT;
    else if constexpr (std::is_floating_point_v<U>) return ValueType::REAL;
    else if constexpr (std::is_same_v<U, std::string> || std::is_same_v<U, StringName>) return ValueType::STRING;
    else if constexpr (std::is_same_v<U, Vector2>) return ValueType::VECTOR2;
    else if constexpr (std::is_same_v<U, Vector3>) return ValueType::VECTOR3;
    else if constexpr (std::is_same_v<U, Rect2>) return ValueType::RECT2;
    else if constexpr (std::is_same_v<U, Color>) return ValueType::COLOR;
    else if constexpr (std::is_same_v<U, NodePath>) return ValueType::NODE_PATH;
    else if constexpr (std::is_same_v<U, Array>) return ValueType::ARRAY;
    else if constexpr (std::is_same_v<U, Dictionary>) return ValueType::DICTIONARY;
    else if constexpr (std::is_pointer_v<U> || std::is_same_v<U, ObjectID> || is_ref<U>::value) return ValueType::OBJECT;
    else return ValueType::NIL;
}

} // namespace detail

// Fills a class's entry in the class database. Used from a class's static `bind_members`:
//   static void bind_members(eng::ClassBinder<Bat>& b) {
//       b.method("attack", &Bat::attack);
//       b.property("speed", &Bat::speed);                          // a field
//       b.property("hp", &Bat::get_hp, &Bat::set_hp);              // getter and setter
//       b.signal("defeated", {"by"});
//   }
template <class T>
class ClassBinder {
public:
    explicit ClassBinder(ClassInfo& info) : _info(info) {}

    // Accepts functions declared by T itself. For an inherited function, &T::f has the base's
    // member type and does not match, so bind it in the class that declares it.
    template <class R, class... A>
    ClassBinder& method(StringName name, R (T::*fn)(A...), std::vector<Value> defaults = {}) {
        MethodInfo m;
        m.name = name;
        m.arg_count = sizeof...(A);
        m.defaults = std::move(defaults);
        m.invoke = [fn](Object* o, std::span<const Value> args) {
            return detail::invoke_bound(static_cast<T*>(o), fn, args, std::index_sequence_for<A...>{});
        };
        // One name holds one function: binding it again replaces the earlier entry, so overloads
        // need separate names.
        _info._methods[name] = std::move(m);
        return *this;
    }

    template <class R, class... A>
    ClassBinder& method(StringName name, R (T::*fn)(A...) const, std::vector<Value> defaults = {}) {
        MethodInfo m;
        m.name = name;
        m.arg_count = sizeof...(A);
        m.defaults = std::move(defaults);
        m.invoke = [fn](Object* o, std::span<const Value> args) {
            return detail::invoke_bound_const(static_cast<const T*>(o), fn, args, std::index_sequence_for<A...>{});
        };
        _info._methods[name] = std::move(m);
        return *this;
    }

    // A method that takes any number of arguments.
    ClassBinder& vararg_method(StringName name, Value (T::*fn)(std::span<const Value>)) {
        // The function receives the caller's span as it is, with no conversion or count check, and
        // must not keep it after returning.
        MethodInfo m;
        m.name = name;
        m.vararg = true;
        m.invoke = [fn](Object* o, std::span<const Value> args) { return (static_cast<T*>(o)->*fn)(args); };
        _info._methods[name] = std::move(m);
        return *this;
    }

    // A plain field, read and written directly.
    template <class F>
    ClassBinder& property(StringName name, F T::*field) {
        // Writes go straight into the field, so the object is not told of a change. Use the getter
        // and setter form when it has to react.
        PropertyInfo p;
        p.name = name;
        p.type = detail::value_type_of<F>();
        p.getter = [field](const Object* o) { return to_value(static_cast<const T*>(o)->*field); };
        p.setter = [field](Object* o, const Value& v) { static_cast<T*>(o)->*field = from_value<F>(v); };
        add_property(std::move(p));
        return *this;
    }

    // The getter's result and the setter's parameter are deduced separately, so one may be a const
    // reference and the other a value. The reported type follows the getter, and whatever the
    // setter returns is dropped.
    template <class G, class S, class A>
    ClassBinder& property(StringName name, G (T::*getter)() const, S (T::*setter)(A)) {
        PropertyInfo p;
        p.name = name;
        p.type = detail::value_type_of<G>();
        p.getter = [getter](const Object* o) { return to_value((static_cast<const T*>(o)->*getter)()); };
        p.setter = [setter](Object* o, const Value& v) { (static_cast<T*>(o)->*setter)(from_value<A>(v)); };
        add_property(std::move(p));
        return *this;
    }

    template <class G>
    ClassBinder& property_readonly(StringName name, G (T::*getter)() const) {
        // The setter stays empty, which is what marks the property as read-only.
        PropertyInfo p;
        p.name = name;
        p.type = detail::value_type_of<G>();
        p.getter = [getter](const Object* o) { return to_value((static_cast<const T*>(o)->*getter)()); };
        add_property(std::move(p));
        return *this;
    }

    // Attaches a check to a property this class declared before (see PropertyInfo::check).
    ClassBinder& property_check(const StringName& name, std::function<bool(const Value&, std::string&)> check) {
        // Looks only at this class's own properties; an inherited or undeclared name is ignored.
        // Declaring the property again afterwards replaces the whole entry and drops the check.
        auto it = _info._property_index.find(name);
        if (it != _info._property_index.end()) _info._properties[it->second].check = std::move(check);
        return *this;
    }

    ClassBinder& signal(StringName name, std::vector<std::string> args = {}) {
        _info._signals[name] = SignalInfo{name, std::move(args)};
        return *this;
    }

private:
    // Declaring a name twice overwrites the entry in place, so it keeps its first position in the
    // declaration order.
    void add_property(PropertyInfo p) {
        auto it = _info._property_index.find(p.name);
        if (it != _info._property_index.end()) {
            _info._properties[it->second] = std::move(p);
            return;
        }
        // Read the size before the push: with two properties stored, the new one gets index 2,
        // which is where push_back then puts it.
        _info._property_index[p.name] = _info._properties.size();
        _info._properties.push_back(std::move(p));
    }

    ClassInfo& _info;
};

class ClassDB {
public:
    // Called once per class, from the function-local static in ENG_CLASS; a second call would
    // create a second ClassInfo, and comparing by pointer would fail.
    template <class T, class Base>
    static const ClassInfo& build_class(const char* name, uint32_t traits) {
        auto* info = new ClassInfo(); // lives until exit, like the class itself
        info->name = StringName(name);
        // Asking the base for its info builds it if needed, so the parent is complete before its
        // traits are read below.
        if constexpr (!std::is_same_v<T, Base>) info->parent = &Base::class_info_static();
        // The parent already carries its own ancestors' bits, so one level is enough: parent 1
        // with own 4 gives 5.
        info->traits = traits | (info->parent ? info->parent->traits : 0);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->factory = []() -> Object* { return new T(); };
        // The name must be accessible from here. ENG_CLASS ends with `private:`, so bind_members
        // belongs in a public section; otherwise this test is false and the class gets no members.
        if constexpr (requires { T::bind_members; }) {
            // The name may be found in a base class. That one takes a ClassBinder of the base, so
            // the types differ and the base's members are not bound again under the derived class.
            if constexpr (std::is_same_v<decltype(&T::bind_members), void (*)(ClassBinder<T>&)>) {
                // Captures nothing, so it converts to the plain function pointer. It is only
                // stored here and runs when the members are first needed.
                info->_bind = [](ClassInfo& into) {
                    ClassBinder<T> binder(into);
                    T::bind_members(binder);
                };
            }
        }
        return *info;
    }

    // Returns a value only so that the call can initialise a static variable.
    template <class T>
    static bool register_class() {
        add(&T::class_info_static());
        return true;
    }
    // Another name for an existing class (a game class under its resource path, say).
    static void add_alias(const StringName& alias, const ClassInfo* info);

    // Gives null for an unknown name, which class_exists relies on.
    static const ClassInfo* get_class(const StringName& name);
    static bool class_exists(const StringName& name) { return get_class(name) != nullptr; }
    // A new object of the named class, or null (logged) for unknown or abstract classes.
    static Object* instantiate(const StringName& name);
    static std::vector<StringName> class_list();

private:
    static void add(const ClassInfo* info);
};

} // namespace eng

// Declares a class to the engine; put it first in the class body:
//   class Bat : public eng::Node2D { ENG_CLASS(Bat, eng::Node2D) ... };
// and register it once in its .cpp with ENG_REGISTER_CLASS(Bat).
#define ENG_CLASS(T, Base)                                                                                  \
public:                                                                                                     \
    using Super = Base;                                                                                     \
    static const ::eng::ClassInfo& class_info_static() {                                                    \
        static const ::eng::ClassInfo& info = ::eng::ClassDB::build_class<T, Base>(#T, T::_eng_traits<T>()); \
        return info;                                                                                        \
    }                                                                                                       \
    const ::eng::ClassInfo& get_class_info() const override { return class_info_static(); }                 \
    template <class U>                                                                                      \
    static uint32_t _eng_traits() {                                                                         \
        uint32_t traits = 0;                                                                                \
        ENG_TRAIT_(T, _process, void (::eng::Node::*)(double), ::eng::TRAIT_PROCESS)                        \
        ENG_TRAIT_(T, _physics_process, void (::eng::Node::*)(double), ::eng::TRAIT_PHYSICS_PROCESS)        \
        ENG_TRAIT_(T, _input, void (::eng::Node::*)(const ::eng::Ref<::eng::InputEvent>&), ::eng::TRAIT_INPUT) \
        ENG_TRAIT_(T, _unhandled_input, void (::eng::Node::*)(const ::eng::Ref<::eng::InputEvent>&),       \
                   ::eng::TRAIT_UNHANDLED_INPUT)                                                            \
        ENG_TRAIT_(T, _unhandled_key_input, void (::eng::Node::*)(const ::eng::Ref<::eng::InputEvent>&),   \
                   ::eng::TRAIT_UNHANDLED_KEY_INPUT)                                                        \
        return traits;                                                                                      \
    }                                                                                                       \
                                                                                                            \
private:

// A class overrides a callback when its nearest declaration of it is not Node's own.
#define ENG_TRAIT_(T, fn, node_sig, bit)                                                                    \
    if constexpr (requires { &U::fn; }) {                                                                   \
        if constexpr (!std::is_same_v<decltype(&U::fn), node_sig>) traits |= bit;                          \
    }

// Two steps are needed because ## pastes its operands unexpanded. The outer macro expands
// __COUNTER__ first, so 7 gives _eng_registered_7; pasted directly, each use would yield the same
// name.
#define ENG_CONCAT_INNER_(a, b) a##b
#define ENG_CONCAT_(a, b) ENG_CONCAT_INNER_(a, b)
// Registration runs as the static variable is initialised. Keep it in a .cpp: in a header, each
// file including it would register the class again. A linker may drop an object file from a static
// library when nothing refers to it, and the registration goes with it.
#define ENG_REGISTER_CLASS(T) \
    static const bool ENG_CONCAT_(_eng_registered_, __COUNTER__) = ::eng::ClassDB::register_class<T>()
