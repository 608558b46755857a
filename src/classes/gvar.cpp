/*
 * Expands the enumeration lists of the header into one table per enumeration, holding its name,
 * first ordinal and member names, and answers the by-name queries from it. Queries reach their row
 * through table(), which uses the Enum value as an index, so the array and the Enum must both come
 * from QV_GVAR_ENUMS in the same order.
 */
#include "src/classes/gvar.hpp"

#include <array>

namespace qv {

namespace {

struct EnumTable {
    const char* name;
    int first;
    std::vector<std::string> keys;
};

#define QV_GVAR_NAME_(m) #m,
#define QV_GVAR_FIRST_NAME_(m, v) #m,
// With the X entries ignored, a list collapses to the number of its one F entry, such as -1 for
// EC_MODE.
#define QV_GVAR_FIRST_VALUE_(m, v) v
#define QV_GVAR_IGNORE_(m)
#define QV_GVAR_TABLE_(name)                                            \
    EnumTable{#name, QV_GVAR_##name(QV_GVAR_IGNORE_, QV_GVAR_FIRST_VALUE_), \
              {QV_GVAR_##name(QV_GVAR_NAME_, QV_GVAR_FIRST_NAME_)}},

// Built on first use, so other files' static initialisers may ask for names too.
const auto& tables() {
    static const std::array t = {QV_GVAR_ENUMS(QV_GVAR_TABLE_)};
    return t;
}

#undef QV_GVAR_TABLE_
#undef QV_GVAR_IGNORE_
#undef QV_GVAR_FIRST_VALUE_
#undef QV_GVAR_FIRST_NAME_
#undef QV_GVAR_NAME_

const EnumTable& table(GVar::Enum e) { return tables()[static_cast<size_t>(e)]; }

} // namespace

const std::vector<std::string>& GVar::keys(Enum e) { return table(e).keys; }

int GVar::first_value(Enum e) { return table(e).first; }

std::string GVar::name_at(Enum e, int64_t position) {
    const auto& k = table(e).keys;
    if (position < 0 || position >= static_cast<int64_t>(k.size())) return {};
    return k[static_cast<size_t>(position)];
}

std::string GVar::name_of(Enum e, int64_t value) {
    const EnumTable& t = table(e);
    // Range-check before subtracting: values come from saves and may be anything.
    if (value < t.first || value >= t.first + static_cast<int64_t>(t.keys.size())) return {};
    // EC_MODE starts at -1, so value 0 reads keys[1], "ACTION".
    return t.keys[static_cast<size_t>(value - t.first)];
}

std::optional<int> GVar::value_of(Enum e, std::string_view name) {
    const EnumTable& t = table(e);
    // "AXE" in EC_SUBWEAPON is found at i = 1 and gives -1 + 1 = 0.
    for (size_t i = 0; i < t.keys.size(); ++i)
        if (t.keys[i] == name) return t.first + static_cast<int>(i);
    return std::nullopt;
}

const char* GVar::enum_name(Enum e) { return table(e).name; }

} // namespace qv
