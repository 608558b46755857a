/*
 * Keeps the program-wide table of custom dialogue event kinds and checks event data against it.
 * register_kind vets a kind's fields and handler before storing them, and check_data later matches
 * a dictionary to those fields and fills in defaults. Both go through fit_field, so defaults obey
 * the same rules as event data and check_data can copy them without testing them again.
 */
#include "engine/dialogue/dialogue_events.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"

namespace eng {

namespace {

// Names register_kind refuses. The match is exact, case included, so "Text" would still be
// accepted.
constexpr const char* BUILTIN_TYPES[] = {"text",  "question", "condition", "set",   "signal", "theme",
                                         "wait",  "end",      "label",     "jump",  "custom"};

// A value for the field, converted to its type, or an error.
bool fit_field(const DialogueEventField& f, const Value& v, Value& out, std::string& error) {
    // Stricter than Value's own conversions: the text "12" is no number here, and 1 is no bool. A
    // break leads to the type mismatch message below. register_kind passes one object as both v
    // and out, so out may be written only after the last read of v.
    switch (f.type) {
    case ValueType::BOOL:
        if (v.type() != ValueType::BOOL) break;
        out = v;
        return true;
    case ValueType::INT: {
        // Whole reals are accepted, so 3.0 becomes 3 while 3.5 is refused. The 9.0e18 bound stays
        // below the int64_t maximum of about 9.22e18, which keeps the cast defined.
        int64_t i = 0;
        if (v.type() == ValueType::INT) i = v.to_int();
        else if (v.type() == ValueType::REAL && std::isfinite(v.to_real()) && v.to_real() == std::trunc(v.to_real()) &&
                 std::fabs(v.to_real()) < 9.0e18)
            i = int64_t(v.to_real());
        else break;
        if (i < f.min || i > f.max) {
            error = cat(i, " is out of range (", f.min, " to ", f.max, ")");
            return false;
        }
        out = Value(i);
        return true;
    }
    case ValueType::REAL:
        if (!v.is_num() || !std::isfinite(v.to_real())) break;
        out = Value(v.to_real());
        return true;
    case ValueType::STRING:
        if (!v.is_string()) break;
        out = v;
        return true;
    default: break;
    }
    const char* wanted = f.type == ValueType::BOOL  ? "true or false"
                         : f.type == ValueType::INT ? "a whole number"
                         : f.type == ValueType::REAL ? "a number"
                                                     : "a text";
    error = cat("expected ", wanted, ", got ", to_json(v));
    return false;
}

} // namespace

DialogueEvents& DialogueEvents::get() {
    static DialogueEvents instance;
    return instance;
}

bool DialogueEvents::is_builtin_type(std::string_view type) {
    return std::any_of(std::begin(BUILTIN_TYPES), std::end(BUILTIN_TYPES), [&](const char* t) { return type == t; });
}

bool DialogueEvents::register_kind(const std::string& kind, std::vector<DialogueEventField> fields,
                                   DialogueEventHandler handler) {
    auto refuse = [&](const std::string& why) {
        log_error(cat("dialogue event kind \"", kind, "\" refused: ", why));
        return false;
    };
    if (kind.empty()) return refuse("it has no name");
    if (is_builtin_type(kind)) return refuse("that is a built-in event type");
    if (!handler) return refuse("no handler");
    for (size_t i = 0; i < fields.size(); ++i) {
        DialogueEventField& f = fields[i];
        if (f.name.empty()) return refuse("a field without a name");
        if (f.type != ValueType::BOOL && f.type != ValueType::INT && f.type != ValueType::REAL &&
            f.type != ValueType::STRING)
            return refuse(cat("field \"", f.name, "\" is of type ", value_type_name(f.type)));
        // Looking back at earlier fields is enough to compare each pair once.
        for (size_t j = 0; j < i; ++j)
            if (fields[j].name == f.name) return refuse(cat("field \"", f.name, "\" is named twice"));
        // A nil default marks the field as required. Any other is stored in its fitted form, so
        // 3.0 on an INT field is kept as 3.
        if (!f.default_value.is_nil()) {
            std::string why;
            if (!fit_field(f, f.default_value, f.default_value, why))
                return refuse(cat("the default of \"", f.name, "\": ", why));
        }
    }
    // Reached after every check has passed, so a refused call leaves an earlier kind of this name
    // in place, while a successful one replaces it.
    _kinds[kind] = Kind{std::move(fields), std::move(handler)};
    return true;
}

void DialogueEvents::unregister_kind(const std::string& kind) { _kinds.erase(kind); }

void DialogueEvents::clear() { _kinds.clear(); }

bool DialogueEvents::has_kind(std::string_view kind) const { return _kinds.find(kind) != _kinds.end(); }

std::vector<std::string> DialogueEvents::get_kinds() const {
    std::vector<std::string> out;
    for (const auto& [name, kind] : _kinds) out.push_back(name);
    return out;
}

// The pointer leads into the table: do not keep it past unregister_kind, clear or a new
// registration of the kind.
const std::vector<DialogueEventField>* DialogueEvents::get_fields(std::string_view kind) const {
    auto it = _kinds.find(kind);
    return it == _kinds.end() ? nullptr : &it->second.fields;
}

// Returns a copy, which outlives the kind's removal; for an unknown kind it is empty, so test it
// before calling.
DialogueEventHandler DialogueEvents::get_handler(std::string_view kind) const {
    auto it = _kinds.find(kind);
    return it == _kinds.end() ? DialogueEventHandler() : it->second.handler;
}

bool DialogueEvents::check_data(std::string_view kind, const Dictionary& data, Dictionary* filled,
                                std::string& error) const {
    auto it = _kinds.find(kind);
    if (it == _kinds.end()) {
        error = cat("no custom event kind \"", kind, "\" is registered");
        return false;
    }
    const std::vector<DialogueEventField>& fields = it->second.fields;
    // Unknown keys are looked for before missing fields, so a misspelt key is reported under its
    // own name rather than as the field it left out.
    for (const auto& entry : data) {
        const Value& key = entry.first;
        bool known = false;
        if (const std::string* name = key.as_string())
            for (const DialogueEventField& f : fields) known = known || f.name == *name;
        if (!known) {
            error = cat("data.", key.to_string(), ": not a field of \"", kind, "\"");
            return false;
        }
    }
    // Collected apart and handed over at the end, so a failure leaves *filled as it was. Entries
    // follow the order of the fields, not of data.
    Dictionary out;
    for (const DialogueEventField& f : fields) {
        const Value* v = data.find(Value(f.name));
        if (!v) {
            if (f.default_value.is_nil()) {
                error = cat("data.", f.name, ": missing (\"", kind, "\" needs it)");
                return false;
            }
            out.set(Value(f.name), f.default_value);
            continue;
        }
        Value fitted;
        std::string why;
        if (!fit_field(f, *v, fitted, why)) {
            error = cat("data.", f.name, ": ", why);
            return false;
        }
        out.set(Value(f.name), fitted);
    }
    // Pass null for filled to check without keeping the result.
    if (filled) *filled = out;
    return true;
}

} // namespace eng
