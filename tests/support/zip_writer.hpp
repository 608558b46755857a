#pragma once

// Builds small zip archives in memory for tests that mount packs. Entries are stored
// uncompressed, in the order given, with names written exactly as given (so a test can smuggle
// in "../evil" or "a/../b"). A name ending in '/' is a folder entry; its content is ignored.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace eng {

std::vector<uint8_t> make_zip(const std::vector<std::pair<std::string, std::string>>& entries);

// The zip (and PNG, gzip) CRC-32.
uint32_t crc32(const uint8_t* data, size_t size);

} // namespace eng
