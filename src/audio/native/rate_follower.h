#pragma once
// RateFollower: brings decoded stereo frames to one output rate, whatever rate each buffer comes at. A
// stream may change its rate in the middle (a new link of a chained Ogg file, an ADTS header that
// changes, a codec that reconfigures itself); the ring and the output after it stay at the rate the
// item opened with, so the pitch holds and the position keeps counting in the file's own time.
// Buffers at the output rate pass straight through; others go through libswresample, which is set up
// again at every change of the input rate after its tail at the old rate has been let out, so the
// change costs neither a gap nor a click: the tail is the resampler run on past the last frame over the
// signal carried on smoothly (reflected about its last frame), not over silence, which would fade the
// last frames out.
// Made and used by one thread (the decode thread or the stream thread).

#include "audio/dsp/stereo_frame.h"

#include <cstdint>
#include <span>
#include <vector>

struct SwrContext;

namespace tolvex::audio {

class RateFollower {
public:
    explicit RateFollower(std::uint32_t output_rate) : m_output_rate(output_rate) {}
    ~RateFollower();
    RateFollower(const RateFollower&) = delete;
    RateFollower& operator=(const RateFollower&) = delete;

    std::uint32_t output_rate() const { return m_output_rate; }

    // True when frames of `rate` would be appended unchanged: they are at the output rate and the
    // resampler holds nothing of an earlier rate. The caller may then append them itself.
    bool passes_through(std::uint32_t rate) const { return rate == m_output_rate && m_resampler == nullptr; }

    // Appends `frames`, which are at `rate`, to `out` at the output rate. False, appending nothing of
    // them, when the resampler cannot be made or the buffer would grow past the decoder's cap.
    [[nodiscard]] bool append(std::span<const StereoFrame> frames, std::uint32_t rate, std::vector<StereoFrame>& out);

    // The end of the stream: appends what the resampler still holds and lets it go.
    void flush(std::vector<StereoFrame>& out);

    // A seek: drops what the resampler holds, which belongs to the old position.
    void reset();

private:
    void let_go();

    std::uint32_t m_output_rate = 0;
    std::uint32_t m_input_rate = 0;  // the rate the resampler converts from; 0 without one
    SwrContext* m_resampler = nullptr;
    std::uint64_t m_frames_in = 0;    // given to the resampler since it was made ...
    std::uint64_t m_frames_out = 0;   // ... and made by it
    std::vector<StereoFrame> m_last;  // the latest input frames, oldest first, for the tail
};

}  // namespace tolvex::audio
