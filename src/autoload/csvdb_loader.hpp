#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/core/value.hpp"
#include "engine/scene/node.hpp"

namespace qv {

// The game's read-only tables, read from every ".csvdb" file of res://databases when the
// singleton starts. It must be added before the singletons that read a table in their own start.
//
// A table maps the row key (column 0) to a row: column name -> int, real or text (an empty cell
// is an empty text). A row whose key cell is empty is skipped; a key given again replaces the
// earlier row whole.
class CSVDBLoader : public eng::Node {
    ENG_CLASS(CSVDBLoader, eng::Node)
public:
    static constexpr const char* DATABASES_DIR = "res://databases";
    static constexpr const char* TABLE_EXTENSION = ".csvdb";
    // The row a table answers for a key it lacks, when it has one.
    static constexpr const char* FALLBACK_ROW_KEY = "missingno";

    CSVDBLoader();
    ~CSVDBLoader() override;
    static void bind_members(eng::ClassBinder<CSVDBLoader>& b);
    static CSVDBLoader* singleton();

    void _ready() override;

    // Loads every table file of the folder (res://, user:// or absolute); the number loaded.
    int load_all(std::string_view folder);
    // One table, named by the file name without its extension. A file that cannot be read or
    // parsed is logged and leaves no table of that name.
    eng::Error load_file(std::string_view path);
    // A table from text; `source` names it in log lines.
    eng::Error load_text(const std::string& name, std::string_view text, std::string_view source);

    // The loaded table itself (what a caller changes, every later caller sees), or a new empty
    // dictionary for a name that was not loaded.
    eng::Dictionary get_db(const std::string& db_name) const;
    bool has_db(const std::string& db_name) const { return _tables.has(eng::Value(db_name)); }
    std::vector<std::string> get_db_names() const;
    // Column names of a table, key column first; empty for an unknown table.
    const std::vector<std::string>& get_columns(const std::string& db_name) const;

    // The row of `key`. A missing row is a content error: it is logged (once per table and key)
    // and answered with a copy of the table's "missingno" row, or, in a table without one, with a
    // row of every column set to 0, 0.0 or "" after the type of that column's first cell.
    eng::Dictionary get_row(const std::string& db_name, const std::string& key);
    // get_row on the live singleton; an empty row, logged, when there is none.
    static eng::Dictionary row(const std::string& db_name, const std::string& key);

private:
    eng::Dictionary _blank_row(const std::string& db_name) const;

    eng::Dictionary _tables;
    std::map<std::string, std::vector<std::string>> _columns;
    std::set<std::pair<std::string, std::string>> _reported_missing;
};

} // namespace qv
