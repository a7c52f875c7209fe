#include "audio/native/rate_follower.h"

#include "audio/native/decoder_limits.h"

#include <algorithm>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace tolvex::audio {

namespace {

// Input frames kept for the tail, and carried on past the end: more than the default filter's reach.
constexpr std::size_t TAIL_FRAMES = 64;

std::uint8_t* bytes_of(StereoFrame* frames) {
    return reinterpret_cast<std::uint8_t*>(frames);
}

const std::uint8_t* bytes_of(const StereoFrame* frames) {
    return reinterpret_cast<const std::uint8_t*>(frames);
}

// Runs the resampler over `count` input frames (none: its tail) and appends what comes out.
bool convert(SwrContext* resampler, const StereoFrame* in, int count, std::vector<StereoFrame>& out) {
    const int room = swr_get_out_samples(resampler, count);
    if (room < 0 || room > DECODER_MAX_FRAME_SAMPLES * 4)
        return false;
    const std::size_t before = out.size();
    out.resize(before + static_cast<std::size_t>(room));
    std::uint8_t* out_planes[] = {bytes_of(out.data() + before)};
    const std::uint8_t* in_planes[] = {in ? bytes_of(in) : nullptr};
    const int made = swr_convert(resampler, out_planes, room, in ? in_planes : nullptr, count);
    out.resize(before + static_cast<std::size_t>(made > 0 ? made : 0));
    return made >= 0;
}

}  // namespace

RateFollower::~RateFollower() {
    let_go();
}

bool RateFollower::append(std::span<const StereoFrame> frames, std::uint32_t rate, std::vector<StereoFrame>& out) {
    if (frames.empty())
        return true;
    if (frames.size() > static_cast<std::size_t>(DECODER_MAX_FRAME_SAMPLES) || rate == 0 ||
        rate > DECODER_MAX_SAMPLE_RATE)
        return false;
    if (rate != m_input_rate || m_resampler == nullptr) {
        // The tail at the old rate sounds before anything at the new one.
        flush(out);
        if (rate == m_output_rate) {
            out.insert(out.end(), frames.begin(), frames.end());
            return true;
        }
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;  // not const: FFmpeg 5 asks for a pointer to change
        if (swr_alloc_set_opts2(&m_resampler, &stereo, AV_SAMPLE_FMT_FLT, static_cast<int>(m_output_rate), &stereo,
                                AV_SAMPLE_FMT_FLT, static_cast<int>(rate), 0, nullptr) < 0 ||
            swr_init(m_resampler) < 0) {
            let_go();
            return false;
        }
        m_input_rate = rate;
    }
    const std::size_t before = out.size();
    if (!convert(m_resampler, frames.data(), static_cast<int>(frames.size()), out))
        return false;
    m_frames_in += frames.size();
    m_frames_out += out.size() - before;
    const std::size_t keep = std::min(frames.size(), TAIL_FRAMES);
    m_last.insert(m_last.end(), frames.end() - static_cast<long>(keep), frames.end());
    if (m_last.size() > TAIL_FRAMES)
        m_last.erase(m_last.begin(), m_last.end() - static_cast<long>(TAIL_FRAMES));
    return true;
}

void RateFollower::flush(std::vector<StereoFrame>& out) {
    if (m_resampler == nullptr)
        return;
    // The frames still owed for the input given, made by running the filter on over the signal
    // reflected about its last frame (x[n + k] = 2 x[n] - x[n - k]), which goes on as smoothly as it came.
    const auto owed =
        static_cast<std::int64_t>(m_frames_in * m_output_rate / m_input_rate) - static_cast<std::int64_t>(m_frames_out);
    if (owed > 0 && !m_last.empty()) {
        const StereoFrame last = m_last.back();
        std::vector<StereoFrame> onward;
        for (std::size_t k = 1; k <= TAIL_FRAMES; ++k) {
            const StereoFrame& mirror = m_last[m_last.size() - 1 - std::min(k, m_last.size() - 1)];
            onward.push_back({2 * last.left - mirror.left, 2 * last.right - mirror.right});
        }
        std::vector<StereoFrame> tail;
        if (convert(m_resampler, onward.data(), static_cast<int>(onward.size()), tail))
            out.insert(out.end(), tail.begin(),
                       tail.begin() + std::min<std::int64_t>(owed, static_cast<std::int64_t>(tail.size())));
    }
    let_go();
}

void RateFollower::reset() {
    let_go();
}

void RateFollower::let_go() {
    swr_free(&m_resampler);
    m_input_rate = 0;
    m_frames_in = 0;
    m_frames_out = 0;
    m_last.clear();
}

}  // namespace tolvex::audio
