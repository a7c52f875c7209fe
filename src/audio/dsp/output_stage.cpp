/*
 * Fills a device buffer frame by frame from the sample ring. For each playing frame,
 * next_source_frame eases the rate towards its target and reads either forward from the ring or
 * out of the back history; process then applies fade and preamp, equalizer, deck filter, echo, and
 * volume with balance, in that order. The result goes to both the audio tap and the device. The
 * apply methods set the coefficients, gains and targets that the next frame uses, while playhead,
 * filter state and history carry over from one buffer to the next.
 */
#include "audio/dsp/output_stage.h"

#include "audio/dsp/dj_filter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tolvex::audio {

namespace {

// A deck that hands over a value that is not a number plays as if the knob were at rest.
float finite_or(float value, float fallback) {
    return std::isfinite(value) ? value : fallback;
}

StereoFrame lerp(StereoFrame a, StereoFrame b, float t) {
    return {a.left + (b.left - a.left) * t, a.right + (b.right - a.right) * t};
}

inline void store_sample(float& out, float value) {
    out = value;
}

inline void store_sample(std::int16_t& out, float value) {
    // Scaled by 32767, clamped to the type and truncated toward zero.
    const float scaled = std::clamp(value * 32767.0f, -32768.0f, 32767.0f);
    // The clamp must come first, as converting a float outside the type's range is undefined. 0.5
    // scales to 16383.5 and is stored as 16383.
    out = static_cast<std::int16_t>(scaled);
}

// The cap on the rate bounds the memory reserved for a source with a very high rate.
std::size_t history_limit_for(std::uint32_t source_rate) {
    return static_cast<std::size_t>(BACK_HISTORY_SECONDS) * std::min(source_rate, BACK_HISTORY_MAX_RATE);
}

}  // namespace

// The step ratio is source frames per device frame: 44,100 Hz on a 48,000 Hz device gives 0.91875.
// Holding the channels to at least one matters to render_frames, whose loop would never end with a
// run of zero.
OutputStage::OutputStage(std::uint32_t source_rate, std::uint32_t device_rate, std::uint32_t device_channels)
    : m_device_rate(static_cast<float>(device_rate)),
      m_device_channels(std::max<std::uint32_t>(device_channels, 1)),
      m_step_ratio(device_rate > 0 ? static_cast<double>(source_rate) / static_cast<double>(device_rate) : 1.0),
      m_echo(static_cast<float>(device_rate)),
      m_back_history(history_limit_for(source_rate)) {
    const EqSections flat = design_eq_filters(Eq{}, m_device_rate);
    for (std::size_t band = 0; band < EQ_BAND_COUNT; ++band)
        m_eq_sections[band].set_coefficients(flat[band]);
}

// Replaces coefficients but not the sections' state, so a change during playback does not restart
// the filters.
void OutputStage::apply_audio_settings(const AudioSettings& settings) {
    const EqSections sections = design_eq_filters(settings.eq, m_device_rate);
    for (std::size_t band = 0; band < EQ_BAND_COUNT; ++band)
        m_eq_sections[band].set_coefficients(sections[band]);
    m_preamp_gain = eq_preamp_gain(settings.eq);

    // A perceived-loudness curve: half the slider is about a third of the amplitude.
    const float volume = std::clamp(finite_or(settings.volume, 0.0f), 0.0f, 1.0f);
    const float gain = std::pow(volume, 1.6f);
    const float balance = std::clamp(finite_or(settings.balance, 0.0f), -1.0f, 1.0f);
    // Balance turns down the opposite side and never boosts: 0.5 halves the left and leaves the
    // right at full gain.
    m_left_gain = std::min(1.0f - balance, 1.0f) * gain;
    m_right_gain = std::min(1.0f + balance, 1.0f) * gain;
}

void OutputStage::apply_deck_params(const DeckParams& deck) {
    const float filter = deck.filter;
    if (!(filter == m_last_filter)) {  // a value that is not a number counts as a change
        if (const auto design = design_dj_filter(filter, m_device_rate)) {
            if (!m_filter_on)
                m_dj_filter.clear_state();  // a filter switched on starts from rest; a retuned one runs on
            m_dj_filter.set_coefficients(design->coefficients);
            m_filter_on = true;
        } else {
            // Only bypasses the section; its old state is cleared when the filter next comes on.
            m_filter_on = false;
        }
    }
    m_target_rate = finite_or(deck.rate, 1.0f);
    m_last_filter = filter;
    // Feedback above one would grow without end; the knob's range is 0..1.
    m_echo_amount = std::clamp(finite_or(deck.echo, 0.0f), 0.0f, 1.0f);
}

// The offset must go back to zero with the history. Left above zero, it would keep
// next_source_frame on history_frame, which gives silence for an empty history and never lowers
// the offset.
void OutputStage::drop_back_history() {
    m_back_history.clear();
    m_backward_offset = 0.0;
}

std::uint64_t OutputStage::render(std::span<float> device_buffer, bool playing, SampleRing& ring, AudioTap& tap) {
    return render_frames(device_buffer, playing, ring, tap);
}

std::uint64_t OutputStage::render(std::span<std::int16_t> device_buffer, bool playing, SampleRing& ring,
                                  AudioTap& tap) {
    return render_frames(device_buffer, playing, ring, tap);
}

// Returns the source frames taken from the ring, not the device frames written. While not playing,
// it writes silence to device and tap and leaves the playhead and filters untouched.
template <typename Sample>
std::uint64_t OutputStage::render_frames(std::span<Sample> device_buffer, bool playing, SampleRing& ring,
                                         AudioTap& tap) {
    std::uint64_t consumed = 0;
    SampleRing::Reader reader = ring.begin_read();
    // Publishes the tap's new position when it is destroyed, once per call.
    AudioTap::Writer tap_writer(tap);
    const std::size_t channels = m_device_channels;
    Sample* out = device_buffer.data();
    std::size_t remaining = device_buffer.size();

    while (remaining > 0) {
        StereoFrame frame;
        if (playing)
            frame = process(next_source_frame(reader, consumed));
        tap_writer.write((frame.left + frame.right) * 0.5f);

        // Shorter than a frame only at the end of a buffer that is not a whole number of frames.
        const std::size_t run = std::min(channels, remaining);
        store_sample(out[0], frame.left);
        if (run > 1)
            store_sample(out[1], frame.right);
        for (std::size_t c = 2; c < run; ++c)
            out[c] = Sample{};
        out += run;
        remaining -= run;
    }
    ring.end_read(reader);
    return consumed;
}

StereoFrame OutputStage::next_source_frame(SampleRing::Reader& reader, std::uint64_t& consumed) {
    m_smoothed_rate += (m_target_rate - m_smoothed_rate) * RATE_SMOOTHING;
    const double step = static_cast<double>(m_smoothed_rate) * m_step_ratio;
    // After backward play the offset is above zero, so forward motion first replays the history up
    // to its newest frame and only then takes from the ring again. A step of zero also goes to the
    // history.
    if (step > 0.0 && !(m_backward_offset > 0.0))
        return forward_frame(reader, step, consumed);
    return history_frame(step);
}

// m_phase is the playhead's place between the previous and current frames. From 0.5, a step of
// 0.91875 leads to 1.41875, so the next call takes one frame and plays at 0.41875. Steps above one
// may take several frames.
StereoFrame OutputStage::forward_frame(SampleRing::Reader& reader, double step, std::uint64_t& consumed) {
    while (m_phase >= 1.0 && reader.available() >= 1) {
        m_prev_frame = m_cur_frame;
        reader.take(m_cur_frame);
        m_back_history.push(m_cur_frame);
        m_phase -= 1.0;
        ++consumed;
    }
    if (m_phase >= 1.0)
        return {};  // the ring ran dry: silence, and the playhead waits where it is
    const StereoFrame out = lerp(m_prev_frame, m_cur_frame, static_cast<float>(m_phase));
    m_phase += step;
    return out;
}

StereoFrame OutputStage::history_frame(double step) {
    const std::size_t length = m_back_history.size();
    if (length < 2)
        return {};
    // The playhead never passes the second-oldest kept frame, so it always has a neighbour.
    const double furthest = static_cast<double>(length - 2);
    // A negative step raises the offset, moving back in time. With 10 frames and an offset of 2.5
    // the playhead is 6.5, halfway between frames 6 and 7.
    m_backward_offset = std::min(furthest, std::max(0.0, m_backward_offset - step));
    const double playhead = static_cast<double>(length - 1) - m_backward_offset;
    const auto i = static_cast<std::size_t>(std::floor(playhead));
    // At offset zero i is already the newest frame, so j must not go past it.
    const std::size_t j = std::min(i + 1, length - 1);
    return lerp(m_back_history.at(i), m_back_history.at(j), static_cast<float>(playhead - static_cast<double>(i)));
}

StereoFrame OutputStage::process(StereoFrame frame) {
    // Below a third of normal speed the sound fades with the speed, as a slowing record does.
    const float fade = std::min(3.0f * std::fabs(m_smoothed_rate), 1.0f) * m_preamp_gain;
    frame.left *= fade;
    frame.right *= fade;

    for (Biquad& section : m_eq_sections)
        frame = section.process(frame);
    if (m_filter_on)
        frame = m_dj_filter.process(frame);
    // Called even at amount 0, so that the delay line keeps recording.
    frame = m_echo.process(frame, m_echo_amount);

    // Gains come after the echo, so a volume change also reaches its tail at once; the clamp is
    // last, to bound what tap and device receive.
    frame.left = std::clamp(frame.left * m_left_gain, -1.0f, 1.0f);
    frame.right = std::clamp(frame.right * m_right_gain, -1.0f, 1.0f);
    return frame;
}

}  // namespace tolvex::audio
