#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/io/config_file.hpp"
#include "src/autoload/config.hpp"
#include "src/autoload/game_actions.hpp"
#include "tests/fuzz/fuzz_target.hpp"

namespace {

// One store for every input, with the game's actions so the keyboard rows exist.
const qv::Config& store() {
    static const qv::Config* config = [] {
        qv::install_game_actions();
#ifdef QV_FUZZ_MAIN
        eng::set_log_echo_level(eng::LogLevel::Error); // every repaired value warns
#endif
        return new qv::Config();
    }();
    return *config;
}

bool all_fit(const qv::Config& config, const eng::ConfigFile& file) {
    std::vector<qv::Config::Entry> entries = config.default_entries();
    for (const auto& more : {config.quiet_default_entries(), qv::Config::checked_only_entries()})
        entries.insert(entries.end(), more.begin(), more.end());
    for (const qv::Config::Entry& e : entries)
        if (file.has_section_key(e.section, e.key) && !qv::Config::accepts(e, file.get_value(e.section, e.key)))
            return false;
    return true;
}

} // namespace

// A settings file from disk, read as the store reads it: whatever it holds, once repaired every
// known setting fits its entry, and the repaired file reads back whole, the same, with nothing
// left to repair.
QV_FUZZ_TARGET(settings) {
    const qv::Config& config = store();
    eng::ConfigFile file;
    std::vector<std::string> dropped;
    if (file.parse(std::string_view(reinterpret_cast<const char*>(data), size), &dropped) != eng::Error::OK) return 0;
    config.repair(file);
    QV_FUZZ_CHECK(all_fit(config, file));

    const std::string text = file.to_text();
    eng::ConfigFile again;
    QV_FUZZ_CHECK(again.parse(text, &dropped) == eng::Error::OK);
    QV_FUZZ_CHECK(dropped.empty());
    QV_FUZZ_CHECK(config.repair(again) == 0);
    QV_FUZZ_CHECK(again.to_text() == text);
    return 0;
}
