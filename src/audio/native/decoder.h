#pragma once
// Decoder: one local audio file from FFmpeg packets to stereo float frames at one rate: the file's
// first audio stream, its format (duration, bit rate, channels, rate), decoding with the decoder
// drained at the end of the file, and accurate seeks (to a point a little before the target, then
// decode and drop up to the target frame, so that the first frame after a seek is exactly the asked one).
// Files as they are found: a stream that changes its rate or channels in the middle is brought to the
// rate it opened with (RateFollower); a chained Ogg file is read link by link, each link a file of its
// own, so seeks land anywhere in it; and the length is a guess until the decode or a count of the file
// shows it (FileLength), with the counting done in slices while the caller has nothing else to do.
// Made and used by one thread (the decode thread, or a benchmark); outside input: sizes are capped.

#include "audio/dsp/stereo_frame.h"
#include "audio/native/audio_error.h"
#include "audio/native/decoder_limits.h"
#include "audio/native/engine_types.h"
#include "audio/native/file_length.h"
#include "audio/native/ogg_links.h"
#include "audio/native/rate_follower.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct AVFrame;

namespace tolvex::audio {

class LengthScan;
struct DecoderLink;

class Decoder {
public:
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Opens `path` (a plain local file), chooses its first audio stream and makes its decoder.
    // Errors: MediaInput's, no sound "no audio track", unsupported "unknown sample rate" and
    // "unsupported sample rate N", FFmpeg's message with its kind.
    [[nodiscard]] static std::expected<std::unique_ptr<Decoder>, AudioError> open(
        const std::string& path, const std::atomic<bool>* stop = nullptr);

    // The format as opened: every frame comes at its rate. Its duration is the first guess; length()
    // follows what the decoding shows.
    const StreamFormat& format() const { return m_format; }
    const FileLength& length() const { return m_length; }
    // The bit rate of the file's bytes but for its embedded pictures, over the length as it stands.
    std::uint32_t kbps() const;

    enum class Status {
        Frames,      // frames() holds at least one frame
        EndOfFile,   // everything is decoded (the decoder was drained)
        ReadFailed,  // the file could not be read on; `error` says why (what is decoded plays)
        Failed,      // the decoder failed; `error` says why
    };
    struct Step {
        Status status = Status::Frames;
        AudioError error;  // ReadFailed and Failed
    };

    // Decodes packets until at least one frame is ready, or the stream ends or fails.
    [[nodiscard]] Step decode_next();

    // The frames of the last decode_next() and the position (in frames from the start of the
    // file, at the format's rate) of the first of them.
    std::span<const StereoFrame> frames() const { return m_frames; }
    std::uint64_t first_position() const { return m_first_position; }
    // The position of the next frame decode_next() will give.
    std::uint64_t next_position() const { return m_next_position; }

    // Seeks so that the next frames start at `position_ms` (as a frame: ms x rate / 1000). On failure
    // nothing changed: FFmpeg's message, "no link holds that position", or for a point inside the rest
    // of a chain past the link walk's cap (which FFmpeg cannot seek in) "that position lies among links
    // past the ones that can be sought".
    [[nodiscard]] std::expected<void, AudioError> seek(std::uint64_t position_ms);

    // Work on the length that waits for idle time: counting an MP3's frames, timing a chain's links.
    bool has_idle_work() const;
    // One bounded slice of it (a few ms).
    void do_idle_work();

private:
    Decoder() = default;

    std::expected<void, AudioError> open_links();
    std::expected<std::unique_ptr<DecoderLink>, AudioError> open_link(std::size_t index) const;
    std::expected<std::unique_ptr<DecoderLink>, AudioError> open_link_input(std::size_t index) const;
    std::optional<std::uint64_t> link_frames(std::size_t index);
    std::optional<std::uint64_t> link_start(std::size_t index);
    void enter(std::unique_ptr<DecoderLink> link, std::size_t index, std::uint64_t start);
    std::expected<void, AudioError> sought_to(std::uint64_t from, std::uint64_t target);
    bool next_link();
    bool take_decoded_frames(Step& step);
    bool append_frame(const AVFrame& frame);
    std::int64_t frame_start(const AVFrame& frame) const;
    void start_draining();
    void note_packet_bytes(std::int64_t position, int size);
    void note_decoded_to(std::uint64_t position);
    void note_end();
    std::uint64_t estimate_length_ms() const;
    std::uint64_t frames_to_ms(std::uint64_t frames) const;

    std::string m_path;
    const std::atomic<bool>* m_stop = nullptr;
    std::unique_ptr<DecoderLink> m_link;                      // the open link (the whole file when it is not chained)
    std::vector<OggLink> m_links;                             // a chained file's links; empty otherwise
    std::vector<std::optional<std::uint64_t>> m_link_frames;  // each link's length in frames, once known
    std::size_t m_link_index = 0;
    std::uint64_t m_link_start = 0;  // frames before the open link
    bool m_draining = false;
    bool m_drained = false;
    std::optional<AudioError> m_read_error;  // why reading stopped early; reported once the decoder is drained

    StreamFormat m_format;
    std::optional<RateFollower> m_rate;  // made at the open, for the format's rate
    std::vector<StereoFrame> m_frames;
    std::vector<StereoFrame> m_converted;  // a buffer at another rate, before it is brought to ours
    std::uint64_t m_first_position = 0;
    std::uint64_t m_next_position = 0;
    // Frames before this position are decoded and dropped: the start of the stream (or of a link) at
    // first (priming that a container marks with negative times), the target after a seek; none once passed.
    std::optional<std::int64_t> m_drop_until = 0;
    bool m_anchor_pending = true;  // the next frame is placed by its timestamp

    FileLength m_length;
    std::unique_ptr<LengthScan> m_scan;  // while an MP3's frames are being counted
    bool m_positions_trusted = true;     // false once a seek went by a guessed bit rate: its end says nothing
    bool m_decoded_since_seek = false;
    bool m_links_timed = false;  // every link timed, or one that cannot be
    bool m_data_started = false;
    std::uint64_t m_data_start = 0;  // where the first packet starts in the file
    std::uint64_t m_data_read = 0;   // where the latest packet ends in the file
};

}  // namespace tolvex::audio
