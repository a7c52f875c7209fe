// The Qt Multimedia video element with tiny files made by ffmpeg: it loads, reports its duration,
// time updates and the end, draws frames, pauses and seeks, and reports unplayable sources once.

#include "audio/audio_fixtures.h"
#include "framework/media/qt_video_element.h"
#include "framework/media/video_path.h"
#include "framework/reactive/runtime.h"
#include "media_fixtures.h"
#include "support/temp_folder.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace framework::media {
namespace {

using namespace std::chrono_literals;
using tolvex::testing::TempFolder;

// At 10 frames a second this makes about 15 pictures, well above the three that the clip test asks
// for.
constexpr double CLIP_SECONDS = 1.5;

// The clips are made once for a test suite and shared through s_folder, while the element and the
// list of events are new for each test. VideoClip is a suite of its own, so the set-up runs for it
// separately, with its own folder.
class VideoElementTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder("tolvex-video");
        tolvex::testing::make_tiny_mp4(s_folder->path(), CLIP_SECONDS);
        tolvex::testing::make_tiny_webm(s_folder->path(), CLIP_SECONDS);
    }
    static void TearDownTestSuite() {
        delete s_folder;
        // Cleared so that the next suite built on this fixture starts without a stale pointer.
        s_folder = nullptr;
    }
    static std::string at(const std::string& name) { return (*s_folder / name).string(); }

    void SetUp() override {
        // Stays in place for the whole test and appends to one list, so a test that sets several
        // sources clears events between them.
        element.set_event_handler([this](const VideoEvent& event) { events.push_back(event); });
    }

    // Turns the event loop until `done` holds; the guard only stops a hang.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds guard = 30s) {
        // The condition is checked before the loop turns, so one that already holds returns at
        // once. With a condition that is never true and a short guard, the tests use this as a
        // plain wait during which events still arrive; they ignore the false it then returns.
        const auto deadline = std::chrono::steady_clock::now() + guard;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // Each turn runs for about 20 ms and the condition is looked at between turns, so a
            // wait can pass its guard by about one turn.
            QEventLoop loop;
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return true;
    }
    bool saw(VideoEventKind kind) const {
        return std::any_of(events.begin(), events.end(), [kind](const auto& e) { return e.kind == kind; });
    }
    int count(VideoEventKind kind) const {
        const auto is_kind = [kind](const auto& e) { return e.kind == kind; };
        return static_cast<int>(std::count_if(events.begin(), events.end(), is_kind));
    }
    // The names serve the failure messages, which print the sequence of events seen.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (const auto& event : events)
            out.emplace_back(video_event_kind_name(event.kind));
        return out;
    }

    static TempFolder* s_folder;
    // Declared before the element, so it is made first and destroyed after it.
    reactive::Runtime runtime;
    QtVideoElement element;
    std::vector<VideoEvent> events;
};

TempFolder* VideoElementTest::s_folder = nullptr;

class VideoClip : public VideoElementTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(VideoClip, loads_reports_time_draws_frames_and_ends) {
    QSize frame_size;
    int frames = 0;
    // Set before the source, so that the first pictures are counted too.
    element.set_frame_handler([&](const QImage& image) {
        frame_size = image.size();
        ++frames;
    });
    element.set_time_update_interval(100ms);
    element.set_volume(0.33f);
    element.set_source(at(GetParam()));

    // An error ends the wait as well, so a clip that cannot be played fails at once with its
    // message instead of using up the guard.
    ASSERT_TRUE(run_until([&] { return saw(VideoEventKind::Ended) || saw(VideoEventKind::Error); }))
        << ::testing::PrintToString(kinds());
    ASSERT_FALSE(saw(VideoEventKind::Error)) << events.back().message;

    // loaded first, with the clip's length; time updates in order within it; ended once, last.
    ASSERT_EQ(events.front().kind, VideoEventKind::Loaded);
    EXPECT_NEAR(events.front().duration, CLIP_SECONDS, 0.15);
    EXPECT_EQ(events.back().kind, VideoEventKind::Ended);
    EXPECT_EQ(count(VideoEventKind::Loaded), 1);
    EXPECT_EQ(count(VideoEventKind::Ended), 1);
    EXPECT_GE(count(VideoEventKind::TimeUpdate), 2);
    float previous = 0.0f;
    for (const auto& event : events) {
        if (event.kind != VideoEventKind::TimeUpdate)
            continue;
        // Equal positions are allowed, a step back is not.
        EXPECT_GE(event.position, previous);
        EXPECT_LE(event.position, event.duration + 0.05f);
        EXPECT_NEAR(event.duration, CLIP_SECONDS, 0.15);
        previous = event.position;
    }
    // previous now holds the last position reported; it must have moved well into the clip, not
    // just stayed in order near zero.
    EXPECT_GT(previous, 0.5f);
    EXPECT_GE(frames, 3);
    EXPECT_EQ(frame_size, QSize(64, 48));
}

// Cuts off the five characters of "tiny.", which leaves mp4 and webm, as a test name may not
// contain a dot.
INSTANTIATE_TEST_SUITE_P(Media, VideoClip, ::testing::Values("tiny.mp4", "tiny.webm"),
                         [](const auto& info) { return std::string(info.param).substr(5); });

TEST_F(VideoElementTest, paused_it_holds_a_seek_reports_the_new_position_and_play_runs_to_the_end) {
    // Paused before the source is set, so the clip never gets a moment to run.
    element.set_paused(true);
    element.set_time_update_interval(50ms);
    element.set_source(at("tiny.mp4"));
    ASSERT_TRUE(run_until([&] { return saw(VideoEventKind::Loaded) || saw(VideoEventKind::Error); }));
    ASSERT_FALSE(saw(VideoEventKind::Error)) << events.back().message;
    run_until([] { return false; }, 1s);  // paused: nothing moves, nothing ends
    EXPECT_FALSE(saw(VideoEventKind::Ended));
    for (const auto& event : events) {
        if (event.kind == VideoEventKind::TimeUpdate) {
            EXPECT_LT(event.position, 0.2f);
        }
    }

    element.seek(1.0);
    ASSERT_TRUE(run_until([&] {
        // Looks at the newest event alone, after checking that there is one. The paused clip
        // stayed below 0.2 s, so a position of 0.9 s or more can only come from the seek to 1.0.
        return !events.empty() && events.back().kind == VideoEventKind::TimeUpdate && events.back().position >= 0.9f;
    })) << ::testing::PrintToString(kinds());
    EXPECT_FALSE(saw(VideoEventKind::Ended));

    // About half a second of the clip is left from here, and Ended shows that playing went on
    // after the seek.
    element.set_paused(false);
    ASSERT_TRUE(run_until([&] { return saw(VideoEventKind::Ended); })) << ::testing::PrintToString(kinds());
}

// Any path the library holds plays: names in five scripts, with spaces, '#', '%' and '?', each of the
// four extensions the stage shows among them.
TEST_F(VideoElementTest, a_file_under_any_name_plays) {
    // Each name would break if it were read as a URL: a # would start a fragment, a ? a query, and
    // %41 would turn into the letter A, each pointing to another file.
    const std::pair<const char*, const char*> cases[] = {
        {"Дмитрий Ёлкин/02 Река.webm", "tiny.webm"}, {"冬の物語 100%/a #1.mp4", "tiny.mp4"},
        {"فيروز #1/b?c%41.m4v", "tiny.mp4"},         {"Ελληνικά?/%D0%A0 x.mov", "tiny.mp4"},
        {"हिन्दी a%20b/file:x#y?.webm", "tiny.webm"},
    };
    for (const auto& [name, clip] : cases) {
        // The names contain a folder of their own, hence the parent made before the copy.
        const std::filesystem::path file = s_folder->path() / "names" / std::filesystem::path(name);
        std::filesystem::create_directories(file.parent_path());
        std::filesystem::copy_file(*s_folder / clip, file, std::filesystem::copy_options::overwrite_existing);
        // Cleared right before the new source, so that the wait below cannot be met by events of
        // the previous file.
        events.clear();
        element.set_source(file.string());
        ASSERT_TRUE(run_until([&] {
            return saw(VideoEventKind::Error) || std::any_of(events.begin(), events.end(), [](const auto& e) {
                       // A position past 0.2 s shows that the file is playing, which a Loaded
                       // event alone would not.
                       return e.kind == VideoEventKind::TimeUpdate && e.position > 0.2f;
                   });
        })) << name;
        EXPECT_FALSE(saw(VideoEventKind::Error)) << name << ": " << events.back().message;
    }
}

// A seek lands where it was asked, within a frame, whether or not the file indexes its key frames, and
// however far the last key frame lies before the point: clips of one key frame in their 3 s, in WebM with
// and without cues and in MP4. Playing on, the position runs on from the point; paused, it holds.
// (Qt 6.4 cannot seek in Matroska at all: the element opens such a file again from the point.)
TEST_F(VideoElementTest, a_seek_lands_where_it_was_asked) {
    // 4 s at 25 frames a second are 100 frames, and a group of 100 puts the key frame at the
    // start. A seek to 2.0 therefore lies about 2 s past the nearest key frame before it.
    const std::vector<std::string> picture = {"-f", "lavfi", "-i", "testsrc=size=64x48:rate=25:duration=4",
                                              "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=48000:duration=4"};
    const auto folder = s_folder->path();
    const auto webm = [&](const char* name) {
        return tolvex::audio::testing::make_audio(folder / name, picture,
                                                  {"-c:v", "libvpx", "-g", "100", "-c:a", "libopus"});
    };
    const auto without_cues = webm("long gop without cues.webm");
    // False would mean that the file had no index to begin with, and the case without cues would
    // then prove nothing.
    ASSERT_TRUE(tolvex::testing::strip_matroska_cues(without_cues));
    const std::string clips[] = {
        webm("long gop.webm").string(),
        without_cues.string(),
        tolvex::audio::testing::make_audio(folder / "long gop.mp4", picture,
                                           {"-c:v", "mpeg4", "-g", "100", "-c:a", "aac"})
            .string(),
    };
    for (const std::string& clip : clips) {
        for (const bool paused : {false, true}) {
            events.clear();
            // One element serves all rounds, so the pause state left by the previous round is set
            // anew each time.
            element.set_paused(paused);
            element.set_time_update_interval(50ms);
            element.set_source(clip);
            ASSERT_TRUE(run_until([&] { return saw(VideoEventKind::Loaded) || saw(VideoEventKind::Error); })) << clip;
            ASSERT_FALSE(saw(VideoEventKind::Error)) << events.back().message;
            // Gives a playing clip time to get under way, so that the seek starts from a moving
            // position.
            run_until([] { return false; }, 300ms);
            element.seek(2.0);
            // Whatever was recorded up to here goes, so the positions gathered below were
            // delivered after the seek. One from before it would fail the check of the first
            // position.
            events.clear();
            run_until([] { return false; }, 400ms);
            std::vector<float> positions;
            for (const auto& e : events)
                if (e.kind == VideoEventKind::TimeUpdate)
                    positions.push_back(e.position);
            ASSERT_FALSE(positions.empty()) << clip;
            // A frame lasts 0.04 s, so the tolerance is two frames. Landing on the key frame at
            // the start would miss by 2 s.
            EXPECT_NEAR(positions.front(), 2.0f, 0.08f) << clip << (paused ? " paused" : " playing");
            EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end())) << clip;
            if (paused) {
                EXPECT_NEAR(positions.back(), 2.0f, 0.08f) << clip;
            } else {
                // About 0.4 s of playing should bring the position near 2.4; the limit of 2.6
                // leaves room for a slow turn of the loop but not for a jump ahead.
                EXPECT_LT(positions.back(), 2.0f + 0.6f) << clip;
            }
        }
    }
    element.set_paused(false);
}

TEST_F(VideoElementTest, an_unplayable_source_gives_one_error) {
    // Just the first 2048 bytes are kept, so the file exists and begins like an MP4 but is cut
    // short.
    tolvex::testing::write_file(*s_folder / "broken.mp4",
                                tolvex::testing::read_file(*s_folder / "tiny.mp4").substr(0, 2048));
    // An empty reason means that the wording is not fixed: that row is checked for having some
    // message, not for which.
    const std::pair<std::string, std::string> cases[] = {
        {"file://" + at("tiny.mp4"), VIDEO_NOT_LOCAL_TEXT},
        {at("missing.mp4"), "No such file or directory"},
        {at("broken.mp4"), ""},  // the media library's own words
    };
    for (const auto& [path, reason] : cases) {
        events.clear();
        element.set_source(path);
        ASSERT_TRUE(run_until([&] { return saw(VideoEventKind::Error); })) << path;
        // Waits on after the first error, so that a second one or a late Loaded would have time to
        // show up.
        run_until([] { return false; }, 300ms);
        EXPECT_EQ(count(VideoEventKind::Error), 1) << path;
        EXPECT_FALSE(saw(VideoEventKind::Loaded)) << path;
        if (!reason.empty()) {
            EXPECT_EQ(events.front().message, reason);
        }
        EXPECT_FALSE(events.front().message.empty());
    }
}

TEST_F(VideoElementTest, a_new_source_drops_the_events_of_the_previous_one) {
    element.set_source(at("missing.mp4"));  // its error is queued ...
    element.set_source(at("tiny.mp4"));     // ... and dropped by the new source
    // The loop has not turned between the two sources, so an error of the first would be delivered
    // in this wait and end it.
    ASSERT_TRUE(run_until([&] { return saw(VideoEventKind::Ended) || saw(VideoEventKind::Error); }));
    EXPECT_FALSE(saw(VideoEventKind::Error));
    // The list must open with the second source's Loaded: nothing of the first may come before it.
    EXPECT_EQ(events.front().kind, VideoEventKind::Loaded);
}

TEST_F(VideoElementTest, a_handler_may_drop_its_element) {
    // An element of the test's own, because the fixture's is a plain member that a handler could
    // not destroy.
    auto own = std::make_unique<QtVideoElement>();
    bool ended = false;
    own->set_event_handler([&](const VideoEvent& event) {
        if (event.kind == VideoEventKind::Ended) {
            // Set before the reset, which may destroy this handler while it runs. The flag lives
            // in the test, so the wait can still read it afterwards.
            ended = true;
            own.reset();
        }
    });
    own->set_source(at("tiny.mp4"));
    ASSERT_TRUE(run_until([&] { return ended; }));
    EXPECT_EQ(own, nullptr);
    run_until([] { return false; }, 300ms);  // whatever was queued finds the element gone
}

}  // namespace
}  // namespace framework::media
