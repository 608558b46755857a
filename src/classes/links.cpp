#include "src/classes/links.hpp"

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/value.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/json.hpp"
#include "engine/platform/shell.hpp"

namespace qv {

namespace {

// The table's value under `key`; nil for a table that cannot be read or has no such entry.
eng::Value entry(std::string_view key, std::string_view table) {
    std::string text;
    if (eng::read_file_text(table, text) != eng::Error::OK) {
        eng::log_error(eng::cat("links: cannot read ", table));
        return {};
    }
    eng::Value parsed;
    if (eng::parse_json(text, parsed) != eng::Error::OK || parsed.type() != eng::ValueType::DICTIONARY) {
        eng::log_error(eng::cat("links: ", table, " is not a JSON object"));
        return {};
    }
    const eng::Value* v = parsed.to_dictionary().find(std::string(key));
    return v ? *v : eng::Value();
}

bool web_address(const std::string& s) { return s.rfind("https://", 0) == 0 || s.rfind("http://", 0) == 0; }

} // namespace

std::string Links::url(std::string_view key, std::string_view table) {
    const eng::Value v = entry(key, table);
    // Nil ends quietly: entry() has already logged a table it could not use, and an absent key is
    // no error.
    if (v.is_nil()) return {};
    const std::string* text = v.as_string();
    // Empty text passes and is returned as it is, so a key can stay blank without an error line.
    if (!text || (!text->empty() && !web_address(*text))) {
        eng::log_error(eng::cat("links: ", table, ": ", key, " is not a web address: ", v));
        return {};
    }
    return *text;
}

uint64_t Links::store_id(std::string_view key, std::string_view table) {
    const eng::Value v = entry(key, table);
    if (v.is_nil()) return 0;
    // JSON may give a whole number as a real.
    const bool whole = v.type() == eng::ValueType::INT || (v.type() == eng::ValueType::REAL && std::trunc(v.to_real()) == v.to_real());
    // Doubles hold every whole number up to 2^53, about 9.007e15, so ids within this limit survive
    // to_real() unchanged. 480.0 gives 480; 480.5 and -1 are logged and give 0.
    if (!whole || v.to_real() < 0 || v.to_real() > 9.0e15) {
        eng::log_error(eng::cat("links: ", table, ": ", key, " is not a store id: ", v));
        return 0;
    }
    return uint64_t(v.to_real());
}

bool Links::open(std::string_view key, std::string_view table) {
    const std::string address = url(key, table);
    if (address.empty()) {
        eng::log_debug(eng::cat("links: nothing to open for ", key));
        return false;
    }
    const eng::ShellResult r = eng::Shell::get().open_url(address);
    if (!r.ok()) eng::log_debug(eng::cat("links: ", address, ": ", r.message));
    return r.ok();
}

} // namespace qv
