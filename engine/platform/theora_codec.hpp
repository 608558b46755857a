#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>

namespace eng {

class SharedLibrary;

// The functions a clip is demuxed (libogg) and decoded (libtheoradec) with. The libraries are
// opened the first time a clip is, so a start does not load them; each member is named after the
// library function it holds.
//
//     const TheoraCodec& codec = TheoraCodec::system();
//     if (!codec.ok) ... // logged by the library that is missing; no clip plays
struct TheoraCodec {
    static constexpr const char* OGG_LIBRARY = "libogg.so.0";
    static constexpr const char* THEORA_LIBRARY = "libtheoradec.so.1";

    // The system's libraries, opened and resolved on the first call.
    static const TheoraCodec& system();
    // Resolves every function from `ogg` and `theoradec`; false (and `ok` false) when a library or
    // a function is missing.
    bool load(SharedLibrary& ogg, SharedLibrary& theoradec);

    bool ok = false;
    decltype(&::ogg_sync_init) ogg_sync_init = nullptr;
    decltype(&::ogg_sync_clear) ogg_sync_clear = nullptr;
    decltype(&::ogg_sync_buffer) ogg_sync_buffer = nullptr;
    decltype(&::ogg_sync_wrote) ogg_sync_wrote = nullptr;
    decltype(&::ogg_sync_pageout) ogg_sync_pageout = nullptr;
    decltype(&::ogg_page_bos) ogg_page_bos = nullptr;
    decltype(&::ogg_page_serialno) ogg_page_serialno = nullptr;
    decltype(&::ogg_stream_init) ogg_stream_init = nullptr;
    decltype(&::ogg_stream_clear) ogg_stream_clear = nullptr;
    decltype(&::ogg_stream_pagein) ogg_stream_pagein = nullptr;
    decltype(&::ogg_stream_packetout) ogg_stream_packetout = nullptr;
    decltype(&::ogg_stream_packetpeek) ogg_stream_packetpeek = nullptr;
    decltype(&::th_info_init) th_info_init = nullptr;
    decltype(&::th_info_clear) th_info_clear = nullptr;
    decltype(&::th_comment_init) th_comment_init = nullptr;
    decltype(&::th_comment_clear) th_comment_clear = nullptr;
    decltype(&::th_decode_headerin) th_decode_headerin = nullptr;
    decltype(&::th_setup_free) th_setup_free = nullptr;
    decltype(&::th_decode_alloc) th_decode_alloc = nullptr;
    decltype(&::th_decode_free) th_decode_free = nullptr;
    decltype(&::th_decode_packetin) th_decode_packetin = nullptr;
    decltype(&::th_decode_ycbcr_out) th_decode_ycbcr_out = nullptr;
};

} // namespace eng
