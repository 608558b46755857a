/*
 * Builds a dynamically typed value and its two shared containers, with copying, conversion,
 * printing, comparison, ordering and hashing for them. Array and Dictionary are handles on shared
 * storage, so a change made through one handle shows in the others on the same storage, and
 * duplicate is the way to get separate contents. Copying and printing recurse through mutually
 * calling static functions that pass one WalkPath along, so a container inside itself is
 * recognised. Equality and hashing carry a plain depth count instead. Dictionary look-up rests on
 * strict equality and the hash agreeing: a change to one must be matched in the other.
 */
#include "engine/core/value.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <unordered_map>

#include "engine/core/math_funcs.hpp"
#include "engine/core/object.hpp"

namespace eng {

// Self-containing arrays and dictionaries are legal; deep walks stop here instead of recursing forever.
static constexpr int MAX_DEPTH = 64;

// The containers a walk is inside of. Meeting one of them again is a cycle; counting depth alone
// is not enough, since a list holding itself twice doubles the work at every level.
struct WalkPath {
    // The pairs hold handles, not contents, so a copy recorded here while still empty shows the
    // elements added to it later.
    std::vector<std::pair<Array, Array>> arrays; // original, and its copy when duplicating
    std::vector<std::pair<Dictionary, Dictionary>> dictionaries;

    // Looks for the same storage, not equal contents: comparing contents would itself walk into
    // the cycle. The pointer leads into the vector and holds only until the path next grows or
    // shrinks, so callers use it at once.
    const Array* find(const Array& a) const {
        for (const auto& [orig, copy] : arrays)
            if (orig.same_as(a)) return &copy;
        return nullptr;
    }
    const Dictionary* find(const Dictionary& d) const {
        for (const auto& [orig, copy] : dictionaries)
            if (orig.same_as(d)) return &copy;
        return nullptr;
    }
    // Both kinds count towards one limit, so lists and dictionaries nested in turn cannot go twice
    // as deep.
    int depth() const { return int(arrays.size() + dictionaries.size()); }
};

// These names are what a user sees, not the enumerator names: REAL reads "float". The switch has
// no default, so a compiler can warn when a new type is left out; "?" is left for a number outside
// the enumeration.
const char* value_type_name(ValueType t) {
    switch (t) {
    case ValueType::NIL: return "Nil";
    case ValueType::BOOL: return "bool";
    case ValueType::INT: return "int";
    case ValueType::REAL: return "float";
    case ValueType::STRING: return "String";
    case ValueType::VECTOR2: return "Vector2";
    case ValueType::RECT2: return "Rect2";
    case ValueType::COLOR: return "Color";
    case ValueType::NODE_PATH: return "NodePath";
    case ValueType::ARRAY: return "Array";
    case ValueType::DICTIONARY: return "Dictionary";
    case ValueType::OBJECT: return "Object";
    case ValueType::VECTOR3: return "Vector3";
    }
    return "?";
}

// Gives the static functions below read access to the variant inside a Value, so they need not
// each be known to that class.
struct ValueAccess {
    static const Value::Storage& storage(const Value& v) { return v._v; }
};

// ---------------------------------------------------------------- Array

Array::Array() : _data(std::make_shared<std::vector<Value>>()) {}
Array::Array(std::initializer_list<Value> values) : _data(std::make_shared<std::vector<Value>>(values)) {}

size_t Array::size() const { return _data->size(); }
bool Array::empty() const { return _data->empty(); }
// No range check here: i must be below size(). Use get and set for an index that may be out of
// range.
Value& Array::operator[](size_t i) { return (*_data)[i]; }
const Value& Array::operator[](size_t i) const { return (*_data)[i]; }

// An index out of range gives a default Value, and negative ones do not count from the end:
// get(-1) is not the last element. The result cannot tell a missing element from a stored empty
// one.
Value Array::get(int64_t i) const {
    if (i < 0 || size_t(i) >= _data->size()) return {};
    return (*_data)[size_t(i)];
}

// Never grows the array: with three elements, set(3, v) changes nothing and returns false.
bool Array::set(int64_t i, const Value& v) {
    if (i < 0 || size_t(i) >= _data->size()) return false;
    (*_data)[size_t(i)] = v;
    return true;
}

Value Array::front() const { return _data->empty() ? Value() : _data->front(); }
Value Array::back() const { return _data->empty() ? Value() : _data->back(); }
void Array::push_back(const Value& v) { _data->push_back(v); }
// Shifts every element up by one, so its cost grows with the array; pop_front pays the same.
void Array::push_front(const Value& v) { _data->insert(_data->begin(), v); }
void Array::append_array(const Array& other) {
    // Inserting a vector's own range into itself is undefined, as growth can move the elements
    // being read. With the copy, [1, 2] appended to itself gives [1, 2, 1, 2].
    std::vector<Value> copy = *other._data; // other may be this array
    _data->insert(_data->end(), copy.begin(), copy.end());
}

Value Array::pop_back() {
    if (_data->empty()) return {};
    // The element is moved out before its slot is removed, which spares a copy of a long text.
    Value v = std::move(_data->back());
    _data->pop_back();
    return v;
}

Value Array::pop_front() {
    if (_data->empty()) return {};
    Value v = std::move(_data->front());
    _data->erase(_data->begin());
    return v;
}

void Array::insert(int64_t pos, const Value& v) {
    // Out-of-range positions go to the nearer end: in a list of three, -5 inserts at the front and
    // 10 appends.
    pos = std::clamp<int64_t>(pos, 0, int64_t(_data->size()));
    _data->insert(_data->begin() + pos, v);
}

void Array::remove(int64_t index) {
    if (index < 0 || size_t(index) >= _data->size()) return;
    _data->erase(_data->begin() + index);
}

// Removes the first match only. The match is the loose ==, so erasing 1 can take out a 1.0 that
// stands earlier.
void Array::erase(const Value& v) {
    int64_t i = find(v);
    if (i >= 0) remove(i);
}

void Array::clear() { _data->clear(); }
void Array::resize(size_t n) { _data->resize(n); }
bool Array::has(const Value& v) const { return find(v) >= 0; }

// A negative start counts as 0, and a start past the end finds nothing. Returns -1 when there is
// no match, which has and erase rely on.
int64_t Array::find(const Value& v, int64_t from) const {
    for (size_t i = size_t(std::max<int64_t>(from, 0)); i < _data->size(); ++i)
        if ((*_data)[i] == v) return int64_t(i);
    return -1;
}

int64_t Array::count(const Value& v) const {
    return std::count_if(_data->begin(), _data->end(), [&](const Value& x) { return x == v; });
}

// Uses Value's operator<, which orders mixed types too. Elements it cannot rank, such as two
// arrays, keep their relative order because the sort is stable.
void Array::sort() { std::stable_sort(_data->begin(), _data->end()); }

// less must be a strict ordering, false for two equal elements, and must not add to or remove from
// this array: the sort works directly on the live storage.
void Array::sort_custom(const std::function<bool(const Value&, const Value&)>& less) {
    std::stable_sort(_data->begin(), _data->end(), less);
}

void Array::invert() { std::reverse(_data->begin(), _data->end()); }

// Declared ahead because it and the two container copiers call each other.
static Value duplicate_value(const Value& v, bool deep, WalkPath& path);

static Array duplicate_array(const Array& a, bool deep, WalkPath& path) {
    Array out;
    out.raw().reserve(a.size());
    // A shallow copy takes the elements as they are, so inner containers stay shared with the
    // original.
    if (!deep) {
        for (const Value& v : a) out.push_back(v);
        return out;
    }
    // Recorded before the elements are copied, so that a reference back to a resolves to out: for
    // a = [1, a] the result is a new list whose second element is that new list.
    path.arrays.emplace_back(a, out);
    for (const Value& v : a) out.push_back(duplicate_value(v, true, path));
    // Only containers still being walked stay on the path. One that appears twice side by side, as
    // in [b, b], is therefore no cycle and becomes two separate copies.
    path.arrays.pop_back();
    return out;
}

Array Array::duplicate(bool deep) const {
    WalkPath path;
    return duplicate_array(*this, deep, path);
}

// Iterators lead into the shared storage, so growing or shrinking the array through any handle can
// invalidate them.
std::vector<Value>::iterator Array::begin() { return _data->begin(); }
std::vector<Value>::iterator Array::end() { return _data->end(); }
std::vector<Value>::const_iterator Array::begin() const { return _data->begin(); }
std::vector<Value>::const_iterator Array::end() const { return _data->end(); }

// ---------------------------------------------------------------- Dictionary

// Most dictionaries are small (a scene node's fields, a record's entry): those are searched in
// order, which spares a copy of every key and a hash of every look-up. The index is built once a
// dictionary reaches this many entries and kept from then on.
constexpr size_t INDEXED_FROM_ENTRIES = 12;
// Room made at the first entry: most dictionaries stop at a few.
constexpr size_t FIRST_ENTRIES = 4;

// The storage behind a Dictionary. Entries keep insertion order, which iteration, keys() and
// printing follow. While indexed is true, index maps each key to its current place in entries, so
// every change of position must be followed by reindex_from. Keys match strictly: 1 and 1.0 are
// two keys.
struct DictionaryData {
    std::vector<Dictionary::Entry> entries;
    std::unordered_map<Value, size_t, ValueHash, ValueStrictEqual> index; // empty while unindexed
    bool indexed = false;

    // The entry's position, or entries.size() when the key is absent.
    size_t position(const Value& key) const {
        if (indexed) {
            auto it = index.find(key);
            return it == index.end() ? entries.size() : it->second;
        }
        // Text keys, nearly all of them, compare as texts, without the general comparison.
        if (const std::string* text = key.as_string()) {
            for (size_t i = 0; i < entries.size(); ++i)
                if (const std::string* k = entries[i].first.as_string(); k && *k == *text) return i;
            return entries.size();
        }
        // Must use the same equality as the index does, or a key could be found in a small
        // dictionary and lost once it grows.
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].first.strict_equal(key)) return i;
        return entries.size();
    }
    // The key must be absent already, as operator[] checks before calling; nothing here would stop
    // a second entry for it. The twelfth entry is the one that builds the index, covering all
    // twelve at once.
    void append(const Value& key) {
        if (entries.capacity() == 0) entries.reserve(FIRST_ENTRIES); // not one, two, then four
        entries.emplace_back(key, Value());
        if (indexed) index.emplace(key, entries.size() - 1);
        else if (entries.size() >= INDEXED_FROM_ENTRIES) {
            // Set before the call below, since reindex_from does nothing while the flag is false.
            indexed = true;
            index.reserve(entries.size() * 2);
            reindex_from(0);
        }
    }
    // Rewrites the places of the entries from pos to the end; those before pos are taken to be
    // right already.
    void reindex_from(size_t pos) {
        if (!indexed) return;
        for (size_t i = pos; i < entries.size(); ++i) index[entries[i].first] = i;
    }
};

Dictionary::Dictionary() : _data(std::make_shared<DictionaryData>()) {}
// Goes through set, so a repeated key keeps its first place and its last value: {a:1, b:2, a:3}
// becomes {a:3, b:2}.
Dictionary::Dictionary(std::initializer_list<Entry> entries) : Dictionary() {
    for (const auto& [k, v] : entries) set(k, v);
}

size_t Dictionary::size() const { return _data->entries.size(); }
bool Dictionary::empty() const { return _data->entries.empty(); }
bool Dictionary::has(const Value& key) const { return _data->position(key) < _data->entries.size(); }

// An empty list of keys gives true.
bool Dictionary::has_all(const Array& keys) const {
    for (const Value& k : keys)
        if (!has(k)) return false;
    return true;
}

// Null means the key is absent, which get(key) cannot tell from a stored empty value. The pointer
// leads into entries, so adding or erasing keys can invalidate it.
const Value* Dictionary::find(const Value& key) const {
    size_t pos = _data->position(key);
    return pos < _data->entries.size() ? &_data->entries[pos].second : nullptr;
}

Value* Dictionary::find(const Value& key) {
    size_t pos = _data->position(key);
    return pos < _data->entries.size() ? &_data->entries[pos].second : nullptr;
}

Value Dictionary::get(const Value& key) const { return get(key, Value()); }

// The fallback is only returned, never stored: reading a missing key does not add it.
Value Dictionary::get(const Value& key, const Value& fallback) const {
    const Value* v = find(key);
    return v ? *v : fallback;
}

// A missing key is added with a default Value, so even a read through here can grow the
// dictionary. The reference holds until entries are next added or erased.
Value& Dictionary::operator[](const Value& key) {
    if (Value* v = find(key)) return *v;
    _data->append(key);
    return _data->entries.back().second;
}

void Dictionary::set(const Value& key, const Value& value) { (*this)[key] = value; }

void Dictionary::reserve(size_t entries) {
    _data->entries.reserve(entries);
    // While unindexed there is no map to make room in; append reserves it when it builds the
    // index.
    if (_data->indexed) _data->index.reserve(entries);
}

bool Dictionary::erase(const Value& key) {
    size_t pos = _data->position(key);
    if (pos >= _data->entries.size()) return false;
    // The index goes first, while key is still intact: it may refer to the stored key itself,
    // which the erase below overwrites or destroys.
    if (_data->indexed) _data->index.erase(key);
    _data->entries.erase(_data->entries.begin() + long(pos));
    // Later entries have moved down by one: after erasing place 2 of 5, the entries from places 3
    // and 4 are recorded at 2 and 3. Insertion order is kept, at a cost that grows with the
    // entries behind.
    _data->reindex_from(pos);
    return true;
}

void Dictionary::clear() {
    _data->entries.clear();
    _data->index.clear();
    // Back to searching in order until the dictionary fills up again; erase, by contrast, keeps
    // the index however few entries remain.
    _data->indexed = false;
}

// Lists keys in insertion order, the same order values() uses, so equal positions in the two
// belong together.
Array Dictionary::keys() const {
    Array out;
    for (const auto& e : _data->entries) out.push_back(e.first);
    return out;
}

Array Dictionary::values() const {
    Array out;
    for (const auto& e : _data->entries) out.push_back(e.second);
    return out;
}

void Dictionary::merge(const Dictionary& other, bool overwrite) {
    std::vector<Entry> copy = other._data->entries; // other may be this dictionary
    // Keys already present keep their place whether or not their value is overwritten; new ones
    // follow in the other dictionary's order.
    for (const auto& [k, v] : copy)
        if (overwrite || !has(k)) set(k, v);
}

// A deep copy duplicates the values only. Keys are passed on as they are, so a container used as a
// key stays shared with the original.
static Dictionary duplicate_dictionary(const Dictionary& d, bool deep, WalkPath& path) {
    Dictionary out;
    if (!deep) {
        for (const auto& [k, v] : d) out.set(k, v);
        return out;
    }
    // As with arrays, recorded before filling so that a dictionary held by one of its own values
    // maps to the copy.
    path.dictionaries.emplace_back(d, out);
    for (const auto& [k, v] : d) out.set(k, duplicate_value(v, true, path));
    path.dictionaries.pop_back();
    return out;
}

Dictionary Dictionary::duplicate(bool deep) const {
    WalkPath path;
    return duplicate_dictionary(*this, deep, path);
}

std::vector<Dictionary::Entry>::const_iterator Dictionary::begin() const { return _data->entries.begin(); }
std::vector<Dictionary::Entry>::const_iterator Dictionary::end() const { return _data->entries.end(); }

// ---------------------------------------------------------------- Value

Value::Value(const Object* o) {
    // Keeps the object's id and whether it is reference counted, not the pointer itself; to_object
    // looks the id up again. A null pointer leaves the value at its default.
    if (o) _v = ObjectHandle(o->get_instance_id(), o->is_ref_counted());
}

// Only containers are really copied; other values come back as they are, so an object in a
// duplicated list is still the same object.
static Value duplicate_value(const Value& v, bool deep, WalkPath& path) {
    if (const Array* a = v.as_array()) {
        // A container inside itself becomes the copy inside the copy.
        if (const Array* copy = path.find(*a)) return *copy;
        // Guards deep nesting without a cycle. The outermost container meets depth 0, so the 66th
        // one down finds 65 on the path and is replaced by a default Value.
        if (path.depth() > MAX_DEPTH) return {};
        return duplicate_array(*a, deep, path);
    }
    if (const Dictionary* d = v.as_dictionary()) {
        if (const Dictionary* copy = path.find(*d)) return *copy;
        if (path.depth() > MAX_DEPTH) return {};
        return duplicate_dictionary(*d, deep, path);
    }
    return v;
}

Value Value::duplicate(bool deep) const {
    WalkPath path;
    return duplicate_value(*this, deep, path);
}

namespace {

// Leading number of a text, like "12px" -> 12; anything unparsable is 0.
int64_t parse_int_prefix(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would turn
    // a valid number into a limit.
    errno = 0;
    long long v = std::strtoll(p, &end, 10);
    if (end == p) return 0;
    // Too large a number clamps to the nearer limit. On overflow strtoll returns its own extreme,
    // so the sign of v tells which side.
    if (errno == ERANGE) return v < 0 ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    return int64_t(v);
}

// strtod reads more forms than the integer version: "1.5e3x" gives 1500, "inf" and "nan" give
// those values, and "0x10" gives 16 where parse_int_prefix stops at the x and gives 0.
double parse_real_prefix(const std::string& s) {
    const char* p = s.c_str();
    while (*p == ' ' || *p == '\t') ++p;
    char* end = nullptr;
    double v = std::strtod(p, &end);
    if (end == p) return 0.0;
    return v;
}

} // namespace

std::string format_real(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Whole numbers print without a decimal point, 3.0 as "3". Below 1e15 they have at most 15
    // digits, which fits the buffer; from there on the general form takes over, and 1e15 prints as
    // "1e+15".
    if (d == std::trunc(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        // Negative zero passes the whole-number test and would otherwise print its sign.
        return std::string(buf) == "-0" ? "0" : buf;
    }
    char buf[40];
    // Fourteen significant digits hide rounding noise, so 0.1 + 0.2 prints as 0.3. The text
    // therefore need not read back as exactly the same number.
    std::snprintf(buf, sizeof buf, "%.14g", d);
    return buf;
}

// Zero and empty values are false. Text counts by length, not meaning, so "0" and "false" are
// true.
bool Value::to_bool() const {
    switch (type()) {
    case ValueType::NIL: return false;
    case ValueType::BOOL: return std::get<bool>(_v);
    case ValueType::INT: return std::get<int64_t>(_v) != 0;
    case ValueType::REAL: return std::get<double>(_v) != 0.0;
    case ValueType::STRING: return !std::get<std::string>(_v).empty();
    case ValueType::VECTOR2: return std::get<Vector2>(_v) != Vector2();
    case ValueType::RECT2: return std::get<Rect2>(_v) != Rect2();
    // Opaque black is the one false colour; transparent black is true.
    case ValueType::COLOR: return std::get<Color>(_v) != Color(0, 0, 0, 1);
    case ValueType::NODE_PATH: return !std::get<NodePath>(_v).is_empty();
    case ValueType::ARRAY: return !std::get<Array>(_v).empty();
    case ValueType::DICTIONARY: return !std::get<Dictionary>(_v).empty();
    // Depends on the object being found now, so the same value turns false once its object is
    // gone.
    case ValueType::OBJECT: return to_object() != nullptr;
    case ValueType::VECTOR3: return std::get<Vector3>(_v) != Vector3();
    }
    return false;
}

int64_t Value::to_int() const {
    switch (type()) {
    case ValueType::BOOL: return std::get<bool>(_v) ? 1 : 0;
    case ValueType::INT: return std::get<int64_t>(_v);
    case ValueType::REAL: return truncate_to_int(std::get<double>(_v));
    // Reads a leading whole number only: "3.9" gives 3 and "abc" gives 0.
    case ValueType::STRING: return parse_int_prefix(std::get<std::string>(_v));
    default: return 0;
    }
}

double Value::to_real() const {
    switch (type()) {
    case ValueType::BOOL: return std::get<bool>(_v) ? 1.0 : 0.0;
    // Integers beyond 2^53 may be rounded: 9007199254740993 becomes 9007199254740992.
    case ValueType::INT: return double(std::get<int64_t>(_v));
    case ValueType::REAL: return std::get<double>(_v);
    case ValueType::STRING: return parse_real_prefix(std::get<std::string>(_v));
    default: return 0.0;
    }
}

static void write_value(std::ostream& out, const Value& v, WalkPath& path);

static void write_array(std::ostream& out, const Array& a, WalkPath& path) {
    // Only a container already being printed is shortened: a = [1, a] prints as [1, [...]].
    if (path.find(a) || path.depth() > MAX_DEPTH) {
        out << "[...]";
        return;
    }
    // Printing makes no copy, so the second half of the pair is just a filler.
    path.arrays.emplace_back(a, a);
    out << '[';
    bool first = true;
    for (const Value& x : a) {
        if (!first) out << ", ";
        first = false;
        write_value(out, x, path);
    }
    out << ']';
    path.arrays.pop_back();
}

// Gives {a:1, b:2}, in insertion order. Keys go through the same path as values, since a key may
// be a container too.
static void write_dictionary(std::ostream& out, const Dictionary& d, WalkPath& path) {
    if (path.find(d) || path.depth() > MAX_DEPTH) {
        out << "{...}";
        return;
    }
    path.dictionaries.emplace_back(d, d);
    out << '{';
    bool first = true;
    for (const auto& [k, x] : d) {
        if (!first) out << ", ";
        first = false;
        write_value(out, k, path);
        out << ':';
        write_value(out, x, path);
    }
    out << '}';
    path.dictionaries.pop_back();
}

static void write_value(std::ostream& out, const Value& v, WalkPath& path) {
    const auto& s = ValueAccess::storage(v);
    switch (v.type()) {
    case ValueType::NIL: out << "Null"; break;
    case ValueType::BOOL: out << (std::get<bool>(s) ? "True" : "False"); break;
    case ValueType::INT: out << std::get<int64_t>(s); break;
    case ValueType::REAL: out << format_real(std::get<double>(s)); break;
    // Text is written without quotes, at any depth, so "1" and 1 look alike in the output.
    case ValueType::STRING: out << std::get<std::string>(s); break;
    case ValueType::VECTOR2: {
        Vector2 p = std::get<Vector2>(s);
        out << '(' << format_real(p.x) << ", " << format_real(p.y) << ')';
        break;
    }
    case ValueType::VECTOR3: {
        Vector3 p = std::get<Vector3>(s);
        out << '(' << format_real(p.x) << ", " << format_real(p.y) << ", " << format_real(p.z) << ')';
        break;
    }
    case ValueType::RECT2: {
        Rect2 r = std::get<Rect2>(s);
        out << '(' << format_real(r.position.x) << ", " << format_real(r.position.y) << ", "
            << format_real(r.size.x) << ", " << format_real(r.size.y) << ')';
        break;
    }
    case ValueType::COLOR: {
        Color c = std::get<Color>(s);
        out << format_real(c.r) << ',' << format_real(c.g) << ',' << format_real(c.b) << ',' << format_real(c.a);
        break;
    }
    case ValueType::NODE_PATH: out << std::get<NodePath>(s).str(); break;
    case ValueType::ARRAY: write_array(out, std::get<Array>(s), path); break;
    case ValueType::DICTIONARY: write_dictionary(out, std::get<Dictionary>(s), path); break;
    case ValueType::OBJECT: {
        // Looked up while printing, because the object may have been freed since the value was
        // made.
        Object* o = v.to_object();
        if (!o) out << "[Deleted Object]";
        else out << '[' << o->get_class_name() << ':' << o->get_instance_id().id << ']';
        break;
    }
    }
}

std::string Value::to_string() const {
    // Text is returned directly, with the same result as write_value but without building a
    // stream.
    if (const std::string* s = as_string()) return *s;
    std::ostringstream out;
    WalkPath path;
    write_value(out, *this, path);
    return out.str();
}

// No conversion between vector types: a value of any other type, a Vector3 included, gives the
// default vector.
Vector2 Value::to_vector2() const {
    if (auto p = std::get_if<Vector2>(&_v)) return *p;
    return {};
}

Vector3 Value::to_vector3() const {
    if (auto p = std::get_if<Vector3>(&_v)) return *p;
    return {};
}

Rect2 Value::to_rect2() const {
    if (auto p = std::get_if<Rect2>(&_v)) return *p;
    return {};
}

Color Value::to_color() const {
    if (auto p = std::get_if<Color>(&_v)) return *p;
    if (auto s = std::get_if<std::string>(&_v)) {
        Color c;
        // When the text does not parse, the default colour below is returned, whatever the attempt
        // left in c.
        if (Color::parse_html(*s, c)) return c;
    }
    return Color();
}

NodePath Value::to_node_path() const {
    if (auto p = std::get_if<NodePath>(&_v)) return *p;
    if (auto s = std::get_if<std::string>(&_v)) return NodePath(*s);
    return {};
}

// An array value hands out a handle on its own storage, so changes to the result show in the
// value. Any other type gives a new empty array, and changes to that reach nothing else.
// to_dictionary works alike.
Array Value::to_array() const {
    if (auto p = std::get_if<Array>(&_v)) return *p;
    return {};
}

Dictionary Value::to_dictionary() const {
    if (auto p = std::get_if<Dictionary>(&_v)) return *p;
    return {};
}

// Still answers after the object is freed, when to_object gives null.
ObjectID Value::to_object_id() const {
    if (auto p = std::get_if<ObjectHandle>(&_v)) return p->id();
    return {};
}

Object* Value::to_object() const {
    if (auto p = std::get_if<ObjectHandle>(&_v)) return ObjectDB::get(p->id());
    return nullptr;
}

static bool equal_values(const Value& a, const Value& b, bool strict, int depth);

static bool equal_arrays(const Array& a, const Array& b, bool strict, int depth) {
    // Settles a container compared with itself at once, cyclic or not. It also means a list
    // holding NaN equals itself, though NaN does not.
    if (a.same_as(b)) return true;
    // Two separate lists that each hold themselves never reach a difference; past the depth limit
    // they are called unequal.
    if (a.size() != b.size() || depth > MAX_DEPTH) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!equal_values(a[i], b[i], strict, depth + 1)) return false;
    return true;
}

// Order does not matter. Keys are unique and the sizes equal, so checking a's keys in b is enough.
// Keys match strictly even in a loose comparison: {1:x} and {1.0:x} differ, while {x:1} and
// {x:1.0} are equal.
static bool equal_dictionaries(const Dictionary& a, const Dictionary& b, bool strict, int depth) {
    if (a.same_as(b)) return true;
    if (a.size() != b.size() || depth > MAX_DEPTH) return false;
    for (const auto& [k, v] : a) {
        const Value* other = b.find(k);
        if (!other || !equal_values(v, *other, strict, depth + 1)) return false;
    }
    return true;
}

static bool equal_values(const Value& a, const Value& b, bool strict, int depth) {
    const auto& sa = ValueAccess::storage(a);
    const auto& sb = ValueAccess::storage(b);
    // Loosely, 1 equals 1.0. Two integers do not come this way, so they are compared exactly and
    // not as rounded reals.
    if (!strict && a.is_num() && b.is_num() && a.type() != b.type()) return a.to_real() == b.to_real();
    if (a.type() != b.type()) return false;
    switch (a.type()) {
    case ValueType::ARRAY: return equal_arrays(std::get<Array>(sa), std::get<Array>(sb), strict, depth);
    case ValueType::DICTIONARY:
        return equal_dictionaries(std::get<Dictionary>(sa), std::get<Dictionary>(sb), strict, depth);
    default: return sa == sb;
    }
}

bool Value::operator==(const Value& o) const { return equal_values(*this, o, false, 0); }
bool Value::strict_equal(const Value& o) const { return equal_values(*this, o, true, 0); }

bool operator==(const Array& a, const Array& b) { return equal_arrays(a, b, false, 0); }
bool operator==(const Dictionary& a, const Dictionary& b) { return equal_dictionaries(a, b, false, 0); }

bool Value::operator<(const Value& o) const {
    if (is_num() && o.is_num()) return to_real() < o.to_real();
    // Unlike types rank by their place in the enumeration, which groups a mixed list by type when
    // sorted.
    if (type() != o.type()) return int(type()) < int(o.type());
    switch (type()) {
    case ValueType::BOOL: return !std::get<bool>(_v) && std::get<bool>(o._v);
    case ValueType::STRING: return std::get<std::string>(_v) < std::get<std::string>(o._v);
    case ValueType::VECTOR2: {
        Vector2 a = std::get<Vector2>(_v), b = std::get<Vector2>(o._v);
        // The first differing component decides: (1, 5) comes before (2, 0).
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
    case ValueType::VECTOR3: {
        Vector3 a = std::get<Vector3>(_v), b = std::get<Vector3>(o._v);
        if (a.x != b.x) return a.x < b.x;
        return a.y != b.y ? a.y < b.y : a.z < b.z;
    }
    case ValueType::OBJECT: return std::get<ObjectHandle>(_v).id() < std::get<ObjectHandle>(o._v).id();
    // The remaining types have no order, so neither of two such values is less than the other.
    default: return false;
    }
}

// Depends on the order of the calls, so the vectors (1, 2) and (2, 1) normally hash apart.
static size_t hash_combine(size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); }

// Containers nested this deep add only their size: that keeps hashing linear even for lists that
// hold themselves, and still agrees with equality, which never calls lists of different sizes equal.
static constexpr int HASH_DEPTH = 2;

// Strictly equal values must hash alike, or an indexed dictionary loses keys. Starting from the
// type is right for that rule only: 1 and 1.0 are loosely equal but start from different types.
static size_t hash_value(const Value& v, int depth) {
    const auto& s = ValueAccess::storage(v);
    size_t h = std::hash<size_t>()(size_t(v.type()));
    if (depth >= HASH_DEPTH) {
        // In [1, [2, [3]]] the innermost list adds just its size, so [1, [2, [4]]] gets the same
        // hash and equality has to tell them apart.
        if (const Array* a = v.as_array()) return hash_combine(h, a->size());
        if (const Dictionary* d = v.as_dictionary()) return hash_combine(h, d->size());
    }
    switch (v.type()) {
    case ValueType::NIL: return h;
    case ValueType::BOOL: return hash_combine(h, std::get<bool>(s));
    case ValueType::INT: return hash_combine(h, std::hash<int64_t>()(std::get<int64_t>(s)));
    case ValueType::REAL: {
        double d = std::get<double>(s);
        // 0.0 and -0.0 compare equal, so both hash as 0.0.
        return hash_combine(h, std::hash<double>()(d == 0.0 ? 0.0 : d));
    }
    case ValueType::STRING: return hash_combine(h, std::hash<std::string>()(std::get<std::string>(s)));
    case ValueType::VECTOR2: {
        Vector2 p = std::get<Vector2>(s);
        return hash_combine(hash_combine(h, std::hash<double>()(p.x)), std::hash<double>()(p.y));
    }
    case ValueType::VECTOR3: {
        Vector3 p = std::get<Vector3>(s);
        h = hash_combine(h, std::hash<double>()(p.x));
        h = hash_combine(h, std::hash<double>()(p.y));
        return hash_combine(h, std::hash<double>()(p.z));
    }
    case ValueType::RECT2: {
        Rect2 r = std::get<Rect2>(s);
        h = hash_combine(h, std::hash<double>()(r.position.x));
        h = hash_combine(h, std::hash<double>()(r.position.y));
        h = hash_combine(h, std::hash<double>()(r.size.x));
        return hash_combine(h, std::hash<double>()(r.size.y));
    }
    case ValueType::COLOR: return hash_combine(h, std::get<Color>(s).to_rgba32());
    case ValueType::NODE_PATH: return hash_combine(h, std::hash<std::string>()(std::get<NodePath>(s).str()));
    case ValueType::ARRAY:
        for (const Value& x : std::get<Array>(s)) h = hash_combine(h, hash_value(x, depth + 1));
        return h;
    case ValueType::DICTIONARY:
        // Order-independent, to agree with content equality.
        {
            // Adding gives the same total in any order. Key and value are combined before that, so
            // swapping values between two keys normally changes the result.
            size_t acc = 0;
            for (const auto& [k, x] : std::get<Dictionary>(s))
                acc += hash_combine(hash_value(k, depth + 1), hash_value(x, depth + 1));
            return hash_combine(h, acc);
        }
    // Uses the id alone, so the hash stays the same after the object is freed.
    case ValueType::OBJECT: return hash_combine(h, std::hash<ObjectID>()(std::get<ObjectHandle>(s).id()));
    }
    return h;
}

// A container's hash follows its contents, so one used as a dictionary key must not change while
// it is there: the index would look for it under the new hash.
size_t Value::hash() const { return hash_value(*this, 0); }

// Starts a new path for each call. Nested values are therefore written with write_value and not
// with this operator, which would forget the containers around them.
std::ostream& operator<<(std::ostream& out, const Value& v) {
    WalkPath path;
    write_value(out, v, path);
    return out;
}
std::ostream& operator<<(std::ostream& out, const Array& a) {
    WalkPath path;
    write_array(out, a, path);
    return out;
}
std::ostream& operator<<(std::ostream& out, const Dictionary& d) {
    WalkPath path;
    write_dictionary(out, d, path);
    return out;
}

} // namespace eng
