#pragma once
// OutputStage: turns the decoded stereo frames into device frames. Per device frame it resamples from
// the file's rate with a smoothly gliding playback rate (linear interpolation), or walks back through
// the last ten seconds when the deck plays backwards, then applies in order: the rate fade and preamp,
// the ten-band equalizer, the DJ filter, the echo, volume with balance; then it feeds the analysis tap
// and maps stereo onto the device's channels (f32 or s16).
// Lives on the device's thread; allocates only in its constructor, never while rendering.

#include "audio/dsp/audio_tap.h"
#include "audio/dsp/back_history.h"
#include "audio/dsp/biquad.h"
#include "audio/dsp/echo_line.h"
#include "audio/dsp/equalizer.h"
#include "audio/dsp/mix_settings.h"
#include "audio/dsp/sample_ring.h"

#include <cstdint>
#include <span>

namespace tolvex::audio {

// The playback rate moves toward the deck's rate by this share of the difference per output frame,
// so a jump glides over some hundreds of frames instead of clicking.
inline constexpr float RATE_SMOOTHING = 0.004f;
// At most ten seconds of source frames are kept for backward play ...
inline constexpr std::uint32_t BACK_HISTORY_SECONDS = 10;
// ... counted at no more than 192 kHz, so a file that claims a huge rate cannot claim huge memory.
inline constexpr std::uint32_t BACK_HISTORY_MAX_RATE = 192000;

class OutputStage {
public:
    OutputStage(std::uint32_t source_rate, std::uint32_t device_rate, std::uint32_t device_channels);

    // New volume, balance and equalizer: the sections get new coefficients and keep their state.
    void apply_audio_settings(const AudioSettings& settings);
    // New deck rate (a target the playback rate glides to), filter and echo.
    void apply_deck_params(const DeckParams& deck);
    // A seek happened: what was played before it is no longer behind the playhead.
    void drop_back_history();

    // Renders one device buffer (interleaved, device_channels samples per frame; a shorter run at the
    // end is filled as far as it goes). While `playing` is false every frame is silence and nothing
    // is taken from the ring. Returns the number of frames taken from the ring.
    std::uint64_t render(std::span<float> device_buffer, bool playing, SampleRing& ring, AudioTap& tap);
    std::uint64_t render(std::span<std::int16_t> device_buffer, bool playing, SampleRing& ring, AudioTap& tap);

    // How many source frames the playhead stands behind the newest frame taken from the ring.
    double backward_offset() const { return m_backward_offset; }

    // Read-only views of the running state, for tests and diagnostics.
    double step_ratio() const { return m_step_ratio; }
    float smoothed_rate() const { return m_smoothed_rate; }
    bool filter_on() const { return m_filter_on; }
    float left_gain() const { return m_left_gain; }
    float right_gain() const { return m_right_gain; }
    float preamp_gain() const { return m_preamp_gain; }
    std::size_t history_limit() const { return m_back_history.limit(); }
    std::size_t echo_length() const { return m_echo.length(); }
    std::uint32_t device_channels() const { return m_device_channels; }

private:
    template <typename Sample>
    std::uint64_t render_frames(std::span<Sample> device_buffer, bool playing, SampleRing& ring, AudioTap& tap);

    // Steps of one playing frame.
    StereoFrame next_source_frame(SampleRing::Reader& reader, std::uint64_t& consumed);
    StereoFrame forward_frame(SampleRing::Reader& reader, double step, std::uint64_t& consumed);
    StereoFrame history_frame(double step);
    StereoFrame process(StereoFrame frame);

    float m_device_rate;
    std::uint32_t m_device_channels;
    double m_step_ratio;

    EchoLine m_echo;
    BackHistory m_back_history;
    Biquad m_dj_filter;
    bool m_filter_on = false;
    std::array<Biquad, EQ_BAND_COUNT> m_eq_sections;

    double m_phase = 1.0;
    StereoFrame m_prev_frame;
    StereoFrame m_cur_frame;
    double m_backward_offset = 0.0;

    float m_preamp_gain = 1.0f;
    float m_left_gain = 1.0f;
    float m_right_gain = 1.0f;
    float m_target_rate = 1.0f;
    float m_last_filter = 0.0f;
    float m_echo_amount = 0.0f;
    float m_smoothed_rate = 1.0f;
};

}  // namespace tolvex::audio
