#pragma once
// The longest sound an Ogg stream of so many bytes can hold. Every packet that ends on a page takes a
// lacing value of its own, one byte of that page's header, so N bytes end at most N packets, and a
// packet of each audio codec holds at most so many samples. A length read from the granule positions
// beyond that is a lie (a last page whose granule is INT64_MAX reads as millions of years), and the
// stream is better taken as having none. The decoder holds FFmpeg's lengths to it, the library's import
// TagLib's: FFmpeg's types and constants only, no call into it, so an import loads none of FFmpeg.
// Pure; any thread.

#include <cstdint>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/rational.h>
}

namespace tolvex::audio {

// False when `duration` (in `time_base`) of a stream of `codec` at `sample_rate` needs more packets than
// `bytes` of Ogg pages can end. True for a codec whose packets have no such bound, and for no duration
// at all (AV_NOPTS_VALUE, or not above 0).
[[nodiscard]] bool ogg_length_fits(AVCodecID codec, int sample_rate, std::int64_t duration, AVRational time_base,
                                   std::uint64_t bytes);

}  // namespace tolvex::audio
