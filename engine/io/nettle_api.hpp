#pragma once

// Nettle's digests and base64, for the engine's files only. The library is opened the first time
// one of them is needed: a start hashes and encodes nothing, so it does not load Nettle.

#include <nettle/base64.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>

namespace eng {

struct NettleApi {
    decltype(&nettle_base64_encode_raw) encode_base64_raw = nullptr;
    decltype(&nettle_base64_decode_init) decode_base64_init = nullptr;
    decltype(&nettle_base64_decode_update) decode_base64_update = nullptr;
    decltype(&nettle_base64_decode_final) decode_base64_final = nullptr;
    decltype(&nettle_md5_init) md5_begin = nullptr;
    decltype(&nettle_md5_update) md5_add = nullptr;
    decltype(&nettle_md5_digest) md5_end = nullptr;
    decltype(&nettle_sha256_init) sha256_begin = nullptr;
    decltype(&nettle_sha256_update) sha256_add = nullptr;
    decltype(&nettle_sha256_digest) sha256_end = nullptr;
};

// Null when Nettle cannot be opened or lacks one of them (logged once).
const NettleApi* nettle_api();

} // namespace eng
