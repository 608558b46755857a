#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Standard alphabet with '=' padding (RFC 4648, section 4).
std::string base64_encode(std::span<const uint8_t> data);
std::string base64_encode(std::string_view text);

// Strict apart from white space, which is skipped so that wrapped text decodes: a character
// outside the alphabet, missing or misplaced padding, data after the padding and padding bits
// that are not zero are refused with false, leaving `out` untouched.
bool base64_decode(std::string_view text, std::vector<uint8_t>& out);

} // namespace eng
