/*
 * Counts the frames handed over and logs a total about once a second, or longer when frames are
 * rare, since only a new frame can close the interval. Frame and input times come from the same
 * steady clock, so they can be subtracted from each other.
 */
#include "framework/ui/window/presented_frames.h"

#include "framework/log/log.h"

#include <cstdio>
#include <string>

namespace framework::ui {

namespace {

double monotonic_ms(std::chrono::steady_clock::time_point at) {
    return std::chrono::duration<double, std::milli>(at.time_since_epoch()).count();
}

void write_time(std::string_view what, std::chrono::steady_clock::time_point at) {
    char text[96];
    // The length is passed explicitly because a string_view need not end in a null character.
    std::snprintf(text, sizeof text, "%.*s at %.3f ms", static_cast<int>(what.size()), what.data(), monotonic_ms(at));
    log::write(log::Level::Trace, FRAMES_LOG_TARGET, text);
}

}  // namespace

void PresentedFrames::note_input(std::string_view what) {
    if (log::asked_for(log::Level::Trace, FRAMES_LOG_TARGET))
        write_time(what, std::chrono::steady_clock::now());
}

void PresentedFrames::count() {
    if (!log::asked_for(log::Level::Debug, FRAMES_LOG_TARGET))
        return;
    // Measured on the machine's clock on purpose: this is what reaches the screen, not program time.
    const auto now = std::chrono::steady_clock::now();
    if (log::asked_for(log::Level::Trace, FRAMES_LOG_TARGET))
        write_time("frame presented", now);
    if (!m_started) {
        m_started = true;
        m_since = now;
    }
    ++m_frames;
    // Frames at 0, 400 and 1100 ms make the third one write 3 frames in 1100 ms, after which the
    // count starts again from that moment.
    const double elapsed_ms = std::chrono::duration<double, std::milli>(now - m_since).count();
    if (elapsed_ms < 1000.0)
        return;
    log::write(log::Level::Debug, FRAMES_LOG_TARGET,
               "presented " + std::to_string(m_frames) + " frames in " + std::to_string(static_cast<long>(elapsed_ms)) +
                   " ms");
    m_frames = 0;
    m_since = now;
}

}  // namespace framework::ui
