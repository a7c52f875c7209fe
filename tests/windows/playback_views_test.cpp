// The playback host's views through the harness, over a fake video element: the stage shows nothing
// without a local video, and for one shows a frame at the placement (the small box, or the content area
// on the video page) holding an element that plays the record's file, fills the store's reference,
// follows the paused flag and the volume curve and reports its events to the host; the stop button stops,
// the video-open button shows away from the video page only, and a new record brings a new element.

#include "framework/i18n/translate.h"
#include "framework/media/fake_video_element.h"
#include "framework/reactive/signal.h"
#include "framework/storage/memory_storage.h"
#include "framework/storage/storage.h"
#include "framework/testing/harness.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/ui.h"
#include "framework/ui/theme/theme_state.h"
#include "library/library_store.h"
#include "kit/dialog/dialog_host.h"
#include "kit/dialog/dialog_view.h"
#include "persist/kept_start.h"
#include "persist/persist.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "support/temp_folder.h"
#include "themes/default_theme.h"
#include "windows/playback_host_view.h"
#include "windows/playback_stage.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace tolvex::player {
namespace {

namespace fw = framework;
using fw::media::VideoEvent;
using fw::testing::by_test_id;

Track video_track(const std::string& id) {
    Track t;
    t.id = id;
    t.source = "local";
    t.title = "Clip " + id;
    t.locator = "/videos/" + id + ".mp4";
    return t;
}

class PlaybackViews : public ::testing::Test {
protected:
    PlaybackViews() : h({.width = 1280, .height = 800}) {
        persist::reset_for_tests();
        fw::storage::install_storage(m_memory);
        auto theme = fw::ui::Theme::from_css_vars(themes::default_theme_text());
        EXPECT_TRUE(theme.has_value());
        if (theme)
            fw::ui::install_theme(*theme);
        const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR"));
        const std::string table = tolvex::testing::read_file(source / "assets/locales/en.json");
        EXPECT_TRUE(fw::i18n::install_locale_tables("{\"en\": " + table + "}"));
        fw::i18n::set_language("en");
        (void)h.animations();
        settings::init();
        library::init({}, {});
        persist::KeptStart start;
        start.queue = {video_track("a"), video_track("b"), video_track("c")};
        start.current_index = 0;
        player::init(start);
    }
    ~PlaybackViews() override {
        h.window().unmount();
        h.settle();
        reset_player_for_tests();
        fw::i18n::reset_for_tests();
        fw::storage::install_storage(nullptr);
        persist::reset_for_tests();
    }

    void mount_host() {
        h.mount([this] {
            return playback_host_view(StageEnvironment{
                .on_video_page = [this] { return on_video_page.get(); },
                .sidebar_collapsed = [this] { return sidebar_collapsed.get(); },
                .top_inset = [] { return 0.0f; },
                .open_video_page = [this] { ++video_page_opened; },
            });
        });
    }
    // What the video session does when it opens a local video: the record and the status.
    void open_video(const std::string& path, std::uint64_t generation) {
        use_player().status.set(PlaybackStatus::Loading);
        use_player().video_source.set(VideoSource{path, generation});
        h.advance(std::chrono::milliseconds(400));  // past the frame's entry motion
    }
    fw::media::FakeVideoElement* element() { return m_videos->element(); }
    bool exists(const char* id) { return h.find_first(by_test_id(id)).has_value(); }
    QRectF frame() { return h.rect(h.find(by_test_id(STAGE_FRAME_ID))); }

    std::shared_ptr<fw::storage::MemoryStorage> m_memory = std::make_shared<fw::storage::MemoryStorage>();
    fw::testing::Harness h;
    std::shared_ptr<fw::media::FakeVideoScript> m_videos = std::make_shared<fw::media::FakeVideoScript>();
    fw::media::ScopedVideoElementFactory m_video_scope{fw::media::fake_video_element_factory(m_videos)};
    fw::reactive::Signal<bool> on_video_page = fw::reactive::create_signal(false);
    fw::reactive::Signal<bool> sidebar_collapsed = fw::reactive::create_signal(false);
    int video_page_opened = 0;
};

TEST_F(PlaybackViews, without_a_local_video_the_stage_shows_nothing) {
    mount_host();
    EXPECT_TRUE(exists(PLAYBACK_HOST_ID));
    EXPECT_FALSE(exists(STAGE_FRAME_ID));
    EXPECT_EQ(m_videos->elements_made(), 0);
}

TEST_F(PlaybackViews, the_layer_passes_presses_to_what_lies_beneath_except_on_the_frame) {
    int pressed = 0;
    h.mount([this, &pressed] {
        using namespace fw::ui;
        Element page = box(style().absolute().inset(0)).test_id("page");
        page.on<PressEvent>([&pressed](const PressEvent&) { ++pressed; });
        return box(style().grow(1)).child(page).child(playback_host_view(StageEnvironment{.on_video_page = [this] {
            return on_video_page.get();
        }}));
    });
    h.press(QPointF(100, 100));
    EXPECT_EQ(pressed, 1);
    open_video("/videos/a.mp4", 1);
    h.press(QPointF(100, 100));
    EXPECT_EQ(pressed, 2);
    h.press(frame().center());
    EXPECT_EQ(pressed, 2);
}

TEST_F(PlaybackViews, a_local_video_plays_in_the_small_box_on_an_element_bound_to_the_store) {
    settings::set_volume_setting(0.5f);
    mount_host();
    open_video("/videos/a.mp4", 1);
    ASSERT_NE(element(), nullptr);
    EXPECT_EQ(element()->source(), "/videos/a.mp4");
    EXPECT_EQ(use_player().video_element.get(), element());
    EXPECT_NEAR(element()->volume(), std::pow(0.5f, 1.6f), 1e-5);
    EXPECT_EQ(element()->time_update_interval(), std::chrono::milliseconds(VIDEO_TIME_UPDATE_MS));
    EXPECT_EQ(frame(), QRectF(940, 512, 320, 180));

    // It follows the paused flag and the stored volume.
    use_player().video_paused.set(true);
    settings::set_volume_setting(1.0f);
    h.settle();
    EXPECT_TRUE(element()->is_paused());
    EXPECT_FLOAT_EQ(element()->volume(), 1.0f);

    // Its events reach the host: loaded plays, an end advances once.
    use_player().video_paused.set(false);
    ASSERT_TRUE(m_videos->send(VideoEvent::loaded(95.5f)));
    EXPECT_EQ(use_player().status.get_untracked(), PlaybackStatus::Playing);
    EXPECT_EQ(use_player().duration_ms.get_untracked(), 95'500u);
    ASSERT_TRUE(m_videos->send(VideoEvent::ended()));
    ASSERT_TRUE(m_videos->send(VideoEvent::ended()));
    EXPECT_EQ(use_player().current.get_untracked(), 1u);
}

TEST_F(PlaybackViews, on_the_video_page_the_stage_fills_the_content_area_without_its_open_button) {
    mount_host();
    open_video("/videos/a.mp4", 1);
    EXPECT_TRUE(exists(VIDEO_OPEN_ID));
    h.press(h.find(by_test_id(VIDEO_OPEN_ID)));
    EXPECT_EQ(video_page_opened, 1);

    on_video_page.set(true);
    h.settle();
    EXPECT_FALSE(exists(VIDEO_OPEN_ID));
    EXPECT_EQ(frame(), QRectF(268, 132, 980, 680));
    sidebar_collapsed.set(true);
    h.settle();
    EXPECT_EQ(frame(), QRectF(96, 184, 1152, 628));
    // Moving the frame keeps the element: the video goes on playing.
    EXPECT_EQ(m_videos->elements_made(), 1);

    h.window().resize_viewport(QSize(600, 800));
    h.settle();
    EXPECT_EQ(frame(), QRectF(16, 132, 568, 654));
    on_video_page.set(false);
    h.settle();
    EXPECT_TRUE(exists(VIDEO_OPEN_ID));
}

TEST_F(PlaybackViews, stop_on_the_stage_stops_and_the_stage_empties_when_the_record_goes) {
    mount_host();
    open_video("/videos/a.mp4", 1);
    h.press(h.find(by_test_id(STAGE_STOP_ID)));
    EXPECT_EQ(use_player().status.get_untracked(), PlaybackStatus::Stopped);
    // The session clears its record when it ends; the element goes with the stage's content.
    use_player().video_source.set(std::nullopt);
    h.settle();
    EXPECT_FALSE(exists(STAGE_FRAME_ID));
    EXPECT_EQ(element(), nullptr);
    EXPECT_FALSE(use_player().video_element.is_filled());
}

TEST_F(PlaybackViews, the_same_file_opened_again_gets_a_new_element_with_its_own_end) {
    mount_host();
    open_video("/videos/a.mp4", 1);
    ASSERT_TRUE(m_videos->send(VideoEvent::ended()));
    EXPECT_EQ(use_player().current.get_untracked(), 1u);
    open_video("/videos/a.mp4", 2);
    EXPECT_EQ(m_videos->elements_made(), 2);
    EXPECT_EQ(use_player().video_element.get(), element());
    ASSERT_TRUE(m_videos->send(VideoEvent::ended()));
    EXPECT_EQ(use_player().current.get_untracked(), 2u);
}

// A modal dialog dims the whole window, the video box with it: a white frame under the scrim reads as
// dark as the page beside it.
TEST_F(PlaybackViews, a_dialog_dims_the_video_box_like_the_rest_of_the_window) {
    h.mount([this] {
        using namespace fw::ui;
        const kit::DialogHost dialogs = kit::create_dialog_host();
        return box(style().grow(1).background(Rgba{1, 1, 1, 1}))
            .child(playback_host_view(StageEnvironment{.on_video_page = [] { return false; }}))
            .child(kit::dialog_layer(dialogs));
    });
    open_video("/videos/a.mp4", 1);
    ASSERT_NE(element(), nullptr);
    QImage white(64, 36, QImage::Format_RGB32);
    white.fill(Qt::white);
    element()->frame_handler()(white);
    h.settle();
    const QPointF inside = frame().center();
    const QPointF beside(100, 100);
    EXPECT_GT(h.pixel(inside.x(), inside.y()).lightness(), 240);

    kit::open_dialog(kit::dialog_request("Delete playlist?", "It goes for good.", "Delete", kit::ConfirmLook::Destructive,
                                         [] {}));
    h.advance(std::chrono::milliseconds(400));  // past the scrim's entrance
    const int page = h.pixel(beside.x(), beside.y()).lightness();
    EXPECT_LT(page, 240);
    // A frame that comes while the dialog is up is drawn beneath the scrim as well.
    element()->frame_handler()(white);
    h.settle();
    EXPECT_NEAR(h.pixel(inside.x(), inside.y()).lightness(), page, 8);
}

TEST_F(PlaybackViews, a_media_error_fails_playback_with_its_reason) {
    mount_host();
    open_video("/videos/a.mp4", 1);
    ASSERT_TRUE(m_videos->send(VideoEvent::error("unsupported codec")));
    EXPECT_EQ(use_player().status.get_untracked(), PlaybackStatus::Stopped);
    EXPECT_EQ(use_player().message.get_untracked(), "Playback failed: unsupported codec");
}

}  // namespace
}  // namespace tolvex::player
