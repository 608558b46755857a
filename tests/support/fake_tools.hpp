#pragma once

// A folder that stands in for PATH, holding fake helper programs (the URL opener, dialog
// tools). Each fake writes its arguments, NUL-separated, to "<name>.argv" beside itself, then
// prints `output` and exits with `status`.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/shell.hpp"
#include "tests/support/temp_dir.hpp"

namespace eng::test {

class FakeTools {
public:
    using Strings = std::vector<std::string>;

    FakeTools() { Shell::get().set_search_path(_dir.str()); }
    ~FakeTools() {
        Shell::get().reap_helpers(true);
        Shell::get().set_search_path(std::nullopt);
    }
    FakeTools(const FakeTools&) = delete;
    FakeTools& operator=(const FakeTools&) = delete;

    void add(const std::string& name, const std::string& output = "", int status = 0) {
        std::string path = _dir.file(name);
        std::ofstream script(path);
        script << "#!/bin/sh\n"
               << "out=\"$(dirname \"$0\")/" << name << ".argv\"\n"
               << ": > \"$out\"\n"
               << "for a in \"$@\"; do printf '%s\\0' \"$a\" >> \"$out\"; done\n";
        if (!output.empty()) script << "printf '%s' '" << output << "'\n";
        script << "exit " << status << "\n";
        script.close();
        ::chmod(path.c_str(), 0755);
    }

    // The arguments the fake was last started with; empty when it never ran.
    Strings argv_of(const std::string& name) const {
        std::ifstream in(_dir.file(name + ".argv"), std::ios::binary);
        if (!in) return {};
        std::stringstream s;
        s << in.rdbuf();
        std::string all = s.str();
        Strings args;
        size_t start = 0;
        while (start < all.size()) {
            size_t end = all.find('\0', start);
            args.push_back(all.substr(start, end - start));
            start = end + 1;
        }
        return args;
    }
    bool ran(const std::string& name) const { return std::filesystem::exists(_dir.file(name + ".argv")); }
    const TempDir& dir() const { return _dir; }

private:
    TempDir _dir{"qv_fake_tools"};
};

} // namespace eng::test
