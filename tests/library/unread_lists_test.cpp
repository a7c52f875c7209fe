// The library and the playlists are one record: a track removed from the library is copied into the
// playlists that name it. While either list could not be read at the start, neither is written; once both
// read, the one that could not be read is the kept list with what the run added, the other the run's, and a
// removal made meanwhile gives the kept playlists their copies. Through the store's fault seam.

#include "framework/core/data_folder.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "library/local_source.h"
#include "library/playlist_writers.h"
#include "library_fixture.h"
#include "persist/unread_records.h"
#include "support/failing_calls.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace tolvex::library {
namespace {

namespace storage = framework::storage;
using Call = framework::core::sys::Call;
using tolvex::testing::FailingCalls;
using tolvex::testing::track;

constexpr int UNTIL_STOPPED = 1000;

std::vector<std::string> ids_of(const std::vector<Track>& tracks) {
    std::vector<std::string> ids;
    for (const auto& item : tracks)
        ids.push_back(item.id);
    return ids;
}

std::vector<std::string> ids_of(const std::vector<Playlist>& playlists) {
    std::vector<std::string> ids;
    for (const auto& item : playlists)
        ids.push_back(item.id);
    return ids;
}

// Both lists long enough for a file of their own.
std::vector<Track> kept_tracks() {
    std::vector<Track> tracks;
    for (int i = 0; i < 60; ++i)
        tracks.push_back(track("kept" + std::to_string(i)));
    return tracks;
}

std::vector<Playlist> kept_playlists() {
    Playlist mix{"mix", "Mix", {}, 1, {}, std::nullopt};
    for (int i = 0; i < 60; ++i)
        mix.track_ids.push_back("kept" + std::to_string(i));
    Playlist other{"other", "Other " + std::string(4096, 'o'), {"kept1"}, 2, {}, std::nullopt};
    return {mix, other};
}

class UnreadLists : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        use_file_storage();
        persist::persist_save_tracks(persist::LIBRARY_KEY, kept_tracks());
        persist::persist_save(persist::PLAYLISTS_KEY, kept_playlists());
        ASSERT_TRUE(storage::flush_storage());
    }

    // The value file of `key` in the values folder.
    std::string file_of(std::string_view key) const {
        for (const auto& entry : std::filesystem::directory_iterator(m_folder.path() / storage::VALUES_FOLDER)) {
            const std::string name = entry.path().filename().string();
            if (name.find(std::string(key).substr(std::string("tolvex.").size())) != std::string::npos)
                return name;
        }
        ADD_FAILURE() << key << " has no file of its own";
        return "";
    }

    // A start whose read of `key`'s file fails until stop_failing().
    void start_without(std::string_view key) {
        const std::string file = file_of(key);
        storage::install_storage(nullptr);
        persist::reset_for_tests();
        m_calls.fail_named(Call::Open, file, EMFILE, UNTIL_STOPPED);
        auto lists = load_stored_lists(nullptr);
        init_library(std::move(lists.tracks), std::move(lists.playlists));
    }

    // The store can read again, and the lists wait no more.
    void read_again() {
        m_calls.stop_failing();
        clock.advance(persist::LONGEST_READ_AGAIN);
        EXPECT_FALSE(persist::is_awaited(persist::LIBRARY_KEY));
    }

    // The next start's lists.
    StoredLists restarted() {
        EXPECT_TRUE(storage::flush_storage());
        storage::install_storage(nullptr);
        persist::reset_for_tests();
        return load_stored_lists(nullptr);
    }

    FailingCalls m_calls;
};

TEST_F(UnreadLists, a_library_that_could_not_be_read_takes_the_runs_additions_once_it_reads) {
    start_without(persist::LIBRARY_KEY);
    EXPECT_TRUE(read_library().empty());
    (void)add_to_library({track("added")});
    const std::string made = create_playlist("New");
    storage::flush_storage();
    m_calls.pause();
    EXPECT_EQ(ids_of(persist::persist_load<std::vector<Playlist>>(persist::PLAYLISTS_KEY).value()),
              ids_of(kept_playlists()))
        << "the playlists, which could be read, were not written either";
    m_calls.resume();

    read_again();
    std::vector<std::string> library = ids_of(kept_tracks());
    library.push_back("added");
    std::vector<std::string> playlists = ids_of(kept_playlists());
    playlists.push_back(made);
    EXPECT_EQ(ids_of(read_library()), library);
    EXPECT_EQ(ids_of(read_playlists()), playlists);
    const StoredLists next = restarted();
    EXPECT_EQ(ids_of(next.tracks), library);
    EXPECT_EQ(ids_of(next.playlists), playlists);
}

// The probe of a removal while the playlists could not be read: the library used to be written without the
// track, and the playlists that named it, refused, kept no copy: the next start lost it from them.
TEST_F(UnreadLists, a_track_removed_while_the_playlists_could_not_be_read_stays_in_the_playlists_that_name_it) {
    start_without(persist::PLAYLISTS_KEY);
    ASSERT_EQ(read_library().size(), kept_tracks().size());
    EXPECT_TRUE(read_playlists().empty());
    const std::vector<std::string> removed = {"kept1"};
    remove_from_library(removed);
    storage::flush_storage();

    read_again();
    const StoredLists next = restarted();
    EXPECT_EQ(next.tracks.size(), kept_tracks().size() - 1);
    ASSERT_EQ(ids_of(next.playlists), ids_of(kept_playlists()));
    for (const Playlist& playlist : next.playlists) {
        SCOPED_TRACE(playlist.id);
        ASSERT_EQ(playlist.tracks.size(), 1u) << "the removed track is kept by the playlist";
        EXPECT_EQ(playlist.tracks[0].id, "kept1");
    }
}

// The music folders' last scan, kept for the local source: one that could not be read when the source
// first needed it comes back once it reads, so the source does not stay empty for the run.
TEST_F(UnreadLists, the_kept_scan_that_could_not_be_read_comes_back_once_it_reads) {
    persist::persist_save_tracks(persist::LOCAL_FOUND_KEY, kept_tracks());
    ASSERT_TRUE(storage::flush_storage());
    start_without(persist::LOCAL_FOUND_KEY);
    const LocalScanStore scan = local_found_signal();
    EXPECT_TRUE(scan.found.get_untracked().empty());
    read_again();
    EXPECT_EQ(ids_of(scan.found.get_untracked()), ids_of(kept_tracks()));
}

}  // namespace
}  // namespace tolvex::library
