/*
 * Looks up Nettle's base64, MD5 and SHA-256 functions in the shared library on the first call and
 * hands out one table of pointers from then on.
 */
#include "engine/io/nettle_api.hpp"

#include "engine/platform/shared_library.hpp"

namespace eng {

namespace {
constexpr const char* NETTLE_LIBRARY = "libnettle.so.8";
} // namespace

const NettleApi* nettle_api() {
    // The initializer of a local static runs once, even when several threads call first together.
    // A failure is kept as well: later calls return the same null without another try.
    static const NettleApi* api = []() -> const NettleApi* {
        static SharedLibrary lib(NETTLE_LIBRARY, "digests and base64");
        static NettleApi a;
        // The chain stops at the first name that does not resolve, leaving the table half filled,
        // so null is returned instead of it.
        const bool found = lib.resolve(a.encode_base64_raw, "nettle_base64_encode_raw") &&
                           lib.resolve(a.decode_base64_init, "nettle_base64_decode_init") &&
                           lib.resolve(a.decode_base64_update, "nettle_base64_decode_update") &&
                           lib.resolve(a.decode_base64_final, "nettle_base64_decode_final") &&
                           lib.resolve(a.md5_begin, "nettle_md5_init") && lib.resolve(a.md5_add, "nettle_md5_update") &&
                           lib.resolve(a.md5_end, "nettle_md5_digest") &&
                           lib.resolve(a.sha256_begin, "nettle_sha256_init") &&
                           lib.resolve(a.sha256_add, "nettle_sha256_update") &&
                           lib.resolve(a.sha256_end, "nettle_sha256_digest");
        return found ? &a : nullptr;
    }();
    return api;
}

} // namespace eng
