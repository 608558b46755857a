#pragma once

// A fresh, empty folder for one test, removed with everything in it when the helper goes. Hold
// it as a fixture member and check `ok()` in SetUp: every test starts from an empty folder and
// leaves nothing behind for the next run to trip over.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace eng {

class TempDir {
public:
    // `prefix` names the folder ("qv_config_test_XXXXXX"), so a leftover says whose it is.
    explicit TempDir(std::string_view prefix = "qv_test") {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / (std::string(prefix) + "_XXXXXX")).string();
        if (mkdtemp(pattern.data())) _path = pattern;
        else ADD_FAILURE() << "cannot make a temporary folder from " << pattern << ": " << std::strerror(errno);
    }
    ~TempDir() {
        if (_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool ok() const { return !_path.empty(); }
    const std::filesystem::path& path() const { return _path; }
    std::string str() const { return _path.string(); }
    // `rel` inside the folder, as an OS path string.
    std::string file(std::string_view rel) const { return (_path / rel).string(); }

private:
    std::filesystem::path _path;
};

} // namespace eng
