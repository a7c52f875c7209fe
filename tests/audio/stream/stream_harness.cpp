/*
 * Drives a stream player from a test by alternating two steps: take the events that are ready,
 * then let Qt's loop run briefly. run_until() is the core, and wait_for() and run_for() are built
 * on it with different end conditions. Events gather in one record that the query methods read,
 * and a cursor into it remembers how far the waits have got. Waiting for threads to end uses the
 * same short turns but needs no player.
 */
#include "stream_harness.h"

#include "audio/stream/stream_thread_yard.h"
#include "framework/media/media_fixtures.h"
#include "support/temp_folder.h"

#include <QEventLoop>
#include <QTimer>

namespace tolvex::audio::test_support {

namespace {

// How long the loop runs between two looks at the condition, so a wait may pass its guard by about
// this much.
constexpr std::chrono::milliseconds TURN{20};

void turn_the_loop() {
    QEventLoop loop;
    // The loop is the timer's context object, so the quit is tied to this very loop.
    QTimer::singleShot(TURN, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

// The static is built on the first call and shared by later ones. The files are read into strings
// before the folder object goes out of scope, so the result does not depend on the disk.
const StreamFixtures& stream_fixtures() {
    static const StreamFixtures fixtures = [] {
        tolvex::testing::TempFolder folder("tolvex-stream-fixtures");
        using namespace tolvex::testing;
        StreamFixtures made;
        made.stream_mp3 = read_file(make_stream_mp3(folder.path(), StreamFixtures::STREAM_SECONDS));
        made.stream_ogg = read_file(make_stream_ogg(folder.path(), StreamFixtures::STREAM_SECONDS));
        made.file_mp3 = read_file(make_file_mp3(folder.path(), StreamFixtures::FILE_SECONDS));
        return made;
    }();
    return fixtures;
}

// Runs after the test body, when players local to it are already destroyed.
void StreamPlayerTest::TearDown() {
    EXPECT_TRUE(stream_threads_end()) << live_stream_threads() << " stream threads outlived the test";
}

void StreamPlayerTest::collect(StreamPlayer& player) {
    // Stopping at Closed matters: a closed queue repeats that event for good, and taking until
    // empty would not end.
    while (!closed_seen) {
        auto event = player.take_event(framework::tasks::Waker());
        if (!event)
            return;
        closed_seen = event->kind == StreamEventKind::Closed;
        events.push_back(std::move(*event));
    }
}

bool StreamPlayerTest::run_until(StreamPlayer& player, const std::function<bool()>& done,
                                 std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    for (;;) {
        collect(player);
        // The condition is checked before the deadline, so it gets at least one look and an event
        // that arrives in the last turn still counts.
        if (done())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        turn_the_loop();
    }
}

// The cursor moves only on a match, to just behind it. With started, paused, started on record,
// waiting for Paused sets it to 2, and the next wait for Started finds the third event, not the
// first. A wait that fails leaves the cursor where it was.
std::optional<StreamEvent> StreamPlayerTest::wait_for(StreamPlayer& player, StreamEventKind kind,
                                                      std::chrono::milliseconds guard) {
    std::optional<StreamEvent> found;
    run_until(
        player,
        [&] {
            for (std::size_t i = m_waited; i < events.size(); ++i) {
                if (events[i].kind == kind) {
                    found = events[i];
                    m_waited = i + 1;
                    return true;
                }
            }
            // After Closed nothing more is collected, so the wait ends early and returns nothing
            // instead of sitting out the guard.
            return closed_seen;
        },
        guard);
    return found;
}

void StreamPlayerTest::run_for(StreamPlayer& player, std::chrono::milliseconds duration) {
    // The condition is never true, so the guard acts as the duration and the false that comes back
    // means nothing.
    run_until(
        player, [] { return false; }, duration);
}

bool StreamPlayerTest::stream_threads_end(std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (live_stream_threads() > 0) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        turn_the_loop();
    }
    return true;
}

// All three go together: an old cursor would skip the next player's first events, and a
// closed_seen left true would keep collect() from taking anything.
void StreamPlayerTest::forget_events() {
    events.clear();
    closed_seen = false;
    m_waited = 0;
}

std::vector<std::string> StreamPlayerTest::kinds() const {
    std::vector<std::string> out;
    for (const auto& event : events)
        out.emplace_back(stream_event_kind_name(event.kind));
    return out;
}

std::optional<StreamEvent> StreamPlayerTest::last_time_update() const {
    // Searching from the back finds the newest update without walking the whole record.
    for (auto it = events.rbegin(); it != events.rend(); ++it) {
        if (it->kind == StreamEventKind::TimeUpdate)
            return *it;
    }
    return std::nullopt;
}

// Looks at the whole record and ignores the cursor, so events that a wait has already passed still
// count.
bool StreamPlayerTest::has_event(StreamEventKind kind) const {
    for (const auto& event : events) {
        if (event.kind == kind)
            return true;
    }
    return false;
}

}  // namespace tolvex::audio::test_support
