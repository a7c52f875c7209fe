#pragma once
// UnavailableVideoElement: what make_video_element() gives when the video module cannot be loaded (an
// installation missing libtolvex_video.so or its libraries). Each source ends with one error event,
// delivered on a later turn of the event loop like a real element's, so playback moves on.
// Engine thread only.

#include "framework/media/video_element.h"

#include <memory>
#include <string>

namespace framework::media {

class UnavailableVideoElement final : public VideoElement {
public:
    explicit UnavailableVideoElement(std::string reason);
    ~UnavailableVideoElement() override;

    void set_source(std::string path) override;
    void set_paused(bool) override {}
    void set_volume(float) override {}
    void seek(double) override {}
    void set_time_update_interval(std::chrono::milliseconds) override {}
    void set_event_handler(VideoEventHandler handler) override { m_handler = std::move(handler); }
    void set_frame_handler(VideoFrameHandler) override {}

private:
    std::string m_reason;
    VideoEventHandler m_handler;
    std::shared_ptr<UnavailableVideoElement*> m_alive;  // cleared when the element goes
};

}  // namespace framework::media
