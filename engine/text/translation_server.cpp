/*
 * Loads CSV translation tables and answers key lookups through a chain of locales. Loading ends in
 * `_load_source`, which checks a whole table before it changes the server and then keeps it in
 * `_sources`. A lookup goes from `tr` through `find` and `find_in_locale` to `_table`, which
 * builds a locale's map on first use by laying the sources over each other in load order. Map keys
 * are views into text owned by `_sources`, so the two must be dropped together, maps first.
 * Lookups are const yet may fill `_tables`, so they are not for concurrent use.
 */
#include "engine/text/translation_server.hpp"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <span>

#include "engine/core/log.hpp"
#include "engine/io/csv.hpp"
#include "engine/io/path.hpp"
#include "engine/io/resource_fs.hpp"

namespace eng {

namespace {

// The cast matters here and below: these C functions are undefined for negative values other than
// EOF, and a plain char can be negative for bytes above 127.
bool is_alpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool is_alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char lower(char c) { return char(std::tolower(static_cast<unsigned char>(c))); }
char upper(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Without an underscore `find` gives npos and the whole name is kept: "zh_Hant_TW" gives "zh",
// "en" gives "en".
std::string language_of(const std::string& locale) { return locale.substr(0, locale.find('_')); }

bool ends_with_csv(std::string_view name) {
    if (name.size() <= 4) return false;
    std::string ext(name.substr(name.size() - 4));
    std::transform(ext.begin(), ext.end(), ext.begin(), lower);
    return ext == ".csv";
}

} // namespace

TranslationServer& TranslationServer::get() {
    static TranslationServer server;
    return server;
}

TranslationServer::TranslationServer() { _rebuild_chain(); }

std::string TranslationServer::normalize_locale(std::string_view locale) {
    locale = trim(locale);
    // "pt_BR.UTF-8" and "sr_RS@latin": the codeset and the modifier say nothing about texts.
    locale = locale.substr(0, std::min(locale.find('.'), locale.find('@')));
    std::string out;
    size_t part = 0, part_start = 0;
    // Runs one step past the end, so the last segment is handled like those that a separator
    // closes.
    for (size_t i = 0; i <= locale.size(); ++i) {
        if (i < locale.size() && locale[i] != '_' && locale[i] != '-') continue;
        std::string_view seg = locale.substr(part_start, i - part_start);
        if (part == 0) {
            // Only the shape is checked, not a list of languages: "xx" passes, "english" does not.
            // An empty name also ends here, as one empty segment.
            if (seg.size() < 2 || seg.size() > 3 || !std::all_of(seg.begin(), seg.end(), is_alpha)) return {};
            for (char c : seg) out.push_back(lower(c));
        } else {
            if (seg.empty() || seg.size() > 8 || !std::all_of(seg.begin(), seg.end(), is_alnum)) return {};
            out.push_back('_');
            if (seg.size() == 2) { // a region: "BR"
                for (char c : seg) out.push_back(upper(c));
            } else if (seg.size() == 4 && std::all_of(seg.begin(), seg.end(), is_alpha)) { // a script: "Hant"
                out.push_back(upper(seg[0]));
                for (char c : seg.substr(1)) out.push_back(lower(c));
            } else {
                // Kept as written, such as the digits of "es_419".
                out.append(seg);
            }
        }
        ++part;
        part_start = i + 1;
    }
    return out;
}

// A locale that no table has a column for is accepted too; lookups then move on along the chain.
void TranslationServer::set_locale(std::string_view locale) {
    std::string norm = normalize_locale(locale);
    if (norm.empty()) {
        log_error(cat("TranslationServer: \"", locale, "\" is not a locale; staying with ", _locale));
        return;
    }
    _locale = norm;
    _rebuild_chain();
}

void TranslationServer::set_fallback_locale(std::string_view locale) {
    std::string norm = normalize_locale(locale);
    if (norm.empty()) {
        log_error(cat("TranslationServer: \"", locale, "\" is not a locale; the fallback stays ", _fallback));
        return;
    }
    _fallback = norm;
    _rebuild_chain();
}

// Must run after `_locale` or `_fallback` changes, since `find` reads just the chain. With "pt_BR"
// and the fallback "en" it holds pt_BR, pt, en: the fallback's own language is a duplicate and is
// left out.
void TranslationServer::_rebuild_chain() {
    _chain.clear();
    for (const std::string& l : {_locale, language_of(_locale), _fallback, language_of(_fallback)})
        if (std::find(_chain.begin(), _chain.end(), l) == _chain.end()) _chain.push_back(l);
}

// Pointers handed out earlier by `find` and `find_in_locale` dangle after this.
void TranslationServer::clear() {
    _tables.clear(); // first: their keys are views into the sources
    _sources.clear();
    _locale_order.clear();
}

// Copies the text, because the stored cells are views and the caller's buffer may go away.
Error TranslationServer::load_csv(std::string_view text, std::string_view source) {
    return _load_source(std::string(text), source);
}

Error TranslationServer::_load_source(std::string text, std::string_view source) {
    // Parsed in the source's own text, so its cells stay valid as long as it is kept.
    auto src = std::make_unique<Source>();
    // Moved in before parsing, and the Source stays at one heap address from then on. A short
    // std::string can hold its characters inside the object itself, so moving it after parsing
    // could leave the cell views dangling.
    src->text = std::move(text);
    CsvCells& csv = src->csv;
    CsvError csv_error;
    if (parse_csv_cells(src->text, csv, &csv_error) != Error::OK) {
        log_error(cat("Translations ", source, ":", csv_error.line, ": ", csv_error.message));
        return Error::ERR_PARSE_ERROR;
    }
    if (csv.row_count() == 0 || csv.row(0).size() < 2) {
        log_error(cat("Translations ", source, ": the first row must name the key column and at least one locale"));
        return Error::ERR_PARSE_ERROR;
    }

    // Columns whose header is not a locale are skipped with a warning; their cells are not texts.
    const std::span<const std::string_view> header = csv.row(0);
    const size_t columns = header.size();
    std::vector<std::string>& column_locale = src->column_locale;
    column_locale.assign(columns, {});
    size_t usable = 0;
    for (size_t c = 1; c < columns; ++c) {
        std::string locale = normalize_locale(header[c]);
        if (locale.empty()) {
            if (!trim(header[c]).empty())
                log_warning(cat("Translations ", source, ": column ", c + 1, " \"", header[c], "\" is not a locale; skipped"));
            continue;
        }
        // Compared in canonical form, so "en-us" and "en_US" clash. Skipped columns hold "", which
        // `locale` cannot equal at this point.
        if (std::find(column_locale.begin(), column_locale.end(), locale) != column_locale.end()) {
            log_warning(cat("Translations ", source, ": locale ", locale, " has two columns; the second is skipped"));
            continue;
        }
        column_locale[c] = std::move(locale);
        ++usable;
    }
    if (usable == 0) {
        log_error(cat("Translations ", source, ": no locale columns in the first row"));
        return Error::ERR_PARSE_ERROR;
    }

    // Each key once, with the cells that stand for it: a repeated key's later row wins, cell by
    // cell as far as it reaches.
    struct Key {
        std::string_view key;
        size_t row; // where it first appears, 1-based
    };
    std::vector<Key> keys;
    keys.reserve(csv.row_count());
    // Where each key is in `keys`, plus one (0: a free place): open addressing, at most half full.
    std::vector<uint32_t> places(std::bit_ceil(csv.row_count() * 2));
    // A power of two lets `& mask` stand in for a modulo: 5 rows give 16 places and the mask 15.
    // At most 4 keys go in, as the header is not one, so the probe below always meets a free
    // place.
    const size_t mask = places.size() - 1;
    std::vector<std::string_view>& cells = src->cells;
    // One block of `columns` cells per possible key, filled with empty views so that a short row
    // reads as untranslated; the unused tail is cut off after the loop.
    cells.assign(csv.row_count() * columns, {});
    bool told_extra = false;
    for (size_t r = 1; r < csv.row_count(); ++r) {
        const std::span<const std::string_view> row = csv.row(r);
        const std::string_view key = trim(row[0]);
        if (key.empty()) continue;
        size_t place = std::hash<std::string_view>()(key) & mask;
        while (places[place] != 0 && keys[places[place] - 1].key != key) place = (place + 1) & mask;
        if (places[place] == 0) {
            keys.push_back({key, r + 1});
            places[place] = uint32_t(keys.size());
        } else {
            log_warning(cat("Translations ", source, ": key ", key, " on row ", r + 1, " repeats row ",
                            keys[places[place] - 1].row, "; the later row wins"));
        }
        // A repeated key gets the block of its first row, so its cells are overwritten in place.
        const size_t slot = places[place] - 1;
        if (row.size() > columns && !told_extra) {
            told_extra = true;
            log_warning(cat("Translations ", source, ": row ", r + 1, " has more cells than the header; extra cells ignored"));
        }
        std::string_view* texts = &cells[slot * columns];
        // Within one file an empty later cell does blank the earlier text. After "hi,Hello,Hola",
        // a row "hi,Hey" gives Hey and keeps Hola, while "hi,Hey," gives Hey and leaves the third
        // column untranslated.
        for (size_t c = 1; c < row.size() && c < columns; ++c) texts[c] = row[c];
    }
    cells.resize(keys.size() * columns);
    src->keys.reserve(keys.size());
    for (const Key& k : keys) src->keys.push_back(k.key);

    // Nothing can fail from here on, so the table goes in whole: into the locales already looked
    // up at once, into the others when they are.
    for (size_t c = 1; c < columns; ++c) {
        const std::string& locale = column_locale[c];
        if (locale.empty()) continue;
        if (std::find(_locale_order.begin(), _locale_order.end(), locale) == _locale_order.end())
            _locale_order.push_back(locale);
        if (auto built = _tables.find(locale); built != _tables.end()) _apply(*src, locale, built->second);
    }
    // Moving the unique_ptr leaves the Source where it is, so the key views just put into built
    // tables stay valid.
    _sources.push_back(std::move(src));
    return Error::OK;
}

void TranslationServer::_apply(const Source& source, const std::string& locale, Table& into) {
    const auto column = std::find(source.column_locale.begin(), source.column_locale.end(), locale);
    if (column == source.column_locale.end()) return;
    const size_t c = size_t(column - source.column_locale.begin());
    if (into.empty()) into.reserve(source.keys.size());
    // An empty cell leaves what an earlier table gave.
    for (size_t k = 0; k < source.keys.size(); ++k) {
        // Cells lie key by key: with 3 columns, key 2 in column 1 is cell 2 * 3 + 1 = 7.
        const std::string_view cell = source.cells[k * source.column_locale.size() + c];
        if (cell.empty()) continue;
        auto [it, fresh] = into.try_emplace(source.keys[k], cell);
        // The map keeps the key view from the earlier source, which is fine as sources are dropped
        // only all at once. Assigning in place also means that a pointer from `find` stays valid
        // and shows the new text.
        if (!fresh) it->second.assign(cell);
    }
}

const TranslationServer::Table* TranslationServer::_table(std::string_view locale) const {
    if (auto it = _tables.find(locale); it != _tables.end()) return &it->second;
    // A name without a column gets no empty map, so asking for unknown locales does not grow
    // `_tables`.
    if (std::find(_locale_order.begin(), _locale_order.end(), locale) == _locale_order.end()) return nullptr;
    // A std::map node stays put when others are added, so the pointer returned here holds until
    // `clear`. The sources are replayed in load order, which lets later files win just as they do
    // for a table already built.
    auto& [name, table] = *_tables.emplace(std::string(locale), Table()).first;
    for (const std::unique_ptr<Source>& source : _sources) _apply(*source, name, table);
    return &table;
}

Error TranslationServer::load_file(std::string_view path) {
    std::string text; // kept as the source's own: read once, never copied
    Error err = ResourceFS::read_text(path, text);
    if (err != Error::OK) {
        log_error(cat("Translations ", path, ": cannot read (", error_name(err), ")"));
        return err;
    }
    return _load_source(std::move(text), path);
}

Error TranslationServer::load_folder(std::string_view folder) {
    std::vector<std::string> names = ResourceFS::list_dir(folder);
    Error result = Error::OK;
    size_t tables = 0;
    for (const std::string& name : names) {
        std::string path = path_join(folder, name);
        if (!ends_with_csv(name) || ResourceFS::is_dir(path)) continue;
        // Counted before loading, so a folder whose tables all fail gives ERR_PARSE_ERROR and not
        // ERR_FILE_NOT_FOUND.
        ++tables;
        if (load_file(path) != Error::OK) result = Error::ERR_PARSE_ERROR;
    }
    if (tables == 0) {
        log_debug(cat("Translations: no tables in ", folder));
        return Error::ERR_FILE_NOT_FOUND;
    }
    return result;
}

// `locale` is matched as given, without normalizing: "en-us" finds nothing even when "en_US" is
// loaded.
const std::string* TranslationServer::find_in_locale(std::string_view locale, std::string_view key) const {
    const Table* table = _table(locale);
    if (!table) return nullptr;
    auto it = table->find(key);
    return it == table->end() ? nullptr : &it->second;
}

// Empty cells never enter a map, so a hit is never an empty text, and a gap in one locale falls
// through to the next.
const std::string* TranslationServer::find(std::string_view key) const {
    for (const std::string& locale : _chain)
        if (const std::string* text = find_in_locale(locale, key)) return text;
    return nullptr;
}

std::string TranslationServer::tr(std::string_view key) const {
    const std::string* text = find(key);
    return text ? *text : std::string(key);
}

std::string tr(std::string_view key) { return TranslationServer::get().tr(key); }

} // namespace eng
