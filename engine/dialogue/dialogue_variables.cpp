/*
 * Keeps the game's named dialogue values and holds every one that is declared to the kind of its
 * default, whole number or text. Definitions come in through load_definitions, which parses the
 * JSON and hands the variables to set_definitions; that fills in the values still missing. Later
 * writes pass through _check, one at a time or as a whole dictionary, and it both converts the
 * value and compares its kind. Entry points that can refuse work on local copies first, so a
 * refusal leaves both stores as they were.
 */
#include "engine/dialogue/dialogue_variables.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/io/json.hpp"
#include "engine/io/resource_fs.hpp"

namespace eng {

namespace {

// 2^63: the first real past the int range.
constexpr double INT_LIMIT = 9223372036854775808.0;

const char* kind_name(const Value& v) { return v.is_string() ? "a text" : "a whole number"; }

} // namespace

// Converts to the two stored kinds. true gives 1, 3.0 gives 3, while 3.5, null or an array is
// refused.
bool to_dialogue_value(const Value& in, Value& out) {
    switch (in.type()) {
    case ValueType::BOOL: out = Value(in.to_bool() ? 1 : 0); return true;
    case ValueType::INT:
    case ValueType::STRING: out = in; return true;
    case ValueType::REAL: {
        double d = in.to_real();
        // The finite test comes first, then wholeness, then range, because casting a real outside
        // int64_t is undefined behaviour. The bounds differ on purpose: -2^63 fits in an int64_t,
        // 2^63 does not.
        if (!std::isfinite(d) || d != std::trunc(d) || d < -INT_LIMIT || d >= INT_LIMIT) return false;
        out = Value(int64_t(d));
        return true;
    }
    default: return false;
    }
}

DialogueVariables& DialogueVariables::get() {
    static DialogueVariables instance;
    return instance;
}

Error DialogueVariables::load_definitions(std::string_view path, std::string* error) {
    std::string text;
    Error err = ResourceFS::read_text(path, text);
    if (err != Error::OK) {
        std::string msg = cat(path, ": cannot read the dialogue definitions (", error_name(err), ")");
        log_error(msg);
        if (error) *error = msg;
        return err;
    }
    Value root;
    JsonError json_error;
    JsonOptions options;
    // Lets the 1 of "format" arrive as an INT, which the format check below insists on.
    options.integers_as_int = true;
    auto refuse = [&](const std::string& msg) {
        std::string full = cat(path, ": ", msg);
        log_error(full);
        if (error) *error = full;
        return Error::ERR_PARSE_ERROR;
    };
    if (parse_json(text, root, &json_error, options) != Error::OK)
        return refuse(cat("line ", json_error.line, ", column ", json_error.column, ": ", json_error.message));
    const Dictionary* top = root.as_dictionary();
    if (!top) return refuse("expected an object with \"format\" and \"variables\"");
    for (const auto& [key, value] : *top) {
        std::string k = key.to_string();
        if (k != "format" && k != "variables") return refuse(cat("unknown field \"", k, "\""));
    }
    Value format = top->get("format");
    if (format.type() != ValueType::INT || format.to_int() != 1) return refuse("\"format\" must be 1");
    const Value* listed = top->find(Value("variables"));
    const Dictionary* vars = listed ? listed->as_dictionary() : nullptr;
    if (!vars) return refuse("\"variables\" must be an object of name -> default");
    std::string msg;
    // set_definitions has already logged its message, so it is only passed on here. Its
    // ERR_INVALID_DATA becomes ERR_PARSE_ERROR, so the caller sees one code for bad content, apart
    // from read errors.
    if (set_definitions(*vars, &msg, path) != Error::OK) {
        if (error) *error = msg;
        return Error::ERR_PARSE_ERROR;
    }
    return Error::OK;
}

Error DialogueVariables::set_definitions(const Dictionary& definitions, std::string* error, std::string_view source) {
    // Everything is gathered here first, so a bad entry halfway through leaves the old definitions
    // and values in force.
    Dictionary checked;
    for (const auto& [key, value] : definitions) {
        Value v;
        std::string msg;
        if (!key.is_string() || key.as_string()->empty())
            msg = cat(source, ": a variable name must be a non-empty text, not ", to_json(key));
        else if (!to_dialogue_value(value, v))
            msg = cat(source, ": variables.", *key.as_string(), ": the default must be a whole number or a text, not ",
                      to_json(value));
        if (!msg.empty()) {
            log_error(msg);
            if (error) *error = msg;
            return Error::ERR_INVALID_DATA;
        }
        checked.set(key, v);
    }
    _definitions = checked;
    // Existing values survive a reload if their kind still fits. With a default of "exit", a
    // stored "stay" is kept, a stored 3 is replaced by "exit", and a missing one becomes "exit".
    // Values whose names are not declared are left alone.
    for (const auto& [key, value] : _definitions) {
        const Value* now = _values.find(key);
        // A value of the wrong kind left from before would break the declared kind.
        if (!now || now->is_string() != value.is_string()) _values.set(key, value);
    }
    return Error::OK;
}

bool DialogueVariables::is_defined(std::string_view name) const { return _definitions.has(Value(name)); }

// Returns the converted value in `out` and writes `error` only on refusal; from_dictionary relies
// on that, taking an empty message as success. `out` may already be filled when the kind is
// refused, so use it only after true.
bool DialogueVariables::_check(std::string_view name, const Value& value, Value& out, std::string& error) const {
    if (name.empty()) {
        error = "a dialogue variable needs a name";
        return false;
    }
    if (!to_dialogue_value(value, out)) {
        error = cat("dialogue variable \"", name, "\": ", to_json(value), " is neither a whole number nor a text");
        return false;
    }
    // The kind is compared after conversion: for a variable declared as 0, true is accepted as 1,
    // but "1" is refused as a text. Undeclared names have no kind to compare.
    const Value* def = _definitions.find(Value(name));
    if (def && def->is_string() != out.is_string()) {
        error = cat("dialogue variable \"", name, "\" holds ", kind_name(*def), ", not ", to_json(value));
        return false;
    }
    return true;
}

bool DialogueVariables::set_variable(std::string_view name, const Value& value) {
    Value v;
    std::string error;
    if (!_check(name, value, v, error)) {
        log_error(error);
        return false;
    }
    // With no definitions loaded, every name would count as undeclared, so the note is skipped
    // then.
    if (!_definitions.empty() && !is_defined(name))
        log_debug(cat("dialogue variable \"", name, "\" is not declared in the definitions"));
    _values.set(Value(name), v);
    return true;
}

Value DialogueVariables::get_variable(std::string_view name, const Value& fallback) const {
    const Value* v = _values.find(Value(name));
    return v ? *v : fallback;
}

bool DialogueVariables::has_variable(std::string_view name) const { return _values.has(Value(name)); }

// The duplicate gives _values a dictionary of its own, so later writes to the values do not reach
// the declared defaults.
void DialogueVariables::reset() { _values = _definitions.duplicate(); }

void DialogueVariables::clear() {
    _definitions = Dictionary();
    _values = Dictionary();
}

Dictionary DialogueVariables::to_dictionary() const { return _values.duplicate(); }

// Merges into the store: names absent from `values` keep what they hold. Call reset first if they
// should go back to their defaults.
Error DialogueVariables::from_dictionary(const Dictionary& values, std::string* error) {
    std::vector<std::pair<Value, Value>> checked;
    for (const auto& [key, value] : values) {
        Value v;
        std::string msg;
        if (!key.is_string()) msg = cat("dialogue variables: the name ", to_json(key), " is not a text");
        else _check(*key.as_string(), value, v, msg);
        if (!msg.empty()) {
            log_error(msg);
            if (error) *error = msg;
            return Error::ERR_INVALID_DATA;
        }
        // Keeps the converted value, not the one passed in, so bools and whole reals are stored as
        // ints. Nothing is written until the loop has passed every entry.
        checked.emplace_back(key, v);
    }
    for (auto& [key, v] : checked) _values.set(key, v);
    return Error::OK;
}

} // namespace eng
