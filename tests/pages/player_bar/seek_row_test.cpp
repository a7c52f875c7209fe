// The seek row: the time format at its edges; a radio station gets the live badge in place of the slider
// and an empty total, and the slider comes back with a local file; the badge stands only while the station
// is on the air (not after it failed, stopped or paused); the badge's dot breathes only while the
// stream loads and motion is allowed; nothing current (a first start, or after the queue was cleared)
// shows the slider empty, the position signal and "–:––", whatever duration the player kept.

#include "pages/player_bar/seek_row.h"

#include "kit/slider/slider.h"
#include "pages/player_bar/player_bar.h"
#include "pages/player_bar/seek_slider.h"
#include "pages/player_bar/seek_values.h"
#include "player/session/failure_words.h"
#include "player/session/session_support.h"
#include "player/store/player_actions.h"
#include "player/store/player_store.h"
#include "player_bar_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::pages {
namespace {

namespace fw = framework;
using testing::player_song;

struct TimeCase {
    const char* name;
    std::uint64_t ms;
    const char* text;
};

class TimeText : public ::testing::TestWithParam<TimeCase> {};

TEST_P(TimeText, shows_minutes_below_an_hour_and_hours_from_one_on) {
    EXPECT_EQ(time_text(GetParam().ms), GetParam().text);
}

const TimeCase TIME_CASES[] = {
    {"zero", 0, "0:00"},
    {"just_under_a_minute", 59'999, "0:59"},
    {"a_minute", 60'000, "1:00"},
    {"a_minute_and_five", 65'000, "1:05"},
    {"just_under_ten_minutes", 599'999, "9:59"},
    {"just_under_an_hour", 3'599'999, "59:59"},
    {"an_hour", 3'600'000, "1:00:00"},
    {"an_hour_two_minutes_three_seconds", 3'723'000, "1:02:03"},
};
INSTANTIATE_TEST_SUITE_P(SeekRow, TimeText, ::testing::ValuesIn(TIME_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProgressFraction, is_position_over_duration_capped_at_one_and_zero_without_a_duration) {
    EXPECT_FLOAT_EQ(progress_fraction(50'000, 200'000), 0.25f);
    EXPECT_FLOAT_EQ(progress_fraction(250'000, 200'000), 1.0f);
    EXPECT_FLOAT_EQ(progress_fraction(5'000, 0), 0.0f);
    EXPECT_FLOAT_EQ(progress_fraction(5'000, std::nullopt), 0.0f);
}

class SeekRowView : public testing::PlayerBarTest {
protected:
    void mount_row() {
        mount([] { return seek_row(); });
    }
    const player::Player& store() { return player::use_player(); }
};

TEST_F(SeekRowView, a_radio_station_shows_the_live_badge_and_no_total_until_a_file_plays) {
    start_player({player_song("fm", "radio"), player_song("a")}, 0);
    store().position_ms.set(75'000);
    store().status.set(player::PlaybackStatus::Playing);
    mount_row();
    EXPECT_TRUE(exists(LIVE_BADGE_ID));
    EXPECT_FALSE(exists(SEEK_SLIDER_ID));
    EXPECT_TRUE(h.find_first(fw::testing::by_text("LIVE")).has_value());
    EXPECT_EQ(label_of(find(LIVE_BADGE_ID)), "Live");
    // The duration is known, yet a station has no end to show; its elapsed time still counts.
    EXPECT_EQ(text_of(find(DURATION_TEXT_ID)), "");
    EXPECT_EQ(text_of(find(ELAPSED_TEXT_ID)), "1:15");

    player::play_index(1);
    h.settle();
    EXPECT_FALSE(exists(LIVE_BADGE_ID));
    EXPECT_TRUE(exists(SEEK_SLIDER_ID));
    EXPECT_EQ(text_of(find(DURATION_TEXT_ID)), "3:20");
}

// Live is shown only while the station is on the air: loading or playing. After it fails (the server ends
// the stream, a 404, a redirect refused) the bar tells why, and the space where the badge stood stays empty
// (no slider: a station has nothing to seek), as after a stop or a pause; playing again brings it back.
TEST_F(SeekRowView, a_station_is_live_only_while_it_is_on_the_air) {
    start_player({player_song("fm", "radio")}, 0);
    mount_row();
    const auto live_shown = [this] {
        return exists(LIVE_BADGE_ID) || h.find_first(fw::testing::by_text("LIVE")).has_value();
    };
    const auto on_air = [&] {
        for (const auto status : {player::PlaybackStatus::Loading, player::PlaybackStatus::Playing}) {
            store().status.set(status);
            h.settle();
            EXPECT_TRUE(live_shown()) << static_cast<int>(status);
        }
    };
    EXPECT_FALSE(live_shown()) << "kept from the last run, not playing yet";
    struct Failure {
        audio::StreamErrorKind kind;
        const char* message;
        const char* shown;
    };
    const Failure failures[] = {
        {audio::StreamErrorKind::Lost, "end of file", "Playback failed: The connection to the server was lost."},
        {audio::StreamErrorKind::NotFound, "HTTP 404", "Playback failed: Nothing is streaming at this address."},
        {audio::StreamErrorKind::Insecure, "redirect refused: from https down to http",
         "Playback failed: The stream tried to switch to an unencrypted connection, so it wasn't played."},
    };
    for (const Failure& failure : failures) {
        on_air();
        player::fail_playback(player::failed_playing(audio::StreamError{failure.kind, failure.message}));
        h.settle();
        EXPECT_EQ(store().message.get_untracked(), std::optional<std::string>(failure.shown));
        EXPECT_FALSE(live_shown()) << failure.shown;
        EXPECT_FALSE(exists(SEEK_SLIDER_ID)) << failure.shown;
        EXPECT_EQ(text_of(find(DURATION_TEXT_ID)), "") << failure.shown;
    }
    on_air();
    store().status.set(player::PlaybackStatus::Paused);
    h.settle();
    EXPECT_FALSE(live_shown()) << "paused";
    on_air();
    player::stop();
    h.settle();
    EXPECT_FALSE(live_shown()) << "stopped";
    // The row keeps its height without the badge.
    EXPECT_EQ(h.rect(find(SEEK_ROW_ID)).height(), LIVE_BADGE_HEIGHT_PX);
}

TEST_F(SeekRowView, nothing_current_shows_the_slider_the_position_and_an_unknown_total) {
    start_player();
    store().position_ms.set(12'000);
    mount_row();
    EXPECT_TRUE(exists(SEEK_SLIDER_ID));
    EXPECT_FALSE(exists(LIVE_BADGE_ID));
    EXPECT_EQ(text_of(find(ELAPSED_TEXT_ID)), "0:12");
    EXPECT_EQ(text_of(find(DURATION_TEXT_ID)), "\u2013:\u2013\u2013");
    // A press seeks nowhere: there is nothing to seek in.
    h.press(find(SEEK_SLIDER_ID));
    EXPECT_EQ(store().position_ms.get_untracked(), 12'000u);
}

TEST_F(SeekRowView, clearing_the_queue_empties_the_total_and_the_progress_though_the_player_keeps_its_own) {
    start_player({player_song("a")}, 0);
    store().duration_ms.set(200'000);
    store().position_ms.set(50'000);
    mount([] { return fw::ui::box().child(seek_row()).child(bar_progress_line()); });
    const auto thumb = h.find(fw::testing::by_class(kit::SLIDER_THUMB_CLASS));
    const QRectF host = h.rect(find(SEEK_SLIDER_ID));
    ASSERT_EQ(text_of(find(ELAPSED_TEXT_ID)), "0:50");
    ASSERT_GT(h.rect(find(PROGRESS_LINE_ID)).width(), 0);

    player::clear_queue();
    h.settle();
    EXPECT_EQ(store().position_ms.get_untracked(), 50'000u) << "the player's clear keeps its position";
    EXPECT_EQ(store().duration_ms.get_untracked(), 200'000u) << "and its duration";
    EXPECT_EQ(text_of(find(DURATION_TEXT_ID)), "\u2013:\u2013\u2013");
    EXPECT_EQ(h.rect(find(PROGRESS_LINE_ID)).width(), 0);
    EXPECT_NEAR(h.rect(thumb).center().x(), host.left(), 0.5);
}

TEST_F(SeekRowView, the_slider_follows_the_position_and_a_duration_learnt_late) {
    start_player({player_song("a")}, 0);
    store().duration_ms.set(std::nullopt);
    store().position_ms.set(50'000);
    mount_row();
    const auto thumb = h.find(fw::testing::by_class(kit::SLIDER_THUMB_CLASS));
    const QRectF host = h.rect(find(SEEK_SLIDER_ID));
    EXPECT_NEAR(h.rect(thumb).center().x(), host.left(), 0.5);
    store().duration_ms.set(200'000);
    h.settle();
    EXPECT_NEAR(h.rect(thumb).center().x(), host.left() + host.width() / 4, 0.5);
}

// A screen reader reads the position as a time within the total, in seconds, and steps it by five
// seconds; the arrow keys step it as far, and a value it asks for seeks there.
TEST_F(SeekRowView, a_screen_reader_reads_the_position_as_a_time_and_steps_by_five_seconds) {
    play_songs({player_song("a")});
    m_engines->last->state_now.position_ms = 18'000;
    poll_engine();
    mount_row();
    const fw::ui::Element slider = h.find(fw::testing::by_class(kit::SLIDER_CLASS));
    const auto read = [&] { return node(slider.id()).accessible_readers->value(); };
    EXPECT_EQ(read(),
              (fw::ui::AccessibleValue{.value = 18, .minimum = 0, .maximum = 200, .step = 5, .text = "0:18 of 3:20"}));
    const auto last_command = [&] { return m_engines->last->commands.back(); };
    h.focus(slider);
    h.key("arrowright");
    poll_engine();
    EXPECT_EQ(last_command(), "seek 23000");
    h.key("arrowleft");
    poll_engine();
    EXPECT_EQ(last_command(), "seek 18000");
    slider.dispatch(fw::ui::SetValueRequest{.value = 60});
    poll_engine();
    EXPECT_EQ(last_command(), "seek 60000");
    EXPECT_EQ(read().text, "1:00 of 3:20");
    // Nothing known of the total: the words say so, and a reader's value seeks nowhere.
    store().duration_ms.set(std::nullopt);
    h.settle();
    EXPECT_EQ(read().text, "1:00 of \u2013:\u2013\u2013");
    const std::size_t before = m_engines->last->commands.size();
    slider.dispatch(fw::ui::SetValueRequest{.value = 10});
    poll_engine();
    EXPECT_EQ(m_engines->last->commands.size(), before);
}

TEST(LiveBadgeText, is_the_localised_live_in_upper_case) {
    const auto source = std::filesystem::path(std::getenv("TOLVEX_TEST_SOURCE_DIR")) / "assets/locales";
    std::string tables = "{";
    for (const char* language : {"en", "es", "pt-BR"}) {
        if (tables.size() > 1)
            tables += ",";
        const std::string name(language);
        tables += "\"" + name + "\": " + tolvex::testing::read_file(source / (name + ".json"));
    }
    ASSERT_TRUE(fw::i18n::install_locale_tables(tables + "}"));
    const std::pair<const char*, const char*> cases[] = {{"en", "LIVE"}, {"es", "EN DIRECTO"}, {"pt-BR", "AO VIVO"}};
    for (const auto& [language, text] : cases) {
        fw::i18n::set_language(language);
        EXPECT_EQ(live_badge_text(), text) << language;
    }
    fw::i18n::reset_for_tests();
}

class LiveBadgePulse : public SeekRowView {
protected:
    float dot_opacity_after(std::chrono::milliseconds time) {
        h.advance(time);
        return animated_opacity(find(LIVE_DOT_ID));
    }
};

TEST_F(LiveBadgePulse, the_dot_breathes_while_the_stream_loads_and_stays_while_it_plays) {
    start_player({player_song("fm", "radio")}, 0);
    store().status.set(player::PlaybackStatus::Playing);
    mount_row();
    EXPECT_EQ(dot_opacity_after(std::chrono::milliseconds(0)), 1.0f);
    store().status.set(player::PlaybackStatus::Loading);
    EXPECT_NEAR(dot_opacity_after(std::chrono::milliseconds(900)), LIVE_PULSE_LOW, 0.02f);
    EXPECT_NEAR(dot_opacity_after(std::chrono::milliseconds(900)), 1.0f, 0.02f);
    EXPECT_NEAR(dot_opacity_after(std::chrono::milliseconds(900)), LIVE_PULSE_LOW, 0.02f);
    store().status.set(player::PlaybackStatus::Playing);
    EXPECT_EQ(dot_opacity_after(std::chrono::milliseconds(0)), 1.0f);
    EXPECT_EQ(dot_opacity_after(std::chrono::milliseconds(450)), 1.0f);
}

TEST_F(LiveBadgePulse, with_reduced_motion_the_dot_never_breathes) {
    h.set_reduced_motion(true);
    start_player({player_song("fm", "radio")}, 0);
    mount_row();
    store().status.set(player::PlaybackStatus::Loading);
    EXPECT_EQ(dot_opacity_after(std::chrono::milliseconds(450)), 1.0f);
    EXPECT_EQ(dot_opacity_after(std::chrono::milliseconds(900)), 1.0f);
}

}  // namespace
}  // namespace tolvex::pages
