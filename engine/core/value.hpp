#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/node_path.hpp"
#include "engine/core/object_id.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/string_name.hpp"
#include "engine/core/vector2.hpp"
#include "engine/core/vector3.hpp"

namespace eng {

class Object;
class Value;

// An object held by a Value: a weak id for plain objects, a counted reference for RefCounted
// ones (so a resource passed around in a Value stays alive, as with any reference).
class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(ObjectID id, bool strong);
    ObjectHandle(const ObjectHandle& o);
    ObjectHandle(ObjectHandle&& o) noexcept : _id(o._id), _strong(o._strong) {
        o._id = ObjectID();
        o._strong = false;
    }
    ObjectHandle& operator=(const ObjectHandle& o);
    ObjectHandle& operator=(ObjectHandle&& o) noexcept;
    ~ObjectHandle();

    ObjectID id() const { return _id; }
    bool is_strong() const { return _strong; }
    bool operator==(const ObjectHandle& o) const { return _id == o._id; }

private:
    ObjectID _id;
    bool _strong = false;
};

// VECTOR3 came last, so the numbers of the others (and the order of mixed lists) stay.
enum class ValueType { NIL, BOOL, INT, REAL, STRING, VECTOR2, RECT2, COLOR, NODE_PATH, ARRAY, DICTIONARY, OBJECT, VECTOR3 };
const char* value_type_name(ValueType t);
// Shortest readable text of a real: 1.0 prints as "1", 0.1 as "0.1".
std::string format_real(double d);

// A list of values with reference semantics: copies share the same list; duplicate() makes a new one.
class Array {
public:
    Array();
    Array(std::initializer_list<Value> values);

    size_t size() const;
    bool empty() const;
    Value& operator[](size_t i);
    const Value& operator[](size_t i) const;
    // Out-of-range reads give nil instead of touching memory: indexes often come from data.
    Value get(int64_t i) const;
    bool set(int64_t i, const Value& v);
    Value front() const;
    Value back() const;

    void push_back(const Value& v);
    void append(const Value& v) { push_back(v); }
    void push_front(const Value& v);
    void append_array(const Array& other);
    Value pop_back();
    Value pop_front();
    void insert(int64_t pos, const Value& v);
    void remove(int64_t index);
    void erase(const Value& v); // first equal element
    void clear();
    void resize(size_t n);

    bool has(const Value& v) const;
    int64_t find(const Value& v, int64_t from = 0) const;
    int64_t count(const Value& v) const;
    void sort();
    void sort_custom(const std::function<bool(const Value&, const Value&)>& less);
    void invert();

    Array duplicate(bool deep = false) const;
    bool same_as(const Array& o) const { return _data == o._data; }

    std::vector<Value>::iterator begin();
    std::vector<Value>::iterator end();
    std::vector<Value>::const_iterator begin() const;
    std::vector<Value>::const_iterator end() const;
    std::vector<Value>& raw() { return *_data; }
    const std::vector<Value>& raw() const { return *_data; }

private:
    std::shared_ptr<std::vector<Value>> _data;
};

struct DictionaryData;

// Insertion-ordered map with reference semantics. Keys compare strictly by type: 1 and 1.0 are
// different keys, "1" and 1 too.
class Dictionary {
public:
    using Entry = std::pair<Value, Value>;

    Dictionary();
    Dictionary(std::initializer_list<Entry> entries);

    size_t size() const;
    bool empty() const;
    bool has(const Value& key) const;
    bool has_all(const Array& keys) const;
    Value get(const Value& key) const;
    Value get(const Value& key, const Value& fallback) const;
    const Value* find(const Value& key) const;
    Value* find(const Value& key);
    // Inserts nil for a missing key, like assignment through an index.
    Value& operator[](const Value& key);
    void set(const Value& key, const Value& value);
    // Room for this many entries in all, for a dictionary built to a size known ahead.
    void reserve(size_t entries);
    bool erase(const Value& key);
    void clear();
    Array keys() const;
    Array values() const;
    void merge(const Dictionary& other, bool overwrite = false);

    Dictionary duplicate(bool deep = false) const;
    bool same_as(const Dictionary& o) const { return _data == o._data; }

    std::vector<Entry>::const_iterator begin() const;
    std::vector<Entry>::const_iterator end() const;

private:
    std::shared_ptr<DictionaryData> _data;
};

class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : _v(b) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
    Value(T i) : _v(int64_t(i)) {}
    template <class T>
        requires std::is_enum_v<T>
    Value(T e) : _v(int64_t(e)) {}
    Value(double d) : _v(d) {}
    Value(float f) : _v(double(f)) {}
    Value(const char* s) : _v(std::string(s)) {}
    Value(std::string s) : _v(std::move(s)) {}
    Value(std::string_view s) : _v(std::string(s)) {}
    Value(const StringName& s) : _v(s.str()) {}
    Value(Vector2 v) : _v(v) {}
    Value(Vector3 v) : _v(v) {}
    Value(Rect2 r) : _v(r) {}
    Value(Color c) : _v(c) {}
    Value(NodePath p) : _v(std::move(p)) {}
    Value(Array a) : _v(std::move(a)) {}
    Value(Dictionary d) : _v(std::move(d)) {}
    Value(ObjectID id) : _v(ObjectHandle(id, false)) {}
    Value(const Object* o);

    ValueType type() const { return ValueType(_v.index()); }
    bool is_nil() const { return type() == ValueType::NIL; }
    bool is_num() const { return type() == ValueType::INT || type() == ValueType::REAL; }
    bool is_string() const { return type() == ValueType::STRING; }

    // Loose conversions, as content and scripts expect: a real stored into a whole-number field
    // truncates toward zero; texts parse their leading number.
    bool to_bool() const;
    int64_t to_int() const;
    double to_real() const;
    std::string to_string() const;
    Vector2 to_vector2() const;
    Vector3 to_vector3() const;
    Rect2 to_rect2() const;
    Color to_color() const;
    NodePath to_node_path() const;
    StringName to_string_name() const { return StringName(to_string()); }
    Array to_array() const;           // nil-safe: a new empty array when not an array
    Dictionary to_dictionary() const; // likewise
    ObjectID to_object_id() const;
    // The live object, or null once it has been freed.
    Object* to_object() const;
    template <class T>
    T* to_object_as() const;

    explicit operator bool() const { return to_bool(); }

    // Direct access when the type is known; nullptr when it is not that type.
    const std::string* as_string() const { return std::get_if<std::string>(&_v); }
    const Array* as_array() const { return std::get_if<Array>(&_v); }
    const Dictionary* as_dictionary() const { return std::get_if<Dictionary>(&_v); }

    // Loose equality: 1 == 1.0; arrays and dictionaries compare by content.
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }
    bool operator<(const Value& o) const;
    // Same type and same content: what dictionary keys use.
    bool strict_equal(const Value& o) const;
    size_t hash() const;

    Value duplicate(bool deep = false) const;

private:
    friend struct ValueAccess;
    using Storage = std::variant<std::monostate, bool, int64_t, double, std::string, Vector2, Rect2, Color, NodePath,
                                 Array, Dictionary, ObjectHandle, Vector3>;
    Storage _v;
};

std::ostream& operator<<(std::ostream& out, const Value& v);
std::ostream& operator<<(std::ostream& out, const Array& a);
std::ostream& operator<<(std::ostream& out, const Dictionary& d);
bool operator==(const Array& a, const Array& b);
bool operator==(const Dictionary& a, const Dictionary& b);

struct ValueHash {
    size_t operator()(const Value& v) const { return v.hash(); }
};
struct ValueStrictEqual {
    bool operator()(const Value& a, const Value& b) const { return a.strict_equal(b); }
};

} // namespace eng

#include "engine/core/value_cast.hpp"
