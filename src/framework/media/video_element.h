#pragma once
// VideoElement: the core of the element that plays a local video file: a plain local path as its
// source, paused and volume as settable values (the element tree binds them to reactive values), a
// seek in seconds, and its media events (video_event.h) to one handler; each decoded frame goes to a
// frame handler as an image, which the element tree draws. One numeric option, the time-update
// interval, is 250 ms unless set.
// The program makes elements through make_video_element(): Qt Multimedia by default, a fake in tests
// that install their own factory. Engine thread only.

#include "framework/media/video_event.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

class QImage;

namespace framework::media {

inline constexpr std::chrono::milliseconds DEFAULT_TIME_UPDATE_INTERVAL{250};

// Called on the engine thread, never from inside the media library's own signal: a handler may
// drop the element.
using VideoEventHandler = std::function<void(const VideoEvent&)>;
// Called on the engine thread for each new frame; a handler must not drop the element.
using VideoFrameHandler = std::function<void(const QImage&)>;

class VideoElement {
public:
    virtual ~VideoElement() = default;

    // Opens the file at `path` (an absolute local path of a plain file in a video container) and,
    // unless paused, plays it. A refused or unplayable file gives one `error` event.
    virtual void set_source(std::string path) = 0;
    virtual void set_paused(bool is_paused) = 0;
    // 0..1, applied as given (the caller applies any loudness curve).
    virtual void set_volume(float volume) = 0;
    virtual void seek(double seconds) = 0;
    // The time-update interval: 16 ms to 10 s; other values are clamped.
    virtual void set_time_update_interval(std::chrono::milliseconds interval) = 0;

    virtual void set_event_handler(VideoEventHandler handler) = 0;
    virtual void set_frame_handler(VideoFrameHandler handler) = 0;
};

using VideoElementFactory = std::function<std::unique_ptr<VideoElement>()>;

// A new element from the installed factory (Qt Multimedia unless a test installed another).
[[nodiscard]] std::unique_ptr<VideoElement> make_video_element();

// Installs `factory` for make_video_element() while it lives; the previous one comes back after.
class ScopedVideoElementFactory {
public:
    explicit ScopedVideoElementFactory(VideoElementFactory factory);
    ~ScopedVideoElementFactory();
    ScopedVideoElementFactory(const ScopedVideoElementFactory&) = delete;
    ScopedVideoElementFactory& operator=(const ScopedVideoElementFactory&) = delete;

private:
    VideoElementFactory m_previous;
};

}  // namespace framework::media
