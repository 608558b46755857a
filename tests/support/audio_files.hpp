#pragma once

// Small sound files built in memory, for tests that need a stream of a known length.

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// A 16-bit PCM WAV of `seconds` of a quiet tone.
std::vector<uint8_t> make_wav(double seconds, int rate = 8000, int channels = 1);

// An Ogg stream's pages, enough for reading a length but not for decoding: the identification
// packet of `codec` ("vorbis" or "opus", with `pre_skip` for opus), then `data_pages` pages whose
// granule positions climb evenly to `end_granule`.
std::vector<uint8_t> make_ogg(const std::string& codec, uint32_t rate, uint64_t end_granule, int data_pages = 3,
                              uint16_t pre_skip = 0);

// Writes bytes to an OS path, making its folders.
void write_bytes(const std::string& os_path, const std::vector<uint8_t>& bytes);
void write_text(const std::string& os_path, const std::string& text);

} // namespace eng
