#pragma once
// MediaControls: the program's side of the system's media controls. The program publishes its
// now-playing record with a position; this works out what changed since the last publish and hands
// only that to the backend: an equal record with the position where steady playback puts it changes
// nothing, a new item gets a new identity, and a position more than SEEK_THRESHOLD_MS away from
// where the previous publish and the clock put it, within the same item and not stopped, is a seek.
// A seek the program makes is told as one by seeked(), whatever its distance.
// Between publishes it answers the live position from the last one and the clock (0 while stopped).
// Engine thread only.

#include "framework/desktop/media_controls_backend.h"
#include "framework/desktop/media_session_state.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace framework::desktop {

// Monotonic milliseconds; tests pass a clock they move by hand.
using MediaClock = std::function<double()>;

class MediaControls {
public:
    // Smaller than the program's own 1.5 s drift check, so every jump it re-publishes counts as a seek.
    static constexpr double SEEK_THRESHOLD_MS = 1000;

    // An empty clock means the steady clock.
    explicit MediaControls(std::shared_ptr<MediaControlsBackend> backend, MediaClock clock = {});
    ~MediaControls();
    MediaControls(const MediaControls&) = delete;
    MediaControls& operator=(const MediaControls&) = delete;

    // The record and the position (ms) at this moment.
    void publish(const NowPlaying& record, std::uint64_t position_ms);
    // The same after a seek to `position_ms`: a seek of any distance, while there is an item that is not
    // stopped.
    void seeked(const NowPlaying& record, std::uint64_t position_ms);
    // 0 to 1; values outside are clamped.
    void set_volume(double volume);
    // What the program's player accepts; narrowed further while there is no item or no duration.
    void set_capabilities(MediaCapabilities capabilities);

    const MediaSessionState& state() const { return m_state; }
    // The position now: the last published one, advanced by the clock while playing, kept within the
    // item; 0 while stopped.
    std::int64_t live_position_us() const;
    bool is_available() const { return m_backend->is_available(); }

private:
    enum class Jump { Measured, Seek };
    void hand_over_record(const NowPlaying& record, std::uint64_t position_ms, Jump jump);
    MediaCapabilities effective_capabilities(const NowPlaying& record, bool has_item) const;
    void hand_over(MediaChanges changes);

    std::shared_ptr<MediaControlsBackend> m_backend;
    MediaClock m_clock;
    MediaSessionState m_state;
    MediaCapabilities m_program_capabilities;
    double m_position_at_ms = 0;
    bool m_has_published = false;
    std::uint64_t m_last_serial = 0;
};

}  // namespace framework::desktop
