/*
 * Turns parsed JSON documents into scene states and resources, and on failure produces one message
 * naming the file, the place and the problem. Each compile call makes its own Compiler, which
 * builds the document's named resources first, then flattens the node tree into a list of records,
 * then resolves connections against that finished list; the order matters because each stage looks
 * things up in the one before. Property values go through convert, which unwraps tags and hands
 * the rest to shape and plain, and those come back to convert for nested items. An instance or a
 * "$load" goes back to ResourceLoader, which may compile another document with another Compiler
 * before this one continues. Inside Compiler a failing step writes its message through fail and
 * returns false, and its callers stop at once.
 */
#include "engine/io/scene_format.hpp"

#include <cmath>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/io/resource_loader.hpp"
#include "engine/scene/instance_placeholder.hpp"
#include "engine/scene/node.hpp"

namespace eng {

namespace {

// Where a value sits, for messages: a place spelled out, or an outer place and one step further
// ("[2]", ".key", ", props.name"). A step is spelled out only when a message needs it, so
// loading a scene builds no text per value. Each one lives for the call it is made for.
class Where {
public:
    // The text is borrowed, not copied. A string built in the argument list works because it lives
    // until the end of the full call expression; a Where kept in a variable needs a text that
    // outlives it.
    Where(std::string_view text) : _text(text) {}
    Where(const std::string& text) : _text(text) {}
    Where(const char* text) : _text(text) {}
    Where(const Where& outer, const char* step, std::string_view name = {}) : _outer(&outer), _step(step), _name(name) {}
    // The key is kept as a Value and turned into text only in str(), so walking a large object
    // costs no string per key.
    Where(const Where& outer, const char* step, const Value* key) : _outer(&outer), _step(step), _key(key) {}
    Where(const Where& outer, size_t index) : _outer(&outer), _index(index) {}
    // A step needs an outer place that outlives it, never a text turned into one on the spot.
    Where(const std::string&, const char*, std::string_view = {}) = delete;

    // A place with an outer one is never empty, even if the outer text is: a step still gives
    // fail() something to print.
    bool empty() const { return !_outer && _text.empty(); }
    // Recursion goes to the outermost text first and each level appends its own step on the way
    // back. A place built from "resources.hero", then ", props." with "points", then index 2,
    // reads "resources.hero, props.points[2]".
    std::string str() const {
        if (!_outer) return std::string(_text);
        std::string s = _outer->str();
        // A null step marks an index place, since the constructor taking an index leaves _step
        // unset.
        if (_step) {
            s += _step;
            if (_key) s += _key->to_string();
            else s += _name;
        } else {
            s += cat("[", _index, "]");
        }
        return s;
    }

private:
    // Only the outermost place uses _text. The others use _outer with either _step plus _name or
    // _key, or _index alone. All but _index refer to memory owned elsewhere.
    std::string_view _text;
    const Where* _outer = nullptr;
    const char* _step = nullptr;
    std::string_view _name;
    const Value* _key = nullptr;
    size_t _index = 0;
};

// A short quote of the offending value for messages.
std::string quote(const Value& v) {
    std::string text = to_json(v);
    // Keeps the quote at 48 bytes at most: 45 from the value and 3 dots, so a huge list does not
    // flood the message.
    if (text.size() > 48) text = text.substr(0, 45) + "...";
    return text;
}

// {"$tag": body}: an object whose only key starts with '$'.
bool as_tag(const Value& v, const std::string*& tag, const Value*& body) {
    const Dictionary* d = v.as_dictionary();
    // The single-key rule is what separates a tag from data: {"$Vector2": [1, 2]} is a tag, while
    // {"$Vector2": [1, 2], "b": 3} is an ordinary object.
    if (!d || d->size() != 1) return false;
    const auto& entry = *d->begin();
    const std::string* key = entry.first.as_string();
    if (!key || key->empty() || (*key)[0] != '$') return false;
    // Both results point into the value passed in, so they are valid only while it lives and is
    // not changed. They are left untouched when the answer is false.
    tag = key;
    body = &entry.second;
    return true;
}

// Nothing inside is a tag, so the value converts to itself.
bool tag_free(const Value& v) {
    // Walks the whole value depth first and stops at the first tag. Numbers, texts and null fall
    // through to true.
    if (const Array* a = v.as_array()) {
        for (const Value& item : *a)
            if (!tag_free(item)) return false;
        return true;
    }
    if (const Dictionary* d = v.as_dictionary()) {
        const std::string* tag = nullptr;
        const Value* body = nullptr;
        // The object itself has to be tested before its items: in {"$Color": "#ffffff"} the item
        // is a plain text and would pass on its own.
        if (as_tag(v, tag, body)) return false;
        for (const auto& [k, item] : *d)
            if (!tag_free(item)) return false;
    }
    return true;
}

// Used both for a node's "name" field and for each part of a scene path, so a name accepted there
// can also be written in a path. The slash has to be refused because it separates the parts.
bool bad_name_char(char c) { return c == '/' || c == ':' || c == '.' || c == '@' || c == '%' || c == '"'; }

// Names along a path written from the scene root: "Sprite/Hitbox"; "." is the root itself.
bool split_scene_path(std::string_view text, std::vector<StringName>& out) {
    out.clear();
    // The root gives true with an empty list, so callers that need a node below the root must also
    // test for an empty result.
    if (text.compare(".") == 0) return true;
    if (text.empty()) return false;
    size_t start = 0;
    // The loop allows start to equal the size so that a trailing slash is caught: "A/" has size 2,
    // the second round starts at 2, finds an empty part and fails. A leading or doubled slash
    // fails on the same test.
    while (start <= text.size()) {
        size_t slash = text.find('/', start);
        std::string_view part = text.substr(start, slash == std::string_view::npos ? text.npos : slash - start);
        if (part.empty()) return false;
        for (char c : part)
            if (bad_name_char(c)) return false;
        out.emplace_back(std::string(part));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

// Whole and fractional JSON numbers are interchangeable wherever this is asked; true and false do
// not count as numbers.
bool is_number(const Value& v) { return v.type() == ValueType::INT || v.type() == ValueType::REAL; }

// Accepts a list of n1 to n2 numbers; `out` needs room for n2. Slots past the end of the list keep
// what the caller put there, which is how an optional last number gets its default. On failure
// some slots may already be overwritten.
bool numbers(const Value& v, size_t n1, size_t n2, double* out) {
    const Array* a = v.as_array();
    if (!a || a->size() < n1 || a->size() > n2) return false;
    for (size_t i = 0; i < a->size(); ++i) {
        if (!is_number((*a)[i])) return false;
        out[i] = (*a)[i].to_real();
    }
    return true;
}

// Pairs a tag with the value type its body must have the shape of.
struct TagType {
    const char* tag;
    ValueType type;
};
// "$res" and "$load" are not listed because they look up an object instead of reshaping their
// body; convert handles them before scanning this table.
constexpr TagType VALUE_TAGS[] = {
    {"$Vector2", ValueType::VECTOR2},
    {"$Vector3", ValueType::VECTOR3},
    {"$Rect2", ValueType::RECT2},
    {"$Color", ValueType::COLOR},
    {"$NodePath", ValueType::NODE_PATH},
};

// Holds the state of one document: its resource definitions, the resources built so far and the
// unique names taken. None of it is reset between documents, so use one instance per document. It
// keeps a reference to the caller's error string and a pointer into the document, and both must
// outlive it.
class Compiler {
public:
    // `shares_plain`: the document is the compiler's caller's own and goes away after, so lists
    // and objects without tags are taken as they are instead of copied item by item.
    Compiler(std::string_view file, std::string& error, bool shares_plain = false)
        : _file(file), _error(error), _shares_plain(shares_plain) {}

    // Returns false so that a caller can write `return fail(...)`. The message reads "file: place:
    // problem", with the file left out when its name is empty and the place left out when there is
    // none. Each call overwrites the last message, so callers must return straight away to keep
    // the first cause.
    bool fail(const Where& where, const std::string& what) {
        std::string prefix = _file.empty() ? std::string() : cat(_file, ": ");
        _error = where.empty() ? cat(prefix, what) : cat(prefix, where.str(), ": ", what);
        return false;
    }

    // ------------------------------------------------------------ values

    bool convert(const Value& in, ValueType type, const Where& where, Value& out) {
        // A wanted type of NIL means any type will do; it is what nested items in lists and
        // objects are converted with.
        const std::string* tag = nullptr;
        const Value* body = nullptr;
        if (as_tag(in, tag, body)) {
            if (*tag == "$res" || *tag == "$load") {
                // Refused before the reference is followed, so a resource tag on a number property
                // does not load a file just to reject it.
                if (type != ValueType::OBJECT && type != ValueType::NIL)
                    return fail(where, cat("expected ", expected(type), ", got a resource reference"));
                return *tag == "$res" ? res_ref(*body, where, out) : load_ref(*body, where, out);
            }
            for (const TagType& t : VALUE_TAGS) {
                if (*tag != t.tag) continue;
                // The tag must match the property's type exactly: {"$Vector2": [1, 2]} is refused
                // for a COLOR property, although a plain list might have fitted one.
                if (type != ValueType::NIL && type != t.type)
                    return fail(where, cat("expected ", expected(type), ", got ", *tag));
                // The body goes to shape and not back to convert, so a tag directly inside a value
                // tag is not unwrapped and fails as a wrong shape.
                return shape(*body, t.type, where, out);
            }
            return fail(where, cat("unknown tag \"", *tag, "\" (known: $res, $load, $Vector2, $Vector3, $Rect2, $Color, $NodePath)"));
        }
        return shape(in, type, where, out);
    }

    // Completes "expected ..., got ..." in messages. The wording has to follow what shape accepts,
    // so change the two together.
    static std::string expected(ValueType type) {
        switch (type) {
        case ValueType::BOOL: return "true or false";
        case ValueType::INT: return "a whole number";
        case ValueType::REAL: return "a number";
        case ValueType::STRING: return "a text";
        case ValueType::VECTOR2: return "[x, y]";
        case ValueType::VECTOR3: return "[x, y, z]";
        case ValueType::RECT2: return "[x, y, w, h]";
        case ValueType::COLOR: return "\"#rrggbb\", \"#aarrggbb\" or [r, g, b(, a)]";
        case ValueType::NODE_PATH: return "a node path text";
        case ValueType::ARRAY: return "a list";
        case ValueType::DICTIONARY: return "an object";
        case ValueType::OBJECT: return "{\"$res\": id}, {\"$load\": path} or null";
        case ValueType::NIL: break;
        }
        return "a value";
    }

    bool wrong(const Value& in, ValueType type, const Where& where) {
        return fail(where, cat("expected ", expected(type), ", got ", quote(in)));
    }

    // The value's own shape, tags already handled.
    bool shape(const Value& in, ValueType type, const Where& where, Value& out) {
        // The fourth slot starts at 1 so a three-number colour is opaque: [0.5, 0, 0] fills the
        // first three slots and leaves alpha at 1. The other uses overwrite the slots they read.
        double n[4] = {0, 0, 0, 1};
        switch (type) {
        case ValueType::NIL: return plain(in, where, out);
        case ValueType::BOOL:
            if (in.type() != ValueType::BOOL) return wrong(in, type, where);
            out = in;
            return true;
        case ValueType::INT:
            if (in.type() == ValueType::INT) {
                out = in;
                return true;
            }
            // Fractions are cut towards zero: 2.9 becomes 2 and -2.9 becomes -2. The range test is
            // written as a negation so that NaN, for which both comparisons are false, is refused
            // too; casting it to int64_t would be undefined behaviour.
            if (in.type() == ValueType::REAL) {
                double d = std::trunc(in.to_real());
                // Inside the int64 range, exclusive of 2^63 which does not fit.
                if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
                    return fail(where, cat("the number ", quote(in), " is too large for a whole number"));
                out = Value(int64_t(d));
                return true;
            }
            return wrong(in, type, where);
        case ValueType::REAL:
            if (!is_number(in)) return wrong(in, type, where);
            // A whole number is widened here, so a setter of a REAL property gets a REAL even when
            // the file says 3.
            out = Value(in.to_real());
            return true;
        case ValueType::STRING:
            if (!in.is_string()) return wrong(in, type, where);
            out = in;
            return true;
        case ValueType::VECTOR2:
            if (!numbers(in, 2, 2, n)) return wrong(in, type, where);
            out = Value(Vector2(n[0], n[1]));
            return true;
        case ValueType::VECTOR3:
            if (!numbers(in, 3, 3, n)) return wrong(in, type, where);
            out = Value(Vector3(n[0], n[1], n[2]));
            return true;
        case ValueType::RECT2:
            if (!numbers(in, 4, 4, n)) return wrong(in, type, where);
            out = Value(Rect2(n[0], n[1], n[2], n[3]));
            return true;
        case ValueType::COLOR:
            // A text must be a "#" colour; it never falls through to the list form. The "#" is
            // tested here, so a text without it is refused whatever parse_html would accept.
            if (const std::string* s = in.as_string()) {
                Color c;
                if (s->empty() || (*s)[0] != '#' || !Color::parse_html(*s, c)) return wrong(in, type, where);
                out = Value(c);
                return true;
            }
            if (!numbers(in, 3, 4, n)) return wrong(in, type, where);
            out = Value(Color(n[0], n[1], n[2], n[3]));
            return true;
        case ValueType::NODE_PATH:
            if (!in.is_string()) return wrong(in, type, where);
            out = Value(NodePath(*in.as_string()));
            return true;
        case ValueType::ARRAY:
            // Only the outer type is checked; the items may be of mixed types and may hold tags.
            if (!in.as_array()) return wrong(in, type, where);
            return plain(in, where, out);
        case ValueType::DICTIONARY:
            if (!in.as_dictionary()) return wrong(in, type, where);
            return plain_dictionary(*in.as_dictionary(), where, out);
        case ValueType::OBJECT:
            // Null is the one untagged value an OBJECT property accepts, and it clears the
            // reference. References to real resources have been handled in convert by their tag.
            if (in.is_nil()) {
                out = Value();
                return true;
            }
            return wrong(in, type, where);
        }
        return wrong(in, type, where);
    }

    // Plain JSON with tags allowed anywhere inside.
    bool plain(const Value& in, const Where& where, Value& out) {
        // Sharing is allowed only when the subtree holds no tag, because a tag has to be replaced
        // by its converted value and that needs a rebuilt container. The cheap flag and type tests
        // come first so the full walk is skipped when its answer would not matter.
        if (_shares_plain && (in.as_array() || in.as_dictionary()) && tag_free(in)) {
            out = in;
            return true;
        }
        if (const Array* a = in.as_array()) {
            Array result;
            result.raw().reserve(a->size());
            for (size_t i = 0; i < a->size(); ++i) {
                Value item;
                // Each item may be a tag of any kind, so [{"$Vector2": [1, 2]}, 5] becomes a list
                // of a Vector2 and a 5. The Where points to the outer one and is only needed
                // during this call.
                if (!convert((*a)[i], ValueType::NIL, Where(where, i), item)) return false;
                result.push_back(item);
            }
            out = Value(result);
            return true;
        }
        if (const Dictionary* d = in.as_dictionary()) {
            const std::string* tag = nullptr;
            const Value* body = nullptr;
            if (as_tag(in, tag, body)) return convert(in, ValueType::NIL, where, out);
            return plain_dictionary(*d, where, out);
        }
        out = in;
        return true;
    }

    // Keys are taken over unchanged and only values are converted. The caller has already ruled
    // out that the object itself is a tag.
    bool plain_dictionary(const Dictionary& d, const Where& where, Value& out) {
        Dictionary result;
        for (const auto& [k, v] : d) {
            Value item;
            if (!convert(v, ValueType::NIL, Where(where, ".", &k), item)) return false;
            result.set(k, item);
        }
        out = Value(result);
        return true;
    }

    bool load_ref(const Value& body, const Where& where, Value& out) {
        const std::string* path = body.as_string();
        if (!path) return fail(where, cat("\"$load\" takes a resource path, got ", quote(body)));
        Ref<Resource> res;
        std::string inner;
        // `true` counts only when no load is in progress on this thread; inside one, the loader
        // follows the outermost load's choice. The message is caught in `inner` so it can be
        // wrapped with this place and path instead of being logged separately.
        if (!ok(ResourceLoader::load(*path, res, true, &inner))) return fail(where, cat("$load \"", *path, "\": ", inner));
        out = Value(static_cast<const Object*>(res.get()));
        return true;
    }

    // ------------------------------------------------------------ resources of this file

    bool set_resource_defs(const Value* defs) {
        // A document without "resources" is fine; a "$res" in it then fails as an unknown id.
        if (!defs) return true;
        // Stored before the loop because res_ref looks definitions up here, including ones the
        // loop has not reached yet.
        _res_defs = defs->as_dictionary();
        if (!_res_defs) return fail("resources", "must be an object of id: resource");
        // Builds every definition, used or not, so a mistake in an unused one is still reported.
        // Definitions may appear in any order since res_ref builds what they refer to on demand.
        for (const auto& [id, def] : *_res_defs) {
            Value ignored;
            if (!res_ref(id, "resources", ignored)) return false;
        }
        return true;
    }

    // Builds the named resource on first use and hands out the same object afterwards, so two
    // properties naming one id share one resource.
    bool res_ref(const Value& body, const Where& where, Value& out) {
        const std::string* id = body.as_string();
        if (!id) return fail(where, cat("\"$res\" takes a resource id, got ", quote(body)));
        auto built = _res_built.find(*id);
        if (built != _res_built.end()) {
            out = Value(static_cast<const Object*>(built->second.get()));
            return true;
        }
        const Value* def = _res_defs ? _res_defs->find(Value(*id)) : nullptr;
        if (!def) return fail(where, cat("unknown resource id \"", *id, "\""));
        // An id still in this list is being built further up the call stack, so meeting it again
        // is a cycle. If "a" refers to "b" and "b" back to "a", the list is a, b and the message
        // ends in "a -> b -> a". Without this test the recursion would not end.
        for (const std::string& b : _res_building) {
            if (b != *id) continue;
            std::string chain;
            for (const std::string& c : _res_building) chain += c + " -> ";
            return fail(cat("resources.", *id), cat("resources refer to each other in a cycle: ", chain, *id));
        }
        _res_building.push_back(*id);
        Ref<Resource> res;
        bool made = build_resource(*def, cat("resources.", *id), res);
        // Popped before the result is tested, so the list matches the call stack on failure as
        // well.
        _res_building.pop_back();
        if (!made) return false;
        res->set_path(cat(_file, "::", *id));
        _res_built.emplace(*id, res);
        // Appended only once finished, so a resource comes after those it refers to: if "a" uses
        // "b", the order is b, a.
        _res_order.push_back(res);
        out = Value(static_cast<const Object*>(res.get()));
        return true;
    }

    // Rejects unknown fields so that a misspelt one is reported and not silently ignored. A key
    // that is not a text matches nothing and is refused as well.
    bool check_keys(const Dictionary& d, std::initializer_list<std::string_view> allowed, const Where& where) {
        for (const auto& [k, v] : d) {
            const std::string* key = k.as_string();
            bool known = false;
            for (std::string_view a : allowed) known = known || (key && *key == a);
            if (!known) return fail(where, cat("unknown field \"", k.to_string(), "\""));
        }
        return true;
    }

    bool build_resource(const Value& def, const Where& where, Ref<Resource>& out) {
        const Dictionary* d = def.as_dictionary();
        if (!d) return fail(where, "a resource must be an object with \"type\" and \"props\"");
        // This check is kept apart from the body because a resource file's top level also allows
        // "format" and "resources"; resource_file makes its own check and calls
        // build_resource_body directly.
        if (!check_keys(*d, {"type", "props"}, where)) return false;
        return build_resource_body(*d, where, out);
    }

    bool build_resource_body(const Dictionary& d, const Where& where, Ref<Resource>& out) {
        const Value* type = d.find(Value("type"));
        if (!type || !type->is_string()) return fail(where, "missing \"type\" (a resource class)");
        const ClassInfo* cls = ClassDB::get_class(*type->as_string());
        if (!cls) return fail(where, cat("unknown type \"", *type->as_string(), "\""));
        if (!cls->is_a(&Resource::class_info_static()))
            return fail(where, cat("type \"", *type->as_string(), "\" is not a resource class"));
        if (!cls->factory) return fail(where, cat("type \"", *type->as_string(), "\" cannot be created"));
        std::vector<ScenePropertyValue> props;
        if (const Value* p = d.find(Value("props"))) {
            // All properties are converted before the object is made, so a bad value leaves no
            // half-configured resource behind.
            if (!convert_props(cls, *p, where, false, props)) return false;
        }
        Object* o = cls->factory();
        // The Ref takes over the new object only if it really is a Resource. Otherwise nothing
        // owns it, so it has to be deleted by hand below.
        Ref<Resource> res(dynamic_cast<Resource*>(o));
        if (!res) {
            delete_object(o);
            return fail(where, cat("type \"", *type->as_string(), "\" did not make a resource"));
        }
        for (const ScenePropertyValue& p : props) p.property->setter(res.get(), p.value);
        out = res;
        return true;
    }

    // ------------------------------------------------------------ properties

    bool convert_props(const ClassInfo* cls, const Value& v, const Where& where, bool for_node,
                       std::vector<ScenePropertyValue>& out) {
        const Dictionary* d = v.as_dictionary();
        if (!d) return fail(where, cat("\"props\" must be an object, got ", quote(v)));
        // Declared outside the loop body because `name` may refer to it, and `field` borrows
        // `name` in turn.
        std::string other_key;
        for (const auto& [k, value] : *d) {
            const std::string* text_key = k.as_string(); // always, from a scene file
            const std::string& name = text_key ? *text_key : (other_key = k.to_string());
            const Where field(where, ", props.", name);
            // The name has rules of its own (allowed characters, no duplicates among siblings)
            // that are checked on the "name" field; setting it as a property would go round them.
            if (for_node && name == "name") return fail(field, "set a node's name with its \"name\" field");
            const PropertyInfo* p = cls->find_property(StringName(name));
            if (!p) return fail(field, cat("unknown property \"", name, "\" on ", cls->name));
            if (!p->setter) return fail(field, cat("property \"", name, "\" of ", cls->name, " is read-only"));
            ScenePropertyValue pv;
            pv.property = p;
            if (!convert(value, p->type, field, pv.value)) return false;
            // Runs on the converted value, so the check sees the property's own type and not the
            // JSON form. It supplies the message itself.
            if (p->check) {
                std::string what;
                if (!p->check(pv.value, what)) return fail(field, what);
            }
            // The record is kept in the scene state and used for each instance made from it, so
            // lists and objects are marked as needing their own copy there.
            pv.copy_per_instance = pv.value.as_array() || pv.value.as_dictionary();
            out.push_back(std::move(pv));
        }
        return true;
    }

    // ------------------------------------------------------------ nodes

    bool node(const Value& v, int32_t parent, const std::string& parent_path, size_t index, SceneState& st) {
        // Until the name is known the node is described by its position, for example: node "Main",
        // children[2].
        std::string where = parent < 0 ? std::string("root") : cat("node \"", parent_path, "\", children[", index, "]");
        const Dictionary* d = v.as_dictionary();
        if (!d) return fail(where, cat("a node must be an object, got ", quote(v)));
        // Switches to the name early so the field checks below can already use it. An unusable
        // name is skipped here and reported properly further down.
        if (const Value* n = d->find(Value("name")); n && n->is_string() && !n->as_string()->empty())
            where = cat("node \"", parent < 0 ? *n->as_string() : join(parent_path, *n->as_string()), "\"");
        if (!check_keys(*d,
                        {"name", "type", "script", "instance", "placeholder", "groups", "unique", "props", "editable",
                         "children"},
                        where))
            return false;

        SceneNodeRecord rec;
        rec.parent = parent;
        const Value* name = d->find(Value("name"));
        const Value* instance = d->find(Value("instance"));
        const Value* type = d->find(Value("type"));
        const Value* script = d->find(Value("script"));
        if (name) {
            const std::string* s = name->as_string();
            if (!s || s->empty()) return fail(where, cat("\"name\" must be a non-empty text, got ", quote(*name)));
            for (char c : *s)
                if (bad_name_char(c)) return fail(where, cat("name \"", *s, "\" may not contain / : . @ % or \""));
            // A name may be missing only on an instance node, which then takes the name of the
            // instanced scene's root once that is loaded.
            rec.name = StringName(*s);
        } else if (!instance) {
            return fail(where, "missing \"name\"");
        }

        bool placeholder = false;
        if (const Value* p = d->find(Value("placeholder"))) {
            if (p->type() != ValueType::BOOL)
                return fail(where, cat("\"placeholder\" must be true or false, got ", quote(*p)));
            placeholder = p->to_bool();
            // "placeholder": false is accepted on any node and changes nothing.
            if (placeholder && !instance) return fail(where, "\"placeholder\" only applies to an instance node");
        }
        if (placeholder) {
            // A stand-in for an instance built on demand: its scene is only looked for now, not
            // loaded, so nothing may reach inside it and it takes no props of the instanced root's.
            if (rec.name.empty()) return fail(where, "a placeholder needs its own \"name\"");
            if (parent < 0) return fail(where, "the root cannot be a placeholder");
            for (const char* key : {"type", "script", "props", "editable", "children", "groups"})
                if (d->find(Value(key))) return fail(where, cat("a placeholder takes no \"", key, "\""));
            const std::string* path = instance->as_string();
            if (!path) return fail(where, cat("\"instance\" must be a scene path, got ", quote(*instance)));
            // exists() only resolves the path: it neither loads the file nor runs the cycle check,
            // so a placeholder may even name the scene being compiled.
            if (!ResourceLoader::exists(*path)) return fail(where, cat("instance \"", *path, "\": no such scene"));
            rec.type = &InstancePlaceholder::class_info_static();
            // The path is stored as an ordinary property of the placeholder node, run through
            // convert_props so it gets the same checks as one written in a file.
            Dictionary props;
            props[Value("instance_path")] = Value(*path);
            if (!convert_props(rec.type, Value(props), where, true, rec.props)) return false;
        } else if (instance) {
            if (type || script) return fail(where, "an instance node takes no \"type\" or \"script\"");
            const std::string* path = instance->as_string();
            if (!path) return fail(where, cat("\"instance\" must be a scene path, got ", quote(*instance)));
            std::string inner;
            // Loads the sub-scene now, compiling it first if it is not cached. The loader tracks
            // the files in progress, so a scene that instances itself, directly or through others,
            // comes back as an error here.
            if (!ok(ResourceLoader::load_scene(*path, rec.instance, true, &inner)))
                return fail(rec.name.empty() ? where : cat("node \"", join(parent_path, rec.name.str()), "\""),
                            cat("instance \"", *path, "\": ", inner));
            if (!rec.instance->can_instance())
                return fail(where, cat("instance \"", *path, "\" has no nodes"));
            // Relies on the can_instance() test just above: nodes[0] is the sub-scene's root and
            // must exist.
            if (rec.name.empty()) rec.name = rec.instance->get_state().nodes[0].name;
        }
        // The path used in messages starts with the root's own name, as in "Main/Sprite", unlike
        // paths in connections, which start below the root.
        std::string path = parent < 0 ? rec.name.str() : join(parent_path, rec.name.str());
        where = cat("node \"", path, "\"");

        if (!instance) {
            const ClassInfo* type_cls = nullptr;
            if (type) {
                const std::string* t = type->as_string();
                if (!t) return fail(where, cat("\"type\" must be a class name, got ", quote(*type)));
                // Asked before the class lookup so that a script named in the wrong field gets
                // this hint instead of a generic type error.
                if (script_class_for(*t)) return fail(where, cat("\"", *t, "\" is a script: name it with \"script\""));
                type_cls = ClassDB::get_class(*t);
                if (!type_cls) return fail(where, cat("unknown type \"", *t, "\""));
                if (!type_cls->is_a(&Node::class_info_static()))
                    return fail(where, cat("type \"", *t, "\" is not a node class"));
            }
            const ClassInfo* cls = type_cls;
            if (script) {
                const std::string* s = script->as_string();
                if (!s) return fail(where, cat("\"script\" must be a script path, got ", quote(*script)));
                cls = script_class_for(*s);
                if (!cls) return fail(where, cat("unknown script \"", *s, "\""));
                if (!cls->is_a(&Node::class_info_static()))
                    return fail(where, cat("script \"", *s, "\" (class ", cls->name, ") is not a node class"));
                // With both fields given the script's class is the one created, and "type" only
                // states a base it must derive from.
                if (type_cls && !cls->is_a(type_cls))
                    return fail(where, cat("script \"", *s, "\" (class ", cls->name, ") does not derive from type \"",
                                           type_cls->name, "\""));
            }
            if (!cls) return fail(where, "a node needs a \"type\", a \"script\" or an \"instance\"");
            if (!cls->factory) return fail(where, cat("class ", cls->name, " cannot be created"));
            rec.type = cls;
        }
        // The class whose properties "props" may set: the node's own, or for an instance the class
        // of the instanced root.
        const ClassInfo* cls = rec.type ? rec.type : rec.instance->get_root_class();

        if (const Value* u = d->find(Value("unique"))) {
            if (u->type() != ValueType::BOOL) return fail(where, cat("\"unique\" must be true or false, got ", quote(*u)));
            rec.unique = u->to_bool();
            if (rec.unique && parent < 0) return fail(where, "the root cannot have a unique name: it owns them");
            // The set covers this document only. An instanced scene is compiled with a set of its
            // own, so it may use the same unique name inside.
            if (rec.unique && !_unique.insert(rec.name).second)
                return fail(where, cat("unique name %", rec.name, " is used twice in this scene"));
        }
        if (const Value* g = d->find(Value("groups"))) {
            const Array* groups = g->as_array();
            if (!groups) return fail(where, cat("\"groups\" must be a list of texts, got ", quote(*g)));
            for (const Value& item : *groups) {
                const std::string* s = item.as_string();
                if (!s || s->empty()) return fail(where, cat("a group must be a non-empty text, got ", quote(item)));
                StringName group(*s);
                bool seen = false;
                // A repeated group is dropped without an error, and the first occurrence keeps its
                // place in the order.
                for (const StringName& other : rec.groups) seen = seen || other == group;
                if (!seen) rec.groups.push_back(group);
            }
        }
        if (const Value* p = d->find(Value("props"))) {
            if (!convert_props(cls, *p, where, true, rec.props)) return false;
        }
        if (const Value* e = d->find(Value("editable"))) {
            if (!rec.instance) return fail(where, "\"editable\" only applies to an instance node");
            const Dictionary* overrides = e->as_dictionary();
            if (!overrides) return fail(where, cat("\"editable\" must be an object of path: props, got ", quote(*e)));
            const SceneState& sub = rec.instance->get_state();
            for (const auto& [k, props] : *overrides) {
                std::string text = k.to_string();
                std::string field = cat(where, ", editable.", text);
                std::vector<StringName> names;
                // "." splits into an empty list and is refused too: overrides for the instanced
                // root itself belong in "props".
                if (!split_scene_path(text, names) || names.empty())
                    return fail(field, "write a path of names below the instanced root, like \"Sprite/Hitbox\"");
                // Looked up in the sub-scene's compiled state, so a path that no longer fits the
                // sub-scene fails when this scene is compiled, not when it is instanced.
                const ClassInfo* target = sub.class_at(0, names);
                if (!target) return fail(field, cat("no node at that path in \"", instance->to_string(), "\""));
                SceneNodeOverride o;
                o.path = NodePath(text);
                if (!convert_props(target, props, field, true, o.props)) return false;
                rec.overrides.push_back(std::move(o));
            }
        }

        // The index is taken before the push and used from here on, because adding children can
        // move the records in memory; `rec` is empty after the move. A parent is pushed before its
        // children, so its index is always the lower one.
        int32_t self = int32_t(st.nodes.size());
        bool has_instance = bool(rec.instance);
        st.nodes.push_back(std::move(rec));

        if (const Value* c = d->find(Value("children"))) {
            const Array* children = c->as_array();
            if (!children) return fail(where, cat("\"children\" must be a list of nodes, got ", quote(*c)));
            std::unordered_set<StringName> names;
            if (has_instance) {
                // Extra children of an instance sit beside the instanced root's own.
                const SceneState& sub = st.nodes[size_t(self)].instance->get_state();
                for (size_t i = 1; i < sub.nodes.size(); ++i)
                    if (sub.nodes[i].parent == 0) names.insert(sub.nodes[i].name);
            }
            for (size_t i = 0; i < children->size(); ++i) {
                // The child's own record is the first one its call adds, so it lands at this index
                // and its descendants follow.
                int32_t child = int32_t(st.nodes.size());
                if (!node((*children)[i], self, path, i, st)) return false;
                StringName child_name = st.nodes[size_t(child)].name;
                // Siblings need distinct names because paths find a node by name, and a second one
                // could not be told apart. The check runs after the child is compiled, as its name
                // may come from an instance.
                if (!names.insert(child_name).second)
                    return fail(cat("node \"", join(path, child_name.str()), "\""),
                                cat("another child of \"", path, "\" is already named \"", child_name, "\""));
            }
        }
        return true;
    }

    // An empty first part gives the second alone, without a leading slash.
    static std::string join(const std::string& a, const std::string& b) { return a.empty() ? b : cat(a, "/", b); }

    // ------------------------------------------------------------ connections

    // A path from the scene root to a node record (and further inside an instance), with its class.
    bool resolve(const SceneState& st, const Value& v, const Where& where, int32_t& record, NodePath& inner,
                 const ClassInfo*& cls) {
        const std::string* text = v.as_string();
        std::vector<StringName> names;
        if (!text || !split_scene_path(*text, names))
            return fail(where, cat("expected a path of names from the root (\".\" for the root), got ", quote(v)));
        // Starts at the root record; for "." there are no names to follow and the root is the
        // result.
        record = 0;
        inner = NodePath();
        for (size_t i = 0; i < names.size(); ++i) {
            // Records of this file are tried first at every step, so a node added under an
            // instance is found as a record of its own and not searched for in the sub-scene.
            int32_t next = st.child_record(record, names[i]);
            if (next >= 0) {
                record = next;
                continue;
            }
            // The walk has left this file's records, so the rest must lie inside the instance at
            // `record`. For "Panel/Button/Label" with Button an instance, `record` is Button's and
            // `inner` becomes "Label". The whole rest is looked up at once and the walk does not
            // come back to records.
            const SceneNodeRecord& r = st.nodes[size_t(record)];
            std::vector<StringName> rest(names.begin() + std::ptrdiff_t(i), names.end());
            cls = r.instance ? r.instance->get_state().class_at(0, rest) : nullptr;
            if (!cls) return fail(where, cat("no node at \"", *text, "\""));
            std::string rest_text;
            for (const StringName& n : rest) rest_text += (rest_text.empty() ? "" : "/") + n.str();
            inner = NodePath(rest_text);
            return true;
        }
        cls = st.record_class(record);
        return true;
    }

    bool connection(const Value& v, size_t index, SceneState& st) {
        std::string where = cat("connections[", index, "]");
        const Dictionary* d = v.as_dictionary();
        if (!d) return fail(where, cat("a connection must be an object, got ", quote(v)));
        if (!check_keys(*d, {"from", "signal", "to", "method", "binds", "flags"}, where)) return false;
        // Makes sure all four are present and are texts, which the unchecked reads further down
        // depend on.
        for (const char* key : {"from", "signal", "to", "method"}) {
            const Value* f = d->find(Value(key));
            if (!f || !f->is_string()) return fail(where, cat("missing \"", key, "\" (a text)"));
        }
        SceneConnectionRecord c;
        const ClassInfo* from_cls = nullptr;
        const ClassInfo* to_cls = nullptr;
        if (!resolve(st, d->get(Value("from")), where + ".from", c.from, c.from_inner, from_cls)) return false;
        if (!resolve(st, d->get(Value("to")), where + ".to", c.to, c.to_inner, to_cls)) return false;
        std::string from_text = d->get(Value("from")).to_string();
        std::string to_text = d->get(Value("to")).to_string();
        c.signal = StringName(d->get(Value("signal")).to_string());
        c.method = StringName(d->get(Value("method")).to_string());
        // Signal and method are looked up on the classes now, so a misspelt name fails at load and
        // not when the signal fires.
        const SignalInfo* sig = from_cls->find_signal(c.signal);
        if (!sig)
            return fail(where + ".signal", cat(from_cls->name, " (node \"", from_text, "\") has no signal \"", c.signal, "\""));
        const MethodInfo* m = to_cls->find_method(c.method);
        if (!m) return fail(where + ".method", cat(to_cls->name, " (node \"", to_text, "\") has no method \"", c.method, "\""));
        if (const Value* b = d->find(Value("binds"))) {
            if (!b->as_array()) return fail(where + ".binds", cat("expected a list, got ", quote(*b)));
            Value binds;
            // Bound values have no declared type, so they are converted as plain JSON and may
            // contain tags such as "$res".
            if (!plain(*b, where + ".binds", binds)) return false;
            c.binds = binds.to_array();
        }
        if (const Value* f = d->find(Value("flags"))) {
            const Array* flags = f->as_array();
            if (!flags) return fail(where + ".flags", cat("expected a list of \"deferred\", \"oneshot\", got ", quote(*f)));
            for (const Value& flag : *flags) {
                // An entry that is not a text becomes an empty string, matches neither flag and
                // ends in the unknown-flag error.
                std::string s = flag.is_string() ? *flag.as_string() : std::string();
                if (s == "deferred") c.flags |= CONNECT_DEFERRED;
                else if (s == "oneshot") c.flags |= CONNECT_ONESHOT;
                else return fail(where + ".flags", cat("unknown flag ", quote(flag), " (known: \"deferred\", \"oneshot\")"));
            }
        }
        // The method receives the signal's arguments plus the bound ones. With 3 parameters of
        // which 1 has a default, 2 or 3 values fit: 2 + 1 reaches 3, while 1 + 1 falls short and 4
        // is too many. A vararg method skips the test.
        size_t given = sig->args.size() + c.binds.size();
        if (!m->vararg && (given > m->arg_count || given + m->defaults.size() < m->arg_count))
            return fail(where, cat("method \"", c.method, "\" of ", to_cls->name, " takes ", m->arg_count,
                                   " arguments but the connection passes ", given, " (", sig->args.size(),
                                   " from the signal, ", c.binds.size(), " bound)"));
        st.connections.push_back(std::move(c));
        return true;
    }

    // ------------------------------------------------------------ documents

    bool format(const Dictionary& doc, bool required) {
        const Value* f = doc.find(Value("format"));
        // Scene files must state the format. Resource files may leave it out, but a wrong one is
        // refused there too.
        if (!f) return required ? fail("", "missing \"format\" (this engine reads format 1)") : true;
        // Compared as a real number, so 1 and 1.0 are both accepted.
        if (!is_number(*f) || f->to_real() != double(SCENE_FORMAT_VERSION))
            return fail("format", cat("unknown format ", quote(*f), " (this engine reads format 1)"));
        return true;
    }

    bool scene(const Value& document, SceneState& st) {
        const Dictionary* doc = document.as_dictionary();
        if (!doc) return fail("", "a scene file must hold one JSON object");
        if (!check_keys(*doc, {"format", "root", "connections", "resources"}, "")) return false;
        if (!format(*doc, true)) return false;
        // Must come before the nodes: their "$res" tags are looked up among these definitions.
        if (!set_resource_defs(doc->find(Value("resources")))) return false;
        const Value* root = doc->find(Value("root"));
        if (!root) return fail("", "missing \"root\"");
        // The parent index -1 marks the root, and node() then adds the whole tree below it.
        if (!node(*root, -1, "", 0, st)) return false;
        // Runs after the whole tree is in place, so a connection may name any node, wherever it
        // stands in the file.
        if (const Value* conns = doc->find(Value("connections"))) {
            const Array* list = conns->as_array();
            if (!list) return fail("connections", cat("expected a list, got ", quote(*conns)));
            for (size_t i = 0; i < list->size(); ++i)
                if (!connection((*list)[i], i, st)) return false;
        }
        // Hands the resources to the scene state, which keeps them alive after this compiler is
        // gone. Those referred to by others come first.
        st.resources = std::move(_res_order);
        return true;
    }

    bool resource_file(const Value& document, Ref<Resource>& out) {
        const Dictionary* doc = document.as_dictionary();
        if (!doc) return fail("", "a resource file must hold one JSON object");
        if (!check_keys(*doc, {"format", "type", "props", "resources"}, "")) return false;
        if (!format(*doc, false)) return false;
        if (!set_resource_defs(doc->find(Value("resources")))) return false;
        if (!build_resource_body(*doc, "", out)) return false;
        // The sub-resources live on through the values that hold them.
        _res_order.clear();
        return true;
    }

private:
    std::string _file;
    // The caller's string, written only by fail.
    std::string& _error;
    bool _shares_plain = false;
    // Points into the document; null when it has no "resources".
    const Dictionary* _res_defs = nullptr;
    std::unordered_map<std::string, Ref<Resource>> _res_built;
    // The ids under construction, outermost first; empty whenever no res_ref call is running.
    std::vector<std::string> _res_building;
    std::vector<Ref<Resource>> _res_order;
    std::unordered_set<StringName> _unique;
};

} // namespace

// Only parses; the structure is checked by the compile functions. An error reads
// "file:line:column: message", and `error` is left alone on success.
Error parse_scene_json(std::string_view text, std::string_view file, Value& out, std::string& error) {
    JsonOptions options;
    options.integers_as_int = true;
    JsonError json_error;
    Error e = parse_json(text, out, &json_error, options);
    if (!ok(e)) error = cat(file, ":", json_error.line, ":", json_error.column, ": ", json_error.message);
    return e;
}

// Builds into a local state, so `out` keeps its old content when compilation fails. The compiled
// values may share lists and objects with the document, so the document must not be modified
// afterwards.
Error compile_scene(const Value& document, std::string_view file, SceneState& out, std::string& error) {
    SceneState st;
    Compiler compiler(file, error, true);
    if (!compiler.scene(document, st)) return Error::ERR_INVALID_DATA;
    out = std::move(st);
    return Error::OK;
}

// Like compile_scene, it sets `out` only on success.
Error compile_resource_file(const Value& document, std::string_view file, Ref<Resource>& out, std::string& error) {
    Ref<Resource> res;
    Compiler compiler(file, error, true);
    if (!compiler.resource_file(document, res)) return Error::ERR_INVALID_DATA;
    out = res;
    return Error::OK;
}

// Converts a single value outside any file. Containers are copied and not shared, because the
// caller keeps its JSON. There are no resource definitions, so "$res" fails as an unknown id while
// "$load" works. The empty file name drops the prefix, so messages start with "value".
Error convert_scene_value(const Value& json, ValueType type, Value& out, std::string& error) {
    Compiler compiler("", error);
    Value result;
    if (!compiler.convert(json, type, "value", result)) return Error::ERR_INVALID_DATA;
    out = result;
    return Error::OK;
}

} // namespace eng
