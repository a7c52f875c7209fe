#pragma once
// StreamDecoder: the audio track of an opened stream from FFmpeg packets to stereo float frames, with
// the caps a hostile stream meets: a known sample rate up to the decoder's limit, a bounded number of
// samples per decoded buffer, packets above the size cap skipped, damaged packets skipped quietly.
// Every frame comes at the rate the stream opened with: a stream that changes its format on the air
// (a new link of a chained Ogg stream, another ADTS header) is brought back to it (RateFollower), so
// the output plays on without closing its device.
// Made and used by the stream thread only.

#include "audio/dsp/stereo_frame.h"
#include "audio/native/rate_follower.h"
#include "audio/stream/stream_error.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;

namespace tolvex::audio {

// Receives each decoded buffer: its sample rate (always the decoder's sample_rate()) and its frames.
// Returning false stops the decoding of the current packet (the stream is stopped, or a seek wants the
// rest dropped).
using FrameSink = std::function<bool(std::uint32_t rate, std::span<const tolvex::audio::StereoFrame> frames)>;

class StreamDecoder {
public:
    ~StreamDecoder();
    StreamDecoder(const StreamDecoder&) = delete;
    StreamDecoder& operator=(const StreamDecoder&) = delete;

    // The first audio track of `format`, every other track discarded. Errors, not audio but for memory:
    // "no audio track in the stream", "unsupported sample rate N", FFmpeg's text.
    [[nodiscard]] static std::expected<std::unique_ptr<StreamDecoder>, StreamError> open(AVFormatContext* format);

    int stream_index() const { return m_stream_index; }
    std::uint32_t sample_rate() const { return m_sample_rate; }

    // Decodes one packet of any track (others are ignored) into `sink`. An error only for a decoder
    // that cannot go on.
    [[nodiscard]] std::expected<void, StreamError> decode(const AVPacket& packet, const FrameSink& sink);
    // At the end of the stream: what the decoder still holds.
    [[nodiscard]] std::expected<void, StreamError> drain(const FrameSink& sink);
    // After a seek: drops what the decoder holds, so the new position starts clean.
    void flush();

private:
    StreamDecoder() = default;
    std::expected<void, StreamError> receive(const FrameSink& sink);

    AVCodecContext* m_codec = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream_index = -1;
    std::uint32_t m_sample_rate = 0;
    std::optional<RateFollower> m_rate;  // made at the open, for the stream's rate
    std::vector<tolvex::audio::StereoFrame> m_frames;
    std::vector<tolvex::audio::StereoFrame> m_converted;  // a buffer at another rate, before it is brought to ours
};

}  // namespace tolvex::audio
