#pragma once
// QtVideoElement: the VideoElement on Qt Multimedia: a QMediaPlayer with a QVideoSink whose frames
// become images for the frame handler, and a QAudioOutput when the system has an audio device. The
// source is checked with check_video_path first and handed to the player as the open file (a device),
// never as an address. Qt 6.4 cannot seek in Matroska (it holds seeks to a length those files never
// state in their streams): a seek in one opens it again presented from the point (matroska_shift.h).
// Its media events are delivered on a later turn of the event loop (never from inside Qt's signal;
// those of an earlier source are dropped): one `loaded` and at most one `error` per source, time updates
// on a timer of the time-update interval while the media plays, and one after a seek.
// Engine thread (Qt's main thread) only.

#include "framework/media/video_element.h"

#include <QMediaPlayer>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class QAudioOutput;
class QIODevice;
class QObject;
class QTimer;
class QVideoFrame;
class QVideoSink;

namespace framework::media {

inline constexpr const char* VIDEO_UNPLAYABLE_TEXT = "the video cannot be played";

class QtVideoElement final : public VideoElement {
public:
    QtVideoElement();
    ~QtVideoElement() override;

    void set_source(std::string path) override;
    void set_paused(bool is_paused) override;
    void set_volume(float volume) override;
    void seek(double seconds) override;
    void set_time_update_interval(std::chrono::milliseconds interval) override;
    void set_event_handler(VideoEventHandler handler) override;
    void set_frame_handler(VideoFrameHandler handler) override;

    bool is_paused() const { return m_is_paused; }
    bool has_audio_output() const { return m_audio != nullptr; }

private:
    // Opens the source again presented from `seconds` on; false when it cannot be (the plain seek then).
    bool present_from(double seconds);
    void on_status(QMediaPlayer::MediaStatus status);
    void on_duration(qint64 duration_ms);
    void on_frame(const QVideoFrame& frame);
    void on_tick();
    void report_loaded();
    enum class Moment { Now, End };
    void report_time(bool only_when_changed, Moment moment);
    float duration_seconds() const;
    void fail(std::string message);
    void deliver(VideoEvent event);

    struct Liveness {
        QtVideoElement* element;
    };
    std::shared_ptr<Liveness> m_liveness;
    std::uint64_t m_source_serial = 0;
    // The context of every connection and queued delivery: dropped first, so that nothing of ours
    // runs while the player is torn down.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QVideoSink> m_sink;
    std::unique_ptr<QAudioOutput> m_audio;
    // The open file the player reads: the one that was checked, whatever its name. It outlives the
    // player, whose threads may read it until the player is gone.
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QIODevice> m_old_device;
    std::unique_ptr<QMediaPlayer> m_player;
    std::unique_ptr<QTimer> m_timer;

    VideoEventHandler m_on_event;
    VideoFrameHandler m_on_frame;
    bool m_is_paused = false;
    float m_volume = 1.0f;
    bool m_has_source = false;
    bool m_is_loaded = false;
    bool m_has_failed = false;
    // Ended and not played again: the player has rewound to 0, which is no time of the playback.
    bool m_has_ended = false;
    float m_header_duration = 0.0f;
    float m_furthest = 0.0f;  // the furthest position reported for this source
    bool m_is_matroska = false;
    QUrl m_url;
    // Where the file presented from a point on stands at the player's 0 (0: the file as it is).
    double m_offset_seconds = 0.0;
    double m_lead_in_seconds = 0.0;  // the player's time before the point shows
    std::optional<std::pair<float, float>> m_reported_time;
};

}  // namespace framework::media
