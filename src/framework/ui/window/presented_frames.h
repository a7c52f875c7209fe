#pragma once
// PresentedFrames: what a window hands to the platform, for the benchmarks that run the real program
// and count the frames that reach the screen. With the log target "framework::ui::frames" at debug, a
// window writes once a second how many frames it handed over in that time; at trace, also each frame's
// time on the machine's monotonic clock (CLOCK_MONOTONIC, in milliseconds), and the time of each
// press's release and each key that reached it, so a script can time an input to the frame that answers
// it. Nothing is counted or written unless the target is enabled.
// Engine thread only; one per window.

#include <chrono>
#include <cstdint>
#include <string_view>

namespace framework::ui {

inline constexpr std::string_view FRAMES_LOG_TARGET = "framework::ui::frames";

class PresentedFrames {
public:
    // One frame handed over now.
    void count();
    // An input the window takes now ("release", "key").
    static void note_input(std::string_view what);

private:
    std::uint64_t m_frames = 0;
    std::chrono::steady_clock::time_point m_since{};
    bool m_started = false;
};

}  // namespace framework::ui
