// The playback session's transitions against fakes: loading to playing, pause and play, the end of an
// item advancing the queue, failures ending in "player.failed", and each way's teardown when the session
// ends or is dropped.

#include "framework/log/log.h"
#include "framework/media/fake_video_element.h"
#include "player/session/failure_words.h"
#include "player/session/session_support.h"
#include "player/session/source_generations.h"
#include "player/store/command_queue.h"
#include "player/store/pending_state.h"
#include "session_fixture.h"

namespace tolvex::player {
namespace {

using tolvex::audio::MediaTime;
using tolvex::audio::StreamEvent;
using namespace std::chrono_literals;

// Plays queues through the session driver and compares what reaches the fakes and the store. A
// test calls a player action or lets a fake report something, then run() gives the session its
// turn, and the command lists, status and queue index are checked. The stream fake pushes events,
// so run() is enough for it, while the native engine and the web page are polled, so their reports
// are picked up once advance() has passed NATIVE_POLL or WEB_POLL. The stage is driven through the
// store alone. Command lists keep growing for the whole test, so an expected list also holds what
// SetUp caused.
class StreamSession : public testing::SessionTest {
protected:
    void SetUp() override {
        testing::SessionTest::SetUp();
        start_session_player({testing::make_track("s1", "local", "https://files.example/one.mp3"),
                              testing::make_track("s2", "local", "https://files.example/two.mp3")});
        play();
        run();
    }
};

TEST_F(StreamSession, goes_from_loading_to_playing_follows_time_and_pauses_and_plays) {
    // These two commands come from SetUp. The load already carries the volume, 0.8, so no separate
    // volume command follows, and the status stays Loading because the fake has reported nothing
    // yet.
    EXPECT_EQ(stream_commands(), (std::vector<std::string>{"load https://files.example/one.mp3 0.8 1", "play"}));
    EXPECT_EQ(status(), PlaybackStatus::Loading);

    // One batch, handled in order within a single run(). The started event makes the session
    // Playing and records the play. The other two only fill in the duration, 60'000 ms, and the
    // position, 1'500 ms.
    m_stream->push_events({StreamEvent::duration_known(MediaTime::from_ms(60'000), true), StreamEvent::started(),
                           StreamEvent::time_update(MediaTime::from_ms(1'500), std::nullopt)});
    run();
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(store().duration_ms.get_untracked(), 60'000u);
    EXPECT_EQ(position(), 1'500u);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"s1"}));

    pause();
    run();
    // The fake does not answer a pause command by itself, so the paused event is pushed by hand,
    // as a real player would report it.
    m_stream->push_event(StreamEvent::paused());
    run();
    EXPECT_EQ(status(), PlaybackStatus::Paused);
    // Play and seek are asked for in the same turn and must reach the player in that order. The
    // seek is given in ms and arrives in seconds: 30'000 becomes 30.000000000.
    play();
    seek_to(30'000);
    run();
    // Buffering comes after started in the batch, so the turn ends in Loading although the player
    // runs. When buffering ends, the status returns to Playing without another started event.
    m_stream->push_events({StreamEvent::started(), StreamEvent::buffering(true)});
    run();
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    m_stream->push_event(StreamEvent::buffering(false));
    run();
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(stream_commands(), (std::vector<std::string>{"load https://files.example/one.mp3 0.8 1", "play", "pause",
                                                           "play", "seek 30.000000000"}));
    // The second started event belongs to the same session, so the play is not recorded twice.
    EXPECT_EQ(recorded_plays().size(), 1u);
}

// The end of s1 moves the queue from index 0 to 1. The old player is unloaded and released before
// the new load is sent, and the new item begins in Loading again, with its own play command.
TEST_F(StreamSession, the_end_advances_to_the_next_item_with_a_new_player) {
    // (The fake's players share one event queue, so no `closed` follows here: the next player would take it.)
    m_stream->push_events({StreamEvent::started(), StreamEvent::ended()});
    run();
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    EXPECT_EQ(stream_commands(),
              (std::vector<std::string>{"load https://files.example/one.mp3 0.8 1", "play", "unload", "released",
                                        "load https://files.example/two.mp3 0.8 1", "play"}));
}

// The failure drops the player but leaves index 0 current, which is what lets a later play() retry
// the same item. The log capture has to exist before run(), since the warning is written during
// that turn.
TEST_F(StreamSession, an_error_fails_with_its_reason_and_keeps_the_item) {
    const framework::log::Capture log;
    m_stream->push_event(StreamEvent::error({audio::StreamErrorKind::NotFound, "Server returned 404 Not Found"}));
    run();
    // The listener reads the kind's sentence; FFmpeg's words go to the log.
    const std::string text = "Playback failed: Nothing is streaming at this address.";
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, PLAYER_LOG_TARGET,
                             "playback failed (not_found): Server returned 404 Not Found"));
    EXPECT_EQ(m_toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, text}}));
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(store().message.get_untracked(), text);
    EXPECT_FALSE(m_stream->has_player());
    // Play starts the same item again, in a new session.
    play();
    run();
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(stream_commands().back(), "play");
    // The last two commands must be a fresh load and its play. That shows the retry opened a new
    // player rather than resuming the failed one.
    EXPECT_EQ(stream_commands()[stream_commands().size() - 2], "load https://files.example/one.mp3 0.8 1");
}

// A fifth command would mean that the driver had opened the item again after the stop.
TEST_F(StreamSession, stop_drops_the_session_and_starts_none) {
    stop();
    run();
    EXPECT_FALSE(m_stream->has_player());
    EXPECT_EQ(stream_commands().size(), 4u);  // load, play, unload, released
}

// A volume change during a session is sent as its own command, with no reload. The native engine
// differs: its session sends no volume at all.
TEST_F(StreamSession, the_volume_writer_reaches_the_stream) {
    settings::set_volume_setting(0.25f);
    run();
    EXPECT_EQ(stream_commands().back(), "volume 0.25");
}

class NativeSession : public testing::SessionTest {
protected:
    void SetUp() override {
        testing::SessionTest::SetUp();
        start_session_player(testing::local_tracks(2));
        play();
        run();
    }
    // Gives the engine opened last, so it needs an item that was already opened, as SetUp does.
    // After another open it names the new engine, and a test that still needs the old one must
    // keep its own pointer.
    testing::FakePlayback& engine() { return *m_native->last; }
    // Stands for the moment the file is open. A polled engine without a format keeps the session
    // in Loading, so tests that need a playing item call this before they advance.
    void publish_format() { engine().state_now.format = audio::StreamFormat{180'000, 320, 2, 44'100}; }
};

TEST_F(NativeSession, reports_loading_until_the_file_is_open_then_playing_with_its_format) {
    EXPECT_EQ(m_native->opened_paths, (std::vector<std::string>{"/music/a.flac"}));
    // A position alone does not count as playing. With no format set, the poll leaves the status
    // at Loading and records no play.
    engine().state_now.position_ms = 0;
    advance(NATIVE_POLL);
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    EXPECT_TRUE(recorded_plays().empty());

    publish_format();
    engine().state_now.position_ms = 1'000;
    engine().state_now.duration_ms = 181'000;
    advance(NATIVE_POLL);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    // The format and the stream info hold their last numbers in a different order: 320, 2, 44'100
    // in the engine's format must come out as 320, 44'100, 2. The duration below is the engine
    // state's 181'000, not the 180'000 in the format.
    EXPECT_EQ(store().stream_info.get_untracked(), (StreamInfo{320, 44'100, 2, true}));
    EXPECT_EQ(position(), 1'000u);
    EXPECT_EQ(store().duration_ms.get_untracked(), 181'000u);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"a"}));
}

// Commands go out in the turn they are asked for, but the engine's own state is read at the poll.
// The fake's playing flag is therefore cleared by hand and one interval passes before Paused is
// expected.
TEST_F(NativeSession, applies_pause_and_seek_at_once_and_mirrors_the_pause) {
    publish_format();
    advance(NATIVE_POLL);
    pause();
    run();  // no need to wait for the interval
    EXPECT_EQ(engine().commands, (std::vector<std::string>{"pause"}));
    engine().state_now.playing = false;
    advance(NATIVE_POLL);
    EXPECT_EQ(status(), PlaybackStatus::Paused);
    // Unlike the stream player, the engine takes its seek in ms, so 50'000 arrives unchanged.
    seek_to(50'000);
    settings::set_volume_setting(0.3f);  // the mix carries the volume, not the session
    run();
    EXPECT_EQ(engine().commands, (std::vector<std::string>{"pause", "seek 50000"}));
}

// The poll that sees the end moves the queue to index 1, stops the engine with generation 1 and
// opens b.flac. Both lists together show one stop and one new open, so the first file was not
// started again.
TEST_F(NativeSession, the_end_goes_to_the_next_item_and_stops_the_engine_first) {
    publish_format();
    advance(NATIVE_POLL);
    engine().state_now.ended = true;
    advance(NATIVE_POLL);
    EXPECT_EQ(current(), 1u);
    EXPECT_EQ(m_native->stopped, (std::vector<std::uint64_t>{1}));
    EXPECT_EQ(m_native->opened_paths, (std::vector<std::string>{"/music/a.flac", "/music/b.flac"}));
}

// The ended flag and the seek are both waiting when run() gives the session its turn, and no poll
// interval passes in between. The seek wins: the listener asked for another place in this item, so
// the queue must not move on.
TEST_F(NativeSession, a_seek_in_the_turn_of_the_end_keeps_the_item) {
    publish_format();
    advance(NATIVE_POLL);
    store().status.set(PlaybackStatus::Playing);
    engine().state_now.ended = true;
    seek_to(10'000);
    run();
    EXPECT_EQ(current(), 0u);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
}

// No format was published, so the error meets a session that is still loading. The toast carries
// the sentence for the error's kind, the log keeps the decoder's words, and the engine is still
// stopped although it never played.
TEST_F(NativeSession, an_engine_error_fails_and_stops_the_engine) {
    const framework::log::Capture log;
    engine().state_now.error =
        audio::AudioError{audio::AudioErrorKind::NotAudio, "Invalid data found when processing input"};
    advance(NATIVE_POLL);
    EXPECT_EQ(m_toasts.seen,
              (std::vector<testing::SeenToast>{
                  {kit::ToastKind::Error, "Playback failed: The file isn't a sound file Tolvex knows."}}));
    EXPECT_TRUE(log.contains(framework::log::Level::Warn, PLAYER_LOG_TARGET,
                             "playback failed (not_audio): Invalid data found when processing input"));
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    EXPECT_EQ(m_native->stopped, (std::vector<std::uint64_t>{1}));
}

TEST_F(NativeSession, a_replaced_engine_is_neither_commanded_nor_stopped) {
    // Another session registered its engine meanwhile.
    const auto first = m_native->last;
    // Opening through the fake directly gives generation 2 and moves `last` to the new engine,
    // which is why the first one was kept above. The session still holds generation 1, so its
    // pause must not reach the first engine, and its stop must not end an engine that belongs to
    // someone else.
    const OpenedNative newer = m_native->open("/music/other.flac", 0);
    pause();
    run();
    EXPECT_TRUE(first->commands.empty());
    stop();
    run();
    EXPECT_TRUE(m_native->stopped.empty());
    EXPECT_EQ(newer.generation, 2u);
}

// Has no SetUp that plays, because the kept position must be in place before the driver exists and
// the item is opened.
class NativeResume : public testing::SessionTest {};

TEST_F(NativeResume, a_kept_position_opens_the_file_there_and_is_never_sought_after_the_start) {
    // Only the queue is started here, with index 1 current. The driver is created further down,
    // after the pending seek and the shown position are set to 42'000.
    start_with_queue(testing::local_tracks(2), 1);
    set_pending_seek(42'000);
    store().position_ms.set(42'000);
    m_driver = create_session_driver();
    play();
    run();
    EXPECT_EQ(m_native->opened_paths, (std::vector<std::string>{"/music/b.flac"}));
    EXPECT_EQ(m_native->opened_at, (std::vector<std::uint64_t>{42'000}));
    auto& engine = *m_native->last;
    engine.state_now.position_ms = 42'000;
    engine.state_now.format = audio::StreamFormat{180'000, 320, 2, 44'100};
    advance(NATIVE_POLL);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"b"})) << "the play is still recorded when it starts";
    // The file was opened at 42'000, so a later seek to the same place would make the listener
    // hear a jump. The command list must stay empty even after the poll that turns the session to
    // Playing.
    EXPECT_TRUE(engine.commands.empty()) << "no seek once the beginning already plays";
    EXPECT_EQ(position(), 42'000u);

    // The next item starts at its beginning.
    next_track(NextCause::UserSkip);
    run();
    EXPECT_EQ(m_native->opened_at, (std::vector<std::uint64_t>{42'000, 0}));
}

class WebSession : public testing::SessionTest {
protected:
    using Reply = testing::FakeWebSource::Reply;

    void SetUp() override {
        testing::SessionTest::SetUp();
        start_session_player({testing::make_track("y1", "youtube", "yt:1"),
                              testing::make_track("y2", "youtube", "yt:2"),
                              testing::make_track("l", "local", "/music/l.flac")});
    }
    // Queues one answer for the next request. The moment of the call decides which request takes
    // it: before play() it is the load, after the load and volume have gone out it is the next
    // poll.
    void reply(std::optional<plugins::PageState> state) { m_web->replies->push_back(Reply(state)); }
    // The record's order is not the parameters' order: duration comes first, then position, then
    // playing. The default duration of 200'000 ms is what the limits in END_CASES are counted
    // from.
    static plugins::PageState page(bool playing, std::uint64_t position,
                                   std::optional<std::uint64_t> duration = 200'000) {
        return {duration, position, playing, false};
    }
    std::vector<std::string>& requests() { return *m_web->requests; }
};

// A load that succeeds is enough for Playing and for recording the play, before any page state was
// read. The position and the duration come from the first poll.
TEST_F(WebSession, loads_then_sets_the_volume_then_polls_the_page) {
    play();
    run();
    EXPECT_EQ(requests(), (std::vector<std::string>{"load y1", "volume"}));
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    EXPECT_EQ(recorded_plays(), (std::vector<std::string>{"y1"}));
    reply(page(true, 4'000));
    advance(WEB_POLL);
    EXPECT_EQ(requests().back(), "state");
    EXPECT_EQ(position(), 4'000u);
    EXPECT_EQ(store().duration_ms.get_untracked(), 200'000u);
}

// One page report after the load. `position` is in ms on a page of 200'000 ms, and
// `seen_playing_first` tells whether an earlier poll found the page playing.
struct EndCase {
    std::string_view name;
    bool seen_playing_first;
    std::uint64_t position;
    bool ended_flag;
    bool advances;
};

// The limit sits at 197'500: 200'000 - 197'500 leaves 2'500 ms, which ends the item, and 197'499
// leaves 2'501, which is a pause. Position 0 counts as an end because the page was seen playing
// before. The ended flag decides at any distance from the end, here at 50'000. A page never seen
// playing may still be starting, so its report is ignored.
const EndCase END_CASES[] = {
    {"stopping_within_the_last_2500_ms_ends_the_item", true, 197'500, false, true},
    {"stopping_one_ms_earlier_is_a_pause", true, 197'499, false, false},
    {"stopping_back_at_0_ends_the_item", true, 0, false, true},
    {"the_page_saying_ended_ends_the_item", true, 50'000, true, true},
    {"not_playing_before_it_was_ever_seen_playing_changes_nothing", false, 197'500, false, false},
};

class WebEndRule : public WebSession, public ::testing::WithParamInterface<EndCase> {};

TEST_P(WebEndRule, decides_between_the_end_and_a_pause) {
    const EndCase& c = GetParam();
    play();
    run();
    // A playing report at 1'000 ms, far from both ends, makes the next report a change from
    // playing to stopped.
    if (c.seen_playing_first) {
        reply(page(true, 1'000));
        advance(WEB_POLL);
    }
    plugins::PageState stopped_page = page(false, c.position);
    stopped_page.ended = c.ended_flag;
    reply(stopped_page);
    advance(WEB_POLL);
    EXPECT_EQ(current(), c.advances ? 1u : 0u);
    if (!c.advances) {
        // Where the item stays, the two outcomes differ: a page that was playing is now Paused,
        // and one that never played keeps the Playing status from its load.
        EXPECT_EQ(status(), c.seen_playing_first ? PlaybackStatus::Paused : PlaybackStatus::Playing);
    }
}

// The row's name becomes part of the test's name, so it must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Player, WebEndRule, ::testing::ValuesIn(END_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The reply is queued before play(), so the load takes it. The source's words are shown without
// the "Playback failed:" prefix. No volume request follows a failed load, but the page still gets
// its delayed pause.
TEST_F(WebSession, a_failed_load_fails_and_pauses_the_page_300_ms_later) {
    m_web->replies->push_back(
        Reply(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Refused, "This video is unavailable"})));
    play();
    run();
    EXPECT_EQ(m_toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, "This video is unavailable"}}));
    EXPECT_EQ(status(), PlaybackStatus::Stopped);
    advance(DELAYED_PAUSE_WAIT);
    EXPECT_EQ(requests(), (std::vector<std::string>{"load y1", "pause"}));
}

// The error is queued after the load and the volume have gone out, so the first poll takes it.
// That costs one toast only: polling continues, the second poll brings 2'000, and the status never
// leaves Playing.
TEST_F(WebSession, a_failed_request_other_than_load_is_a_toast_and_the_session_goes_on) {
    play();
    run();
    m_web->replies->push_back(
        Reply(std::unexpected(plugins::SourceError{plugins::SourceErrorKind::Unreachable, "page not ready"})));
    advance(WEB_POLL);
    reply(page(true, 2'000));
    advance(WEB_POLL);
    EXPECT_EQ(m_toasts.seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, "page not ready"}}));
    EXPECT_EQ(position(), 2'000u);
    EXPECT_EQ(status(), PlaybackStatus::Playing);
}

// y1 and y2 share one page, so a delayed pause from y1's teardown would silence y2. The exact list
// also relies on DELAYED_PAUSE_WAIT ending before the first poll of y2, or a "state" request would
// stand in it.
TEST_F(WebSession, moving_to_an_item_of_the_same_source_does_not_pause_its_page) {
    play();
    run();
    next_track(NextCause::UserSkip);
    run();
    advance(DELAYED_PAUSE_WAIT);
    EXPECT_EQ(requests(), (std::vector<std::string>{"load y1", "volume", "load y2", "volume"}));
}

TEST_F(WebSession, moving_to_another_source_or_stopping_pauses_the_page) {
    play();
    run();
    // Index 2 is a local file, so nothing else will use the page and it gets its pause after the
    // wait. The second half reaches the same result through stop(), with no next item.
    play_index(2);
    run();
    advance(DELAYED_PAUSE_WAIT);
    EXPECT_EQ(requests(), (std::vector<std::string>{"load y1", "volume", "pause"}));
    play_index(0);
    run();
    stop();
    run();
    advance(DELAYED_PAUSE_WAIT);
    EXPECT_EQ(requests().back(), "pause");
}

// No page report is scripted and no poll interval passes, so each status comes from the action
// itself. The seek reaches the page in ms.
TEST_F(WebSession, pause_and_play_show_at_once_and_reach_the_page) {
    play();
    run();
    pause();
    run();
    EXPECT_EQ(status(), PlaybackStatus::Paused);
    play();
    run();
    EXPECT_EQ(status(), PlaybackStatus::Playing);
    seek_to(5'000);
    run();
    EXPECT_EQ(requests(), (std::vector<std::string>{"load y1", "volume", "pause", "play", "seek 5000"}));
}

class VideoSession : public testing::SessionTest {
protected:
    void SetUp() override {
        testing::SessionTest::SetUp();
        start_session_player({testing::make_track("v", "local", "/videos/clip.mov"),
                              testing::make_track("w", "local", "/videos/w.webm")});
        play();
        run();
    }
};

TEST_F(VideoSession, shows_the_file_on_the_stage_and_forwards_pause_and_seek) {
    EXPECT_EQ(store().video_source.get_untracked(), (VideoSource{"/videos/clip.mov", 1}));
    EXPECT_EQ(status(), PlaybackStatus::Loading);
    auto script = std::make_shared<framework::media::FakeVideoScript>();
    framework::media::FakeVideoElement element(script);
    store().video_element.fill(&element);
    // Nothing here reports that the element has started, so the status is set by hand to give
    // pause() something to pause.
    store().status.set(PlaybackStatus::Playing);
    pause();
    run();
    EXPECT_TRUE(store().video_paused.get_untracked());
    EXPECT_EQ(status(), PlaybackStatus::Paused);
    play();
    seek_to(12'500);
    run();
    EXPECT_FALSE(store().video_paused.get_untracked());
    // The element takes seconds, so 12'500 ms arrives as 12.5.
    EXPECT_EQ(element.seeks(), (std::vector<double>{12.5}));
    // The store holds the address of a local object. It has to be given back before the test body
    // ends, since TearDown disposes the driver after the element is gone.
    store().video_element.release(&element);
}

// The number in the record rises from 1 to 2 with the new item, so the stage can tell a new start
// from the old one. Stop leaves no record at all.
TEST_F(VideoSession, the_next_item_brings_a_new_record_and_stop_empties_the_stage) {
    next_track(NextCause::UserSkip);
    run();
    EXPECT_EQ(store().video_source.get_untracked(), (VideoSource{"/videos/w.webm", 2}));
    stop();
    run();
    EXPECT_EQ(store().video_source.get_untracked(), std::nullopt);
}

TEST_F(StreamSession, a_new_generation_without_a_current_item_drops_the_session_and_starts_none) {
    // Both values are written before the single run(), so the driver meets a new generation with
    // nothing to play. It must close the old player, giving the third and fourth commands, and
    // send no further load.
    store().current.set(std::nullopt);
    store().generation.set(generation() + 1);
    run();
    EXPECT_FALSE(m_stream->has_player());
    EXPECT_EQ(stream_commands().size(), 4u);
}

}  // namespace
}  // namespace tolvex::player
