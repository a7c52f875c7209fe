// The fake video element that tests of the playback session drive.

#include "framework/media/fake_video_element.h"

#include "framework/reactive/runtime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace framework::media {
namespace {

TEST(FakeVideoElement, records_settings_and_sends_events_to_its_handler) {
    reactive::Runtime runtime;
    auto script = std::make_shared<FakeVideoScript>();
    ScopedVideoElementFactory factory(fake_video_element_factory(script));
    // Made while the scoped factory stands, which is how the element comes to be the fake that the
    // script can reach.
    auto element = make_video_element();
    std::vector<VideoEvent> received;
    element->set_event_handler([&](const VideoEvent& event) {
        // Recorded before the reset, which may destroy this handler along with its element; no
        // capture is used after it.
        received.push_back(event);
        if (event.kind == VideoEventKind::Ended)
            element.reset();  // a handler may drop its element
    });
    element->set_source("/videos/clip.mp4");
    element->set_paused(true);
    element->set_volume(0.33f);
    element->seek(4.5);
    // A borrowed pointer: the element goes away during the Ended event below, so what it recorded
    // is checked before that.
    FakeVideoElement* fake = script->element();
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->source(), "/videos/clip.mp4");
    EXPECT_TRUE(fake->is_paused());
    EXPECT_FLOAT_EQ(fake->volume(), 0.33f);
    EXPECT_EQ(fake->seeks(), std::vector<double>{4.5});
    EXPECT_EQ(fake->time_update_interval(), DEFAULT_TIME_UPDATE_INTERVAL);
    EXPECT_TRUE(script->send(VideoEvent::loaded(2.5f)));
    // Delivery counts as done even though the handler drops the element meanwhile. The next send
    // finds none and returns false, so received holds a single Ended.
    EXPECT_TRUE(script->send(VideoEvent::ended()));
    EXPECT_EQ(script->element(), nullptr);
    EXPECT_FALSE(script->send(VideoEvent::ended()));
    EXPECT_EQ(received, (std::vector<VideoEvent>{VideoEvent::loaded(2.5f), VideoEvent::ended()}));
}

}  // namespace
}  // namespace framework::media
