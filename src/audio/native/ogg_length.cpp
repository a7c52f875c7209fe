#include "audio/native/ogg_length.h"

#include <limits>
#include <optional>

extern "C" {
#include <libavutil/avutil.h>
}

namespace tolvex::audio {

namespace {

// The most samples one packet can add to a stream's granule position, by the codec's own format:
// - Vorbis: a packet completes the stretch from the middle of the block before it to the middle of its
//   own, a quarter of each, and a block is at most 8192 samples long, so 4096;
// - Opus: a packet lasts at most 120 ms, and Ogg Opus counts at 48 kHz, so 5760;
// - FLAC: one frame a packet, and a frame header's block size field reaches 65536;
// - Speex: at most 64 frames a packet (FFmpeg's decoder refuses a header with more) of at most 640
//   samples (20 ms at 32 kHz, the ultra-wideband mode), so 40960.
// None for the others: Ogg also carries video, whose granules are no sample counts.
std::optional<std::uint64_t> most_samples_per_packet(AVCodecID codec) {
    switch (codec) {
        case AV_CODEC_ID_VORBIS:
            return 4096;
        case AV_CODEC_ID_OPUS:
            return 5760;
        case AV_CODEC_ID_FLAC:
            return 65536;
        case AV_CODEC_ID_SPEEX:
            return 64 * 640;
        default:
            return std::nullopt;
    }
}

}  // namespace

bool ogg_length_fits(AVCodecID codec, int sample_rate, std::int64_t duration, AVRational time_base,
                     std::uint64_t bytes) {
    const auto most = most_samples_per_packet(codec);
    if (!most || duration == AV_NOPTS_VALUE || duration <= 0 || sample_rate <= 0 || time_base.num <= 0 ||
        time_base.den <= 0)
        return true;
    // The samples, rounded down, in 128 bits: each factor is below 2^63 or 2^31, so the product cannot
    // overflow. A count beyond 64 bits is held by no file's bytes either.
    const __int128 samples = static_cast<__int128>(duration) * time_base.num * sample_rate / time_base.den;
    if (samples > std::numeric_limits<std::int64_t>::max())
        return false;
    const auto count = static_cast<std::uint64_t>(samples);
    const std::uint64_t packets = count / *most + (count % *most != 0 ? 1 : 0);
    return packets <= bytes;
}

}  // namespace tolvex::audio
