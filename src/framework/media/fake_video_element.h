#pragma once
// FakeVideoElement: a VideoElement for tests of its users. It plays nothing; it records what it was
// told in a script shared with the test, and the test sends the media events the user should handle
// (synchronously, to the live element's handler). The script outlives the elements made from it.
// Engine thread only.

#include "framework/media/video_element.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace framework::media {

class FakeVideoElement;

class FakeVideoScript {
public:
    // The element made last that still exists, or none.
    FakeVideoElement* element() const { return m_element; }
    int elements_made() const { return m_made; }

    // Sends `event` to the live element's handler; false when there is no element or no handler.
    bool send(const VideoEvent& event);

private:
    friend class FakeVideoElement;
    FakeVideoElement* m_element = nullptr;
    int m_made = 0;
};

class FakeVideoElement final : public VideoElement {
public:
    explicit FakeVideoElement(std::shared_ptr<FakeVideoScript> script);
    ~FakeVideoElement() override;

    void set_source(std::string path) override { m_source = std::move(path); }
    void set_paused(bool is_paused) override { m_is_paused = is_paused; }
    void set_volume(float volume) override { m_volume = volume; }
    void seek(double seconds) override { m_seeks.push_back(seconds); }
    void set_time_update_interval(std::chrono::milliseconds interval) override { m_interval = interval; }
    void set_event_handler(VideoEventHandler handler) override { m_on_event = std::move(handler); }
    void set_frame_handler(VideoFrameHandler handler) override { m_on_frame = std::move(handler); }

    const std::optional<std::string>& source() const { return m_source; }
    bool is_paused() const { return m_is_paused; }
    float volume() const { return m_volume; }
    const std::vector<double>& seeks() const { return m_seeks; }
    std::chrono::milliseconds time_update_interval() const { return m_interval; }
    const VideoEventHandler& event_handler() const { return m_on_event; }
    const VideoFrameHandler& frame_handler() const { return m_on_frame; }

private:
    std::shared_ptr<FakeVideoScript> m_script;
    std::optional<std::string> m_source;
    bool m_is_paused = false;
    float m_volume = 1.0f;
    std::vector<double> m_seeks;
    std::chrono::milliseconds m_interval = DEFAULT_TIME_UPDATE_INTERVAL;
    VideoEventHandler m_on_event;
    VideoFrameHandler m_on_frame;
};

// A factory for ScopedVideoElementFactory whose elements all report to `script`.
VideoElementFactory fake_video_element_factory(std::shared_ptr<FakeVideoScript> script);

}  // namespace framework::media
