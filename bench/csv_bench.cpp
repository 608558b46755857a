/*
 * Times CSV parsing alone, then parsing plus the building of a keyed table of typed cells. Both
 * benchmarks share one generated text and first check, outside the timed loop, that it parses to
 * the expected shape. The loops can therefore ignore the parser's result.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/value.hpp"
#include "engine/io/csv.hpp"

namespace {

constexpr int ROWS = 1000;
constexpr int COLUMNS = 12;

// A table shaped like our databases: a key column, texts, whole numbers, reals, and a few quoted
// cells with commas, doubled quotes and line breaks.
const std::string& table_text() {
    // Built on the first call only; later calls return the same string.
    static const std::string text = [] {
        std::string t = "id,name,hp,attack,defense,speed,drops,weight,element,boss,scale,notes\n";
        for (int i = 0; i < ROWS; ++i) {
            const std::string n = std::to_string(i);
            // Row 50 reads: enemy_50, Enemy 50, 60, 9, 1.5, 90.25, "coin,gem", 0, fire, yes, 1e-1
            // and the quoted note. A new column here also needs a header name and a higher
            // COLUMNS.
            t += "enemy_" + n + ",Enemy " + n + "," + std::to_string(10 + i % 90) + "," + std::to_string(i * 3 % 47) +
                 "," + std::to_string(i % 7) + ".5," + std::to_string(40 + i % 60) + ".25," +
                 "\"coin,gem\"," + std::to_string(i % 5) + "," + (i % 3 ? "fire" : "ice") + "," +
                 (i % 50 ? "" : "yes") + ",1e-1," +
                 (i % 10 ? "plain" : "\"a \"\"quoted\"\"\nnote\"") + "\n";
        }
        return t;
    }();
    return text;
}

// A benchmark of a parse that fails measures nothing.
bool table_parses(benchmark::State& state) {
    std::vector<std::vector<std::string>> rows;
    // The extra row is the header. The text ends in a line break, which must not yield another
    // row. Width is checked on the last row alone.
    if (eng::parse_csv(table_text(), rows) != eng::Error::OK || rows.size() != ROWS + 1 ||
        rows.back().size() != COLUMNS) {
        state.SkipWithError("the generated table does not parse as expected");
        return false;
    }
    return true;
}

void BM_CsvParse(benchmark::State& state) {
    if (!table_parses(state)) return;
    const std::string& text = table_text();
    std::vector<std::vector<std::string>> rows;
    for (auto _ : state) {
        eng::parse_csv(text, rows);
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * ROWS);
}
BENCHMARK(BM_CsvParse);

// Parse, then one Dictionary a row under its key, each cell typed, as the table loader does.
void BM_CsvLoadTable(benchmark::State& state) {
    if (!table_parses(state)) return;
    const std::string& text = table_text();
    for (auto _ : state) {
        // Declared inside the loop, unlike in BM_CsvParse, so allocating and freeing the rows is
        // part of each load.
        std::vector<std::vector<std::string>> rows;
        eng::parse_csv(text, rows);
        const std::vector<std::string>& header = rows.front();
        // Header names become values once, sparing a conversion for each cell in the inner loop.
        std::vector<eng::Value> column_keys(header.begin(), header.end());
        eng::Dictionary table;
        for (size_t r = 1; r < rows.size(); ++r) {
            const std::vector<std::string>& row = rows[r];
            if (row.empty() || row[0].empty()) continue;
            eng::Dictionary record;
            // Column 0 is the row's key and stays out of the record. The double bound copes with
            // rows shorter or longer than the header.
            for (size_t c = 1; c < row.size() && c < column_keys.size(); ++c) {
                record[column_keys[c]] = eng::typed_cell(row[c]);
            }
            // A repeated key would replace the earlier record; the generated ids are unique.
            table[row[0]] = record;
        }
        benchmark::DoNotOptimize(table.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    // Items here are cells, key column included, whereas BM_CsvParse counts rows, so the two item
    // rates differ in unit.
    state.SetItemsProcessed(int64_t(state.iterations()) * ROWS * COLUMNS);
}
BENCHMARK(BM_CsvLoadTable);

} // namespace
