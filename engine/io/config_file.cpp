/*
 * Keeps settings as an ordered list of sections with ordered keys, and turns that list to and from
 * JSON text and files. Reading goes from file text through a parsed tree into a fresh list, which
 * replaces the stored one only after the whole text was accepted; writing rebuilds a tree from the
 * list and prints it. Vector2 values become two-key objects on the way out and are recognised
 * again on the way in. IniFile reads a simpler line-based text into a private ConfigFile through
 * set_value and forwards its lookups there, so both follow the same rules for order and repeated
 * keys.
 */
#include "engine/io/config_file.hpp"

#include <algorithm>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/csv.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"

namespace eng {

namespace {

// Deeper than anything a settings file holds; stops a value that contains itself.
constexpr size_t ENCODE_MAX_DEPTH = 512;

// Returns new containers and leaves the ones passed in unchanged, so to_text can run over the
// stored settings. Counting from depth 0, containers at depths 0 to 511 are written and one at
// depth 512 becomes nil, which ends the recursion for a value that holds itself.
Value encode_vectors(const Value& v, size_t depth) {
    switch (v.type()) {
    case ValueType::VECTOR2: {
        Vector2 p = v.to_vector2();
        return Dictionary{{"x", p.x}, {"y", p.y}};
    }
    case ValueType::ARRAY: {
        if (depth >= ENCODE_MAX_DEPTH) return {};
        Array out;
        for (const Value& x : *v.as_array()) out.raw().push_back(encode_vectors(x, depth + 1));
        return out;
    }
    case ValueType::DICTIONARY: {
        if (depth >= ENCODE_MAX_DEPTH) return {};
        Dictionary out;
        for (const auto& [k, x] : *v.as_dictionary()) out[k] = encode_vectors(x, depth + 1);
        return out;
    }
    default: return v;
    }
}

// Parsed values are fresh, so they are rewritten in place. The parser's depth limit bounds the walk.
void decode_vectors(Value& v) {
    if (const Array* a = v.as_array()) {
        // Nothing is assigned back to v, so this relies on a copied Array sharing its elements
        // with v; the dictionary walk below relies on the same.
        Array items = *a;
        for (Value& x : items) decode_vectors(x);
        return;
    }
    const Dictionary* d = v.as_dictionary();
    if (!d) return;
    // Exactly two keys, in either order: {"y": 2, "x": 1} turns into Vector2(1, 2), while {"x": 1,
    // "y": 2, "z": 3} and {"x": 1, "y": "a"} stay dictionaries and are walked key by key.
    if (d->size() == 2) {
        const Value* x = d->find("x");
        const Value* y = d->find("y");
        if (x && y && x->is_num() && y->is_num()) {
            // The Vector2 is finished before the assignment replaces the dictionary that d, x and
            // y point into, so none of them may be used afterwards.
            v = Vector2(x->to_real(), y->to_real());
            return;
        }
    }
    Dictionary items = *d;
    for (const Value& key : items.keys()) decode_vectors(items[key]);
}

std::string_view trim(std::string_view s) {
    size_t a = 0, b = s.size();
    while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
    while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
    return s.substr(a, b - a);
}

// A quoted text with its escapes; false for a bad escape, a missing closing quote or anything
// but blanks after it.
bool parse_quoted(std::string_view s, std::string& out) {
    out.clear();
    // The caller has checked that s[0] is the opening quote, so reading starts after it.
    size_t i = 1;
    for (;;) {
        if (i >= s.size()) return false;
        char c = s[i++];
        if (c == '"') break;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i >= s.size()) return false;
        switch (s[i++]) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        default: return false;
        }
    }
    return trim(s.substr(i)).empty();
}

Error ini_fail(size_t line, std::string_view what) {
    log_debug(cat("IniFile: line ", line, ": ", what));
    return Error::ERR_PARSE_ERROR;
}

} // namespace

// --- ConfigFile

const ConfigFile::Section* ConfigFile::_find(std::string_view section) const {
    for (const Section& s : _sections) {
        if (s.name == section) return &s;
    }
    return nullptr;
}

ConfigFile::Section* ConfigFile::_find(std::string_view section) {
    return const_cast<Section*>(std::as_const(*this)._find(section));
}

Error ConfigFile::load(std::string_view path, std::vector<std::string>* dropped) {
    std::string text;
    Error err = read_file_text(path, text);
    if (!ok(err)) {
        log_debug(cat("ConfigFile: cannot read ", path, ": ", error_name(err)));
        return err;
    }
    err = parse(text, dropped);
    if (!ok(err)) log_debug(cat("ConfigFile: ", path, " is not a settings file"));
    return err;
}

Error ConfigFile::parse(std::string_view text, std::vector<std::string>* dropped) {
    JsonOptions options;
    options.integers_as_int = true;
    Value root;
    Error err = parse_json(text, root, nullptr, options);
    if (!ok(err)) return err;
    const Dictionary* top = root.as_dictionary();
    if (!top) {
        log_debug(cat("ConfigFile: the top level is a ", value_type_name(root.type()), ", not an object"));
        return Error::ERR_PARSE_ERROR;
    }
    // Collected aside and stored at the end, so a failure in any section leaves both _sections and
    // the caller's list as they were.
    std::vector<Section> sections;
    std::vector<std::string> left_out;
    for (const auto& [name, body] : *top) {
        const Dictionary* keys = body.as_dictionary();
        if (!keys) {
            log_debug(cat("ConfigFile: section \"", name.to_string(), "\" is a ", value_type_name(body.type()),
                          ", not an object"));
            if (!dropped) return Error::ERR_PARSE_ERROR;
            left_out.push_back(name.to_string());
            continue;
        }
        Section s{name.to_string(), {}};
        s.keys.reserve(keys->size());
        for (const auto& [key, value] : *keys) {
            s.keys.emplace_back(key.to_string(), value);
            // Only values inside a section are converted: a section {"x": 1, "y": 2} remains a
            // section with two keys, but "pos": {"x": 1, "y": 2} within one becomes a Vector2.
            decode_vectors(s.keys.back().second);
        }
        sections.push_back(std::move(s));
    }
    _sections = std::move(sections);
    if (dropped) *dropped = std::move(left_out);
    return Error::OK;
}

std::string ConfigFile::to_text() const {
    Dictionary root;
    for (const Section& s : _sections) {
        Dictionary keys;
        for (const auto& [key, value] : s.keys) keys[key] = encode_vectors(value, 0);
        root[s.name] = keys;
    }
    return to_json(root, "\t") + "\n";
}

Error ConfigFile::save(std::string_view path) const {
    const std::string text = to_text();
    std::string on_disk;
    // A file that can't be read fails the first test and goes on to the write. The comparison is
    // of the text, not the values, so a file with the same settings but other spacing is
    // rewritten.
    if (read_file_text(path, on_disk) == Error::OK && on_disk == text) return Error::OK;
    Error err = write_file_atomic(path, std::string_view(text));
    if (!ok(err)) log_debug(cat("ConfigFile: cannot write ", path, ": ", error_name(err)));
    return err;
}

// The fallback covers a missing section or key only: a nil that parse stored counts as present and
// is returned as nil.
Value ConfigFile::get_value(std::string_view section, std::string_view key, const Value& fallback) const {
    if (const Section* s = _find(section)) {
        for (const auto& [k, v] : s->keys) {
            if (k == key) return v;
        }
    }
    return fallback;
}

void ConfigFile::set_value(std::string_view section, std::string_view key, const Value& value) {
    if (value.is_nil()) {
        erase_section_key(section, key);
        return;
    }
    Section* s = _find(section);
    if (!s) {
        _sections.push_back({std::string(section), {}});
        // push_back may move the whole list, so the pointer is taken from it afterwards.
        s = &_sections.back();
    }
    for (auto& [k, v] : s->keys) {
        if (k == key) {
            v = value;
            return;
        }
    }
    s->keys.emplace_back(std::string(key), value);
}

bool ConfigFile::has_section(std::string_view section) const { return _find(section) != nullptr; }

bool ConfigFile::has_section_key(std::string_view section, std::string_view key) const {
    const Section* s = _find(section);
    return s && std::any_of(s->keys.begin(), s->keys.end(), [&](const auto& kv) { return kv.first == key; });
}

std::vector<std::string> ConfigFile::get_sections() const {
    std::vector<std::string> out;
    out.reserve(_sections.size());
    for (const Section& s : _sections) out.push_back(s.name);
    return out;
}

std::vector<std::string> ConfigFile::get_section_keys(std::string_view section) const {
    std::vector<std::string> out;
    if (const Section* s = _find(section)) {
        out.reserve(s->keys.size());
        for (const auto& kv : s->keys) out.push_back(kv.first);
    }
    return out;
}

void ConfigFile::erase_section(std::string_view section) {
    std::erase_if(_sections, [&](const Section& s) { return s.name == section; });
}

void ConfigFile::erase_section_key(std::string_view section, std::string_view key) {
    Section* s = _find(section);
    if (!s) return;
    std::erase_if(s->keys, [&](const auto& kv) { return kv.first == key; });
    // erase_section destroys what s points to, so this has to stay the last step.
    if (s->keys.empty()) erase_section(section);
}

// --- IniFile

Error IniFile::load(std::string_view path) {
    std::string text;
    Error err = read_file_text(path, text);
    if (!ok(err)) {
        log_debug(cat("IniFile: cannot read ", path, ": ", error_name(err)));
        return err;
    }
    err = parse(text);
    if (!ok(err)) log_debug(cat("IniFile: ", path, " did not parse"));
    return err;
}

Error IniFile::parse(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    ConfigFile values;
    std::string section;
    size_t line_no = 0;
    while (!text.empty()) {
        ++line_no;
        size_t eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
        // The '\r' of a CR LF break has to go before trim, which strips only spaces and tabs; left
        // in place it would be the last character of a header and fail the ']' test.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trim(line);
        // Comments are recognised only at the start of a line. In `retries = 3 ; note` the value
        // is `3 ; note`, which is not a number, so the line is refused.
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;

        if (line[0] == '[') {
            // A lone "[" fails here too, since it is its own last character, so the substr below
            // has both brackets to cut.
            if (line.back() != ']') return ini_fail(line_no, "a section header must end with ']'");
            std::string_view name = trim(line.substr(1, line.size() - 2));
            if (name.empty()) return ini_fail(line_no, "empty section name");
            // The header only sets the name; the section comes into being with its first key, so
            // an empty one is not listed by get_sections. A header that appears again adds to the
            // earlier section.
            section = std::string(name);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string_view::npos) return ini_fail(line_no, "expected key = value");
        std::string_view key = trim(line.substr(0, eq));
        std::string_view raw = trim(line.substr(eq + 1));
        if (key.empty()) return ini_fail(line_no, "empty key");

        Value value;
        if (!raw.empty() && raw[0] == '"') {
            std::string s;
            if (!parse_quoted(raw, s)) return ini_fail(line_no, "bad quoted text");
            value = std::move(s);
        } else if (raw == std::string_view("true") || raw == std::string_view("false")) {
            value = raw == std::string_view("true");
        } else {
            // typed_cell hands back text for anything that is not a decimal number, an empty value
            // and `True` included, and the is_num test turns that into an error.
            value = typed_cell(raw);
            if (!value.is_num()) return ini_fail(line_no, "a value is a quoted text, a number, true or false");
        }
        values.set_value(section, key, value);
    }
    _values = std::move(values);
    return Error::OK;
}

Value IniFile::get_value(std::string_view section, std::string_view key, const Value& fallback) const {
    return _values.get_value(section, key, fallback);
}

bool IniFile::has_section(std::string_view section) const { return _values.has_section(section); }

bool IniFile::has_section_key(std::string_view section, std::string_view key) const {
    return _values.has_section_key(section, key);
}

std::vector<std::string> IniFile::get_sections() const { return _values.get_sections(); }

std::vector<std::string> IniFile::get_section_keys(std::string_view section) const {
    return _values.get_section_keys(section);
}

} // namespace eng
