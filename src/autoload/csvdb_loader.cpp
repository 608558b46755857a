#include "src/autoload/csvdb_loader.hpp"

#include <cstdint>
#include <span>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/io/csv.hpp"
#include "engine/io/file_access.hpp"
#include "engine/io/resource_fs.hpp"
#include "src/classes/funcs_files.hpp"

namespace qv {

namespace {

// Held as an id, not a pointer, so singleton() looks the object up afresh on each call.
eng::ObjectID g_singleton;

// The size test comes first: with a suffix longer than the text the subtraction would wrap around.
bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::string join_path(std::string_view folder, std::string_view name) {
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

std::string table_name_of(std::string_view path) {
    size_t slash = path.find_last_of('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (ends_with(file, CSVDBLoader::TABLE_EXTENSION))
        file.remove_suffix(std::string_view(CSVDBLoader::TABLE_EXTENSION).size());
    return std::string(file);
}

} // namespace

ENG_REGISTER_CLASS(CSVDBLoader);

CSVDBLoader::CSVDBLoader() { g_singleton = get_instance_id(); }

CSVDBLoader::~CSVDBLoader() {
    // A later instance may have taken the id over; the older one must not clear it when it goes.
    if (g_singleton == get_instance_id()) g_singleton = eng::ObjectID();
}

void CSVDBLoader::bind_members(eng::ClassBinder<CSVDBLoader>& b) {
    b.method("get_db", &CSVDBLoader::get_db);
    b.method("get_row", &CSVDBLoader::get_row);
}

CSVDBLoader* CSVDBLoader::singleton() { return dynamic_cast<CSVDBLoader*>(eng::ObjectDB::get(g_singleton)); }

void CSVDBLoader::_ready() {
    // Without mounted content (a bare test tree) there is nothing to read and nothing to report.
    if (load_all(DATABASES_DIR) == 0 && eng::ResourceFS::is_initialized())
        eng::log_error(eng::cat("CSVDBLoader: no table loaded from ", DATABASES_DIR));
}

int CSVDBLoader::load_all(std::string_view folder) {
    int loaded = 0;
    for (const std::string& name : FuncsFiles::get_files(folder)) {
        if (!ends_with(name, TABLE_EXTENSION)) continue;
        // One bad file is logged in load_file and left uncounted; the remaining files still load.
        if (eng::ok(load_file(join_path(folder, name)))) ++loaded;
    }
    return loaded;
}

eng::Error CSVDBLoader::load_file(std::string_view path) {
    const std::string name = table_name_of(path);
    std::vector<uint8_t> bytes; // parsed where it lies: no copy as a string
    eng::Error err = eng::read_file(path, bytes);
    if (!eng::ok(err)) {
        eng::log_error(eng::cat("Error loading file: ", path, " err:", static_cast<int>(err), " (",
                                eng::error_name(err), ")"));
        // An earlier load may have left a table of this name; it goes too, so that a failed reload
        // does not leave old rows being served.
        _tables.erase(eng::Value(name));
        _columns.erase(name);
        return err;
    }
    // The view points into bytes, which therefore has to live until load_text returns.
    return load_text(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}

// The first record is the header, each later one a row. Nothing is stored before the whole text
// has parsed, and a parse error removes the table's earlier version as well.
eng::Error CSVDBLoader::load_text(const std::string& name, std::string_view text, std::string_view source) {
    eng::CsvCells records;
    eng::CsvError csv_error;
    if (eng::Error err = eng::parse_csv_cells(text, records, &csv_error); !eng::ok(err)) {
        eng::log_error(eng::cat("Error loading file: ", source, " err:", static_cast<int>(err), " (line ",
                                csv_error.line, ": ", csv_error.message, ")"));
        _tables.erase(eng::Value(name));
        _columns.erase(name);
        return err;
    }
    eng::Dictionary table;
    std::vector<std::string> columns;
    if (records.row_count() > 0) {
        const std::span<const std::string_view> header = records.row(0);
        // The header is copied into strings of its own, since _columns outlives the text that the
        // cells point into.
        columns.assign(header.begin(), header.end());
    }
    // Every row has the same keys: made once, not once a cell.
    const std::vector<eng::Value> column_keys(columns.begin(), columns.end());
    for (size_t r = 1; r < records.row_count(); ++r) {
        const std::span<const std::string_view> cells = records.row(r);
        if (cells.empty() || cells[0].empty()) continue;
        // An uneven row is still loaded, with a warning. With the columns id, atk, name, a record
        // "sword,5" gets an empty name, and in "sword,5,Sword,9" the 9 is dropped.
        if (cells.size() != columns.size())
            eng::log_warning(eng::cat(source, ": row \"", cells[0], "\" has ", cells.size(), " cells for ",
                                      columns.size(), " columns; ",
                                      cells.size() > columns.size() ? "the extra cells are ignored"
                                                                    : "the missing ones are empty texts"));
        eng::Dictionary row;
        row.reserve(columns.size() - 1);
        for (size_t j = 1; j < columns.size(); ++j)
            row[column_keys[j]] = j < cells.size() ? eng::typed_cell(cells[j]) : eng::Value(std::string());
        // Assigning by key is what lets a repeated key replace the earlier row; cells of the two
        // are not merged.
        table[eng::Value(cells[0])] = eng::Value(std::move(row));
    }
    // A reload puts a new dictionary in place, so a caller still holding the one from an earlier
    // get_db keeps the old rows.
    _tables.set(eng::Value(name), table);
    _columns[name] = std::move(columns);
    return eng::Error::OK;
}

eng::Dictionary CSVDBLoader::get_db(const std::string& db_name) const {
    const eng::Value* table = _tables.find(eng::Value(db_name));
    if (!table || !table->as_dictionary()) return eng::Dictionary();
    return *table->as_dictionary();
}

std::vector<std::string> CSVDBLoader::get_db_names() const {
    std::vector<std::string> names;
    for (const auto& [key, table] : _tables) names.push_back(key.to_string());
    return names;
}

const std::vector<std::string>& CSVDBLoader::get_columns(const std::string& db_name) const {
    // Static, because the function returns a reference that must stay valid after the call.
    static const std::vector<std::string> none;
    auto it = _columns.find(db_name);
    return it == _columns.end() ? none : it->second;
}

eng::Dictionary CSVDBLoader::get_row(const std::string& db_name, const std::string& key) {
    eng::Dictionary table = get_db(db_name);
    if (const eng::Value* row = table.find(eng::Value(key)); row && row->as_dictionary()) return *row->as_dictionary();
    const bool has_fallback = table.has(eng::Value(FALLBACK_ROW_KEY));
    // emplace reports true for a new pair only, which keeps a lookup repeated each frame from
    // flooding the log. Loading a table again does not clear the set.
    if (_reported_missing.emplace(db_name, key).second) {
        eng::log_error(eng::cat("Content error: ", has_db(db_name) ? "table \"" : "no table \"", db_name, "\"",
                                has_db(db_name) ? " has no row \"" : " for row \"", key, "\"; using ",
                                has_fallback ? "its \"missingno\" row" : "a blank row"));
    }
    if (has_fallback) return table.get(eng::Value(FALLBACK_ROW_KEY)).to_dictionary().duplicate(true);
    return _blank_row(db_name);
}

eng::Dictionary CSVDBLoader::row(const std::string& db_name, const std::string& key) {
    if (CSVDBLoader* loader = singleton()) return loader->get_row(db_name, key);
    eng::log_error(eng::cat("CSVDBLoader is not running: no row \"", key, "\" of \"", db_name, "\""));
    return eng::Dictionary();
}

// Takes each column's type from the table's first row: if that row holds atk 5 and name "Sword",
// the blank row is atk 0 and name "". A column whose cell is empty there counts as text. An
// unknown table has no columns and gives an empty dictionary.
eng::Dictionary CSVDBLoader::_blank_row(const std::string& db_name) const {
    eng::Dictionary blank;
    const std::vector<std::string>& columns = get_columns(db_name);
    eng::Dictionary table = get_db(db_name);
    eng::Dictionary first = table.empty() ? eng::Dictionary() : table.begin()->second.to_dictionary();
    for (size_t j = 1; j < columns.size(); ++j) {
        eng::Value sample = first.get(eng::Value(columns[j]));
        eng::Value zero = sample.type() == eng::ValueType::INT    ? eng::Value(0)
                          : sample.type() == eng::ValueType::REAL ? eng::Value(0.0)
                                                                  : eng::Value(std::string());
        blank.set(eng::Value(columns[j]), zero);
    }
    return blank;
}

} // namespace qv
