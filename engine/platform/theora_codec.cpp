/*
 * Fills a table of libogg and libtheoradec function pointers at run time, once per process through
 * system(), and records in `ok` whether the whole set was found, which VideoClip checks before it
 * uses any of them.
 */
#include "engine/platform/theora_codec.hpp"

#include "engine/platform/shared_library.hpp"

namespace eng {

#define QV_RESOLVE(lib, fn) lib.resolve(fn, #fn)

bool TheoraCodec::load(SharedLibrary& ogg, SharedLibrary& theoradec) {
    // The chain stops at the first function that does not resolve, so on a fresh codec the
    // pointers after it stay null.
    ok = QV_RESOLVE(ogg, ogg_sync_init) && QV_RESOLVE(ogg, ogg_sync_clear) && QV_RESOLVE(ogg, ogg_sync_buffer) &&
         QV_RESOLVE(ogg, ogg_sync_wrote) && QV_RESOLVE(ogg, ogg_sync_pageout) && QV_RESOLVE(ogg, ogg_page_bos) &&
         QV_RESOLVE(ogg, ogg_page_serialno) && QV_RESOLVE(ogg, ogg_stream_init) && QV_RESOLVE(ogg, ogg_stream_clear) &&
         QV_RESOLVE(ogg, ogg_stream_pagein) && QV_RESOLVE(ogg, ogg_stream_packetout) &&
         QV_RESOLVE(ogg, ogg_stream_packetpeek) && QV_RESOLVE(theoradec, th_info_init) &&
         QV_RESOLVE(theoradec, th_info_clear) && QV_RESOLVE(theoradec, th_comment_init) &&
         QV_RESOLVE(theoradec, th_comment_clear) && QV_RESOLVE(theoradec, th_decode_headerin) &&
         QV_RESOLVE(theoradec, th_setup_free) && QV_RESOLVE(theoradec, th_decode_alloc) &&
         QV_RESOLVE(theoradec, th_decode_free) && QV_RESOLVE(theoradec, th_decode_packetin) &&
         QV_RESOLVE(theoradec, th_decode_ycbcr_out);
    return ok;
}

#undef QV_RESOLVE

const TheoraCodec& TheoraCodec::system() {
    static const TheoraCodec codec = [] {
        // The pointers copied out of the lambda lead into these libraries, so the handles are
        // static instead of ending with the lambda.
        static SharedLibrary ogg(OGG_LIBRARY, "video clips");
        static SharedLibrary theoradec(THEORA_LIBRARY, "video clips");
        TheoraCodec c;
        c.load(ogg, theoradec);
        return c;
    }();
    return codec;
}

} // namespace eng
