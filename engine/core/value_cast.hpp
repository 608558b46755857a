/*
 * Lets generic binding code move arguments and results in and out of Value without naming their
 * types. from_value and to_value strip references and const, then pick a ValueCast specialization
 * at compile time, whose from unpacks a Value and whose to packs one. Unpacking leans on Value's
 * loose conversions and reports no error, so mismatched data arrives as a converted value or a
 * null pointer.
 */
#pragma once

// Conversions between Value and C++ types, used by method and property bindings.

#include <string>
#include <type_traits>

namespace eng {

template <class T>
T* Value::to_object_as() const {
    // Gives null both for a freed object and for a live one of another class, so one test covers
    // both.
    return dynamic_cast<T*>(to_object());
}

// Declared but not defined, so a type with no specialization, such as const char*, fails to
// compile. Enable is the slot where the enable_if_t conditions switch on whole families of types.
template <class T, class Enable = void>
struct ValueCast;

template <>
struct ValueCast<Value> {
    static Value from(const Value& v) { return v; }
    static Value to(const Value& v) { return v; }
};
template <>
struct ValueCast<bool> {
    static bool from(const Value& v) { return v.to_bool(); }
    static Value to(bool b) { return Value(b); }
};
template <class T>
struct ValueCast<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    // Wraps to T's width without a range check: 300 read as uint8_t gives 44.
    static T from(const Value& v) { return T(v.to_int()); }
    static Value to(T i) { return Value(int64_t(i)); }
};
template <class T>
struct ValueCast<T, std::enable_if_t<std::is_enum_v<T>>> {
    static T from(const Value& v) { return T(v.to_int()); }
    static Value to(T e) { return Value(int64_t(e)); }
};
template <class T>
struct ValueCast<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static T from(const Value& v) { return T(v.to_real()); }
    static Value to(T d) { return Value(double(d)); }
};
template <>
struct ValueCast<std::string> {
    static std::string from(const Value& v) { return v.to_string(); }
    static Value to(const std::string& s) { return Value(s); }
};
template <>
struct ValueCast<StringName> {
    static StringName from(const Value& v) { return v.to_string_name(); }
    static Value to(const StringName& s) { return Value(s); }
};
template <>
struct ValueCast<Vector2> {
    static Vector2 from(const Value& v) { return v.to_vector2(); }
    static Value to(Vector2 x) { return Value(x); }
};
template <>
struct ValueCast<Vector3> {
    static Vector3 from(const Value& v) { return v.to_vector3(); }
    static Value to(Vector3 x) { return Value(x); }
};
template <>
struct ValueCast<Rect2> {
    static Rect2 from(const Value& v) { return v.to_rect2(); }
    static Value to(Rect2 x) { return Value(x); }
};
template <>
struct ValueCast<Color> {
    static Color from(const Value& v) { return v.to_color(); }
    static Value to(Color x) { return Value(x); }
};
template <>
struct ValueCast<NodePath> {
    static NodePath from(const Value& v) { return v.to_node_path(); }
    static Value to(const NodePath& x) { return Value(x); }
};
template <>
struct ValueCast<Array> {
    static Array from(const Value& v) { return v.to_array(); }
    // Copies the reference to the list, so x and the Value share the same elements afterwards.
    static Value to(const Array& x) { return Value(x); }
};
template <>
struct ValueCast<Dictionary> {
    static Dictionary from(const Value& v) { return v.to_dictionary(); }
    static Value to(const Dictionary& x) { return Value(x); }
};
template <>
struct ValueCast<ObjectID> {
    static ObjectID from(const Value& v) { return v.to_object_id(); }
    static Value to(ObjectID x) { return Value(x); }
};
template <class T>
struct ValueCast<T*, std::enable_if_t<std::is_class_v<T>>> {
    static T* from(const Value& v) { return v.to_object_as<T>(); }
    // The static_cast turns a T that is unrelated to Object, or still incomplete, into a compile
    // error; without it such a pointer would convert to bool and be stored as true.
    static Value to(const T* p) { return Value(static_cast<const Object*>(p)); }
};

template <class T>
using bare_t = std::remove_cvref_t<T>;

template <class T>
bare_t<T> from_value(const Value& v) {
    return ValueCast<bare_t<T>>::from(v);
}

template <class T>
Value to_value(T&& x) {
    return ValueCast<bare_t<T>>::to(std::forward<T>(x));
}

} // namespace eng
