#pragma once
// Decoder: one local audio file from FFmpeg packets to stereo float frames: the file's first audio
// stream, its format (duration, bit rate, channels, rate), decoding with the decoder drained at the
// end of the file, and accurate seeks (to a point a little before the target, then decode and drop
// up to the target frame, so that the first frame after a seek is exactly the asked one).
// Made and used by one thread (the decode thread, or a benchmark); outside input: sizes are capped.

#include "audio/dsp/stereo_frame.h"
#include "audio/native/engine_types.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace tolvex::audio {

class MediaInput;

// Caps on what a hostile file can make the decoder take on.
inline constexpr std::uint32_t DECODER_MAX_SAMPLE_RATE = 768000;   // Hz
inline constexpr int DECODER_MAX_FRAME_SAMPLES = 1 << 20;          // samples per decoded buffer
inline constexpr int DECODER_MAX_PACKET_BYTES = 16 * 1024 * 1024;  // one compressed packet

class Decoder {
public:
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Opens `path` (a plain local file), chooses its first audio stream and makes its decoder.
    // Errors, as texts: the system's message, FFmpeg's message, "no audio track",
    // "unknown sample rate", "unsupported sample rate N".
    [[nodiscard]] static std::expected<std::unique_ptr<Decoder>, std::string> open(
        const std::string& path, const std::atomic<bool>* stop = nullptr);

    const StreamFormat& format() const { return m_format; }

    enum class Status {
        Frames,      // frames() holds at least one frame
        EndOfFile,   // everything is decoded (the decoder was drained)
        ReadFailed,  // the file could not be read on; `message` says why (what is decoded plays)
        Failed,      // the decoder failed; `message` is the error text
    };
    struct Step {
        Status status = Status::Frames;
        std::string message;
    };

    // Decodes packets until at least one frame is ready, or the stream ends or fails.
    [[nodiscard]] Step decode_next();

    // The frames of the last decode_next() and the position (in frames from the start of the
    // stream) of the first of them.
    std::span<const StereoFrame> frames() const { return m_frames; }
    std::uint64_t first_position() const { return m_first_position; }
    // The position of the next frame decode_next() will give.
    std::uint64_t next_position() const { return m_next_position; }

    // Seeks so that the next frames start at `position_ms` (as a frame: ms x rate / 1000). On failure
    // nothing changed and the text is FFmpeg's message.
    [[nodiscard]] std::expected<void, std::string> seek(std::uint64_t position_ms);

private:
    Decoder() = default;

    bool take_decoded_frames(Step& step);
    bool append_frame(const AVFrame& frame);
    std::int64_t frame_start(const AVFrame& frame) const;
    void start_draining();

    std::unique_ptr<MediaInput> m_input;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream_index = -1;
    std::int64_t m_start_pts = 0;
    int m_time_base_num = 0;
    int m_time_base_den = 1;
    std::int64_t m_warm_up_frames = 0;
    bool m_draining = false;
    bool m_drained = false;
    std::string m_read_error;  // why reading stopped early; reported once the decoder is drained

    StreamFormat m_format;
    std::vector<StereoFrame> m_frames;
    std::uint64_t m_first_position = 0;
    std::uint64_t m_next_position = 0;
    // Frames before this position are decoded and dropped: the start of the stream at first (priming
    // that a container marks with negative times), the target after a seek; none once passed.
    std::optional<std::int64_t> m_drop_until = 0;
};

}  // namespace tolvex::audio
