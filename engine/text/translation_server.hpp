#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/io/csv.hpp"

namespace eng {

// The translation tables: key -> text per locale, from CSV files whose header row is the key
// column's name, then one locale per column ("keys,en,es,pt_BR"; fan translations add columns or
// files). An empty cell means "not translated here", so the lookup falls back.
//
// Lookup for the current locale tries, in order: the locale itself ("pt_BR"), its language
// ("pt"), the fallback locale ("en") and its language; with none, tr() gives the key back.
// Main thread only.
class TranslationServer {
public:
    static TranslationServer& get();

    // Every "*.csv" file in the folder, in name order; a key a later file gives again replaces
    // the earlier text. A file that cannot be read or parsed is logged with its name (and line)
    // and skipped; the rest still load. OK when every file loaded, ERR_FILE_NOT_FOUND when the
    // folder holds no table, ERR_PARSE_ERROR when some file failed.
    Error load_folder(std::string_view folder = "res://localization");
    Error load_file(std::string_view path);
    // One table from text; `source` names it in messages. Nothing is added on error.
    Error load_csv(std::string_view text, std::string_view source);
    // Forgets every table; the locale stays.
    void clear();

    // "en_US", "en-us" and "en_US.UTF-8" all become "en_US". An empty or malformed locale is
    // refused (logged) and the locale stays.
    void set_locale(std::string_view locale);
    const std::string& get_locale() const { return _locale; }
    void set_fallback_locale(std::string_view locale);
    const std::string& get_fallback_locale() const { return _fallback; }
    // The locales the tables have columns for, in the order they first appeared.
    const std::vector<std::string>& get_loaded_locales() const { return _locale_order; }

    std::string tr(std::string_view key) const;
    // Whether tr() finds a text for the key (so callers can tell "no entry" from a text that
    // happens to equal its key).
    bool has_translation(std::string_view key) const { return find(key) != nullptr; }
    // The text tr() would give, or null.
    const std::string* find(std::string_view key) const;
    // One locale's own text, without fallback, or null.
    const std::string* find_in_locale(std::string_view locale, std::string_view key) const;

    // The canonical form of a locale name, or "" when it is not one.
    static std::string normalize_locale(std::string_view locale);

private:
    TranslationServer();
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    // Keys are views into the sources' own text, which live as long as the tables.
    using Table = std::unordered_map<std::string_view, std::string, TextHash, std::equal_to<>>;
    // One loaded file, checked and cut into cells. A game reads one or two of its columns, so a
    // locale's table is only built from the sources the first time that locale is looked up.
    struct Source {
        std::string text; // the cells are views into it (or into csv.unquoted)
        CsvCells csv;
        std::vector<std::string_view> keys;
        std::vector<std::string_view> cells; // one per column and key; empty: no text
        std::vector<std::string> column_locale; // per column; "" for one that is skipped
    };
    void _rebuild_chain();
    // Checks a table and keeps it, with `text` as its own.
    Error _load_source(std::string text, std::string_view source);
    // Lays one source's column for `locale` over its table.
    static void _apply(const Source& source, const std::string& locale, Table& into);
    const Table* _table(std::string_view locale) const;

    std::vector<std::unique_ptr<Source>> _sources; // in load order
    mutable std::map<std::string, Table, std::less<>> _tables; // by locale, once looked up
    std::vector<std::string> _locale_order;
    std::string _locale = "en";
    std::string _fallback = "en";
    std::vector<std::string> _chain; // the locales a lookup tries, in order
};

// The current locale's text for `key`, or the key itself.
std::string tr(std::string_view key);

} // namespace eng
