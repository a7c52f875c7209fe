// The effects that keep the queue and the position, driven by plain signals standing in for the player store.

#include "persist/kept_effects.h"

#include "framework/reactive/batch.h"
#include "persist/kept_json.h"
#include "persist/kept_start.h"
#include "persist/storage_fixture.h"

#include <gtest/gtest.h>

namespace tolvex::persist {
namespace {

namespace reactive = framework::reactive;

enum class Status : std::uint8_t { Stopped, Loading, Playing, Paused };

Track kept_track(std::string id, std::optional<std::uint64_t> duration = std::nullopt) {
    // The values follow the order of Track's members, so a member added in the middle of Track
    // would shift them. The id also makes the title and the locator, which keeps tracks with
    // different ids unequal.
    return Track{id, "local", "T " + id, "", "", duration, std::nullopt, "/" + id, 0, std::nullopt};
}

// The player store's signals that the effects read, made from a starting state.
struct PlayerSignals {
    // Queue, index, origin and position come from what was loaded, while the status begins at
    // Stopped whatever the start holds.
    explicit PlayerSignals(const KeptStart& start)
        : queue(reactive::create_signal(start.queue)),
          index(reactive::create_signal(start.current_index)),
          origin(reactive::create_signal(start.origin)),
          status(reactive::create_signal(Status::Stopped)),
          position(reactive::create_signal(start.position_ms)) {}

    // Kept apart from the constructor so that the signals hold the loaded state before any effect
    // sees them. The checkpoint decides when the position is written, and the position signal
    // supplies the milliseconds.
    void wire() {
        save_kept_queue(queue, origin);
        auto checkpoint = position_checkpoint(index, position, status, Status::Loading);
        save_kept_position(checkpoint, position);
    }

    reactive::Signal<std::vector<Track>> queue;
    reactive::Signal<std::optional<std::uint64_t>> index;
    reactive::Signal<std::optional<PlayedFrom>> origin;
    reactive::Signal<Status> status;
    reactive::Signal<std::uint64_t> position;
};

using KeptEffects = testing::StorageTest;

TEST_F(KeptEffects, an_unreadable_queue_is_copied_aside_and_both_keys_are_removed_at_start) {
    // An index of -1 does not fit the unsigned index, which makes the whole record unreadable
    // although its track list is well formed.
    const std::string bad = R"({"tracks":[],"index":-1})";
    store(QUEUE_KEY, bad);
    // This record is readable by itself, yet it must go too, since no queue is left for its index
    // to point into.
    store(POSITION_KEY, R"({"index":0,"ms":5000})");
    PlayerSignals player(load_kept_start());
    player.wire();
    EXPECT_EQ(stored(QUEUE_KEY), std::nullopt);
    EXPECT_EQ(stored(POSITION_KEY), std::nullopt);
    const auto side = m_folder.path() / "tolvex.player.queue.unreadable.json";
    EXPECT_EQ(tolvex::testing::read_file(side), bad);
    auto records = persist_records();
    ASSERT_EQ(records.size(), 2u);
    // Two records are expected, but only the text of the second is compared here.
    EXPECT_EQ(records[1],
              warning("storage `tolvex.player.queue` was unreadable; its text was copied to " + side.string()));
}

TEST_F(KeptEffects,
       a_queue_of_the_earlier_form_is_written_back_in_the_present_form_without_the_index_that_did_not_count) {
    // The earlier form holds the index inside the queue record. Index 5 lies outside a list of one
    // track, so it does not count and there is no current item.
    store(QUEUE_KEY, R"({"index":5,"tracks":[{"id":"a","source":"local","title":"A","locator":"/a"}]})");
    store(POSITION_KEY, R"({"index":5,"ms":5000})");
    PlayerSignals player(load_kept_start());
    player.wire();
    EXPECT_EQ(stored(QUEUE_KEY),
              R"({"tracks":[{"id":"a","source":"local","title":"A","artist":"","album":"","duration_ms":null,)"
              R"("artwork":null,"locator":"/a","added_ms":0}]})");
    EXPECT_EQ(stored(POSITION_KEY), std::nullopt)
        << "the position now names the current item, and there is none: the next start has none either";
    EXPECT_EQ(load_kept_start().current_index, std::nullopt);
    EXPECT_TRUE(persist_records().empty());
}

TEST_F(KeptEffects,
       the_queue_is_rewritten_only_when_its_tracks_or_origin_change_and_a_track_change_writes_the_position) {
    PlayerSignals player(KeptStart{});
    player.wire();
    EXPECT_EQ(memory().writes(), 0u) << "removing absent keys changes nothing";
    player.queue.set({kept_track("a"), kept_track("b")});
    player.index.set(0);
    const auto queue_text = stored(QUEUE_KEY);
    auto writes = memory().writes();
    // The count is taken just before the change, so the one new write can only come from this
    // line. It is the position record, with 0 ms because the position has not moved.
    player.index.set(1);
    EXPECT_EQ(memory().writes(), writes + 1) << "a track change writes one record";
    EXPECT_EQ(stored(QUEUE_KEY), queue_text) << "and it is not the queue";
    EXPECT_EQ(stored(POSITION_KEY), R"({"index":1,"ms":0})");
    writes = memory().writes();
    player.index.set(1);
    // From Stopped to Paused neither enters nor leaves Loading, so the checkpoint stays the same.
    player.status.set(Status::Paused);
    EXPECT_EQ(memory().writes(), writes) << "an equal index and a status change write nothing";
    player.origin.set(PlayedFrom::playlist("p", "Mix"));
    // The queue record carries no index, hence the nullopt; the next start finds index 1 through
    // the position record.
    EXPECT_EQ(read_stored<KeptQueue>(*stored(QUEUE_KEY)).value(),
              (KeptQueue{{kept_track("a"), kept_track("b")}, std::nullopt, PlayedFrom::playlist("p", "Mix"), false}));
    EXPECT_EQ(load_kept_start().current_index, 1u);
    player.index.set(std::nullopt);
    EXPECT_EQ(stored(POSITION_KEY), std::nullopt) << "without a current item nothing names one";
    EXPECT_TRUE(stored(QUEUE_KEY).has_value());
    // The position key was just removed, so an item is made current again; otherwise the last
    // check would hold without the clearing doing anything. The index stays at 0 while the queue
    // empties, so it is the empty queue that removes the position.
    player.index.set(0);
    player.queue.set({});
    EXPECT_EQ(stored(QUEUE_KEY), std::nullopt);
    EXPECT_EQ(stored(POSITION_KEY), std::nullopt) << "clearing the queue removes both keys";
}

TEST_F(KeptEffects, playing_twelve_seconds_writes_at_the_start_out_of_loading_and_at_each_new_slice) {
    PlayerSignals player(KeptStart{});
    player.wire();
    std::vector<std::uint64_t> written;
    // Notes the stored milliseconds only when they differ from the last ones noted, so a second
    // write of the same value would not show in the list.
    auto note = [&] {
        auto text = stored(POSITION_KEY);
        if (!text)
            return;
        auto ms = read_stored<KeptPosition>(*text).value().ms;
        if (written.empty() || written.back() != ms)
            written.push_back(ms);
    };
    // The batch lets the effects see queue, index and status change together, as one start of a
    // track with position 0.
    reactive::batch([&] {
        player.queue.set({kept_track("a", 60000)});
        player.index.set(0);
        player.status.set(Status::Loading);
    });
    note();
    // Still loading, so 300 is not written yet; it is written when the status turns to Playing.
    player.position.set(300);
    note();
    player.status.set(Status::Playing);
    note();
    // With slices of 5000 ms, 4000 is in slice 0, 5003 is the first value in slice 1 and 10001 the
    // first in slice 2. The stored value is the actual position, not the slice's edge.
    for (std::uint64_t ms : {1000, 2000, 3000, 4000, 5003, 6000, 7000, 8000, 9000, 10001, 11000, 12000}) {
        player.position.set(ms);
        note();
    }
    EXPECT_EQ(written, (std::vector<std::uint64_t>{0, 300, 5003, 10001}));
}

TEST_F(KeptEffects, with_no_current_item_the_position_is_never_written) {
    PlayerSignals player(KeptStart{});
    player.wire();
    player.queue.set({kept_track("a")});
    // A position in a later slice and a change into Loading would each move the checkpoint if an
    // item were current.
    player.position.set(12000);
    player.status.set(Status::Loading);
    EXPECT_EQ(stored(POSITION_KEY), std::nullopt);
    // The stored queue shows that the effects were running, so the missing position is not just
    // the result of nothing being wired.
    EXPECT_TRUE(stored(QUEUE_KEY).has_value());
}

}  // namespace
}  // namespace tolvex::persist
