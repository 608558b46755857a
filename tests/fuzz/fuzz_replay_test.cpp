/*
 * Runs the stored seed files through the fuzz targets as ordinary parameterised tests. The build
 * supplies a comma-separated list of target names, each of which becomes one test; the test looks
 * up the registered function and calls it on every regular file in the corpus directory of the
 * same name. A missing target, an unreadable directory or an empty one fails the test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_target.hpp"

namespace {

std::vector<std::string> target_names() {
    std::vector<std::string> names;
    std::string all = QV_FUZZ_TARGET_NAMES;
    size_t start = 0;
    while (start <= all.size()) {
        // Without a further comma, find gives npos and min cuts it to the end. For "csv,json" the
        // pieces are 0 to 3 and 4 to 8, then start is 9 and the loop ends. Empty pieces are
        // skipped.
        size_t comma = std::min(all.find(',', start), all.size());
        if (comma > start) names.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

std::vector<uint8_t> read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class FuzzReplay : public ::testing::TestWithParam<std::string> {};

// Every seed must run through its target without tripping a check or a sanitizer.
TEST_P(FuzzReplay, SeedCorpus) {
    const std::string name = GetParam();
    qv_fuzz::TargetFn target = qv_fuzz::find_target(name.c_str());
    ASSERT_NE(target, nullptr) << "no QV_FUZZ_TARGET(" << name << ") linked in";

    const std::filesystem::path dir = std::filesystem::path(QV_FUZZ_CORPUS_DIR) / name;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    ASSERT_FALSE(ec) << dir << ": " << ec.message();
    ASSERT_FALSE(files.empty()) << "no seeds in " << dir;
    // Directory order is unspecified; sorting makes each run replay the seeds in the same order.
    std::sort(files.begin(), files.end());

    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> data = read_all(file);
        // libFuzzer never hands over a null pointer, even for an empty input.
        static const uint8_t none = 0;
        // Set before the call because a failed check aborts the process, and fail prints this
        // label on the way out.
        qv_fuzz::set_current_input(file.c_str());
        EXPECT_EQ(target(data.empty() ? &none : data.data(), data.size()), 0);
    }
    qv_fuzz::set_current_input(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(target_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

} // namespace
