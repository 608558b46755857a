/*
 * Turns bytes into Base64 text and back through the function table that nettle_api() hands out.
 * Without that table, encoding gives an empty string and decoding gives false.
 */
#include "engine/io/base64.hpp"

#include <utility>

#include "engine/core/log.hpp"
#include "engine/io/nettle_api.hpp"

namespace eng {

std::string base64_encode(std::span<const uint8_t> data) {
    // Past this early return, an empty result can only mean that the library is not available.
    if (data.empty()) return {};
    const NettleApi* nettle = nettle_api();
    if (!nettle) return {}; // said once why
    std::string out(BASE64_ENCODE_RAW_LENGTH(data.size()), '\0');
    nettle->encode_base64_raw(out.data(), data.size(), data.data());
    return out;
}

std::string base64_encode(std::string_view text) {
    return base64_encode(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool base64_decode(std::string_view text, std::vector<uint8_t>& out) {
    const NettleApi* nettle = nettle_api();
    if (!nettle) return false; // said once why
    // Sized for the longest result this much text can give; `length` then reports the bytes really
    // written, and the resize below drops the rest.
    std::vector<uint8_t> decoded(BASE64_DECODE_LENGTH(text.size()));
    base64_decode_ctx ctx;
    nettle->decode_base64_init(&ctx);
    size_t length = decoded.size();
    if (!nettle->decode_base64_update(&ctx, &length, decoded.data(), text.size(), text.data()) ||
        !nettle->decode_base64_final(&ctx)) {
        log_debug(cat("base64_decode: refused ", text.size(), " characters of input"));
        return false;
    }
    decoded.resize(length);
    out = std::move(decoded);
    return true;
}

} // namespace eng
