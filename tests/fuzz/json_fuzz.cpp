/*
 * Checks the JSON reader and writer on arbitrary text, once with integers read as reals and once
 * as ints. Accepted text must be writable in compact and indented form, and both must parse again.
 */
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/io/json.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

void check(std::string_view text, bool integers_as_int) {
    eng::JsonOptions options;
    options.integers_as_int = integers_as_int;
    eng::JsonError error;
    // A marker value, so a refusal that overwrites the result is noticed.
    eng::Value v = "untouched";
    eng::Error e = eng::parse_json(text, v, &error, options);
    if (e != eng::Error::OK) {
        QV_FUZZ_CHECK(e == eng::Error::ERR_PARSE_ERROR);
        QV_FUZZ_CHECK(v.is_string() && *v.as_string() == "untouched");
        // Equality is allowed: an error may lie at the very end, as when the text stops too early.
        QV_FUZZ_CHECK(error.position <= text.size());
        QV_FUZZ_CHECK(error.line >= 1 && error.column >= 1);
        return;
    }
    // Whatever we read, we can write and read again.
    const std::string compact = eng::to_json(v);
    eng::Value back;
    QV_FUZZ_CHECK(eng::parse_json(compact, back, nullptr, options) == eng::Error::OK);
    eng::Value indented;
    QV_FUZZ_CHECK(eng::parse_json(eng::to_json(v, "\t", true), indented, nullptr, options) == eng::Error::OK);
    // With every number a real, writing is a fixed point after one round.
    if (!integers_as_int) QV_FUZZ_CHECK(eng::to_json(back) == compact);
}

} // namespace

QV_FUZZ_TARGET(json) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    check(text, false);
    check(text, true);
    return 0;
}
