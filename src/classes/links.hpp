#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The front end's addresses, kept as content in one table (assets/links.json): the link
// buttons' keys, the prequel's store pages by platform, the web site, and the prequel's id in
// the desktop store. An empty value (or a missing or unreadable table) opens nothing.
class Links {
public:
    static constexpr const char* TABLE_PATH = "assets/links.json";

    // The address under `key`: an http or https address, or "" when there is none.
    static std::string url(std::string_view key, std::string_view table = TABLE_PATH);
    // The whole number under `key` (a store's id for a page), 0 when there is none.
    static uint64_t store_id(std::string_view key, std::string_view table = TABLE_PATH);
    // Opens the address with the system's opener; false (with a debug line) for none or a refusal.
    static bool open(std::string_view key, std::string_view table = TABLE_PATH);
};

} // namespace qv
