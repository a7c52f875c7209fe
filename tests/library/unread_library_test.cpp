// The kept library through a start whose system calls fail as a busy or failing system does, in the manner
// of SQLite's I/O-error tests: for each failure of the moment, every call of a start (the store's opening,
// the library's load, a track added and saved, the flush at the quit) fails in turn, once; then the program
// starts again with every call succeeding. The kept library is always still there: a start that could not
// read it ran on an empty library, and its change was refused, logged and told, never written over it.

#include "framework/core/data_folder.h"
#include "framework/storage/file_storage.h"
#include "library/library_store.h"
#include "library/library_writers.h"
#include "library_fixture.h"
#include "persist/storage_health.h"
#include "support/failing_calls.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace tolvex::library {
namespace {

namespace storage = framework::storage;
using tolvex::testing::FailingCalls;
using tolvex::testing::track;

constexpr std::chrono::seconds UNREAD_WAIT{10};

// Enough tracks that the list has a file of its own.
std::vector<Track> unread_kept_tracks() {
    std::vector<Track> tracks;
    for (int i = 0; i < 100; ++i)
        tracks.push_back(track("kept" + std::to_string(i)));
    return tracks;
}

std::vector<std::string> unread_ids_of(const std::vector<Track>& tracks) {
    std::vector<std::string> ids;
    for (const auto& track : tracks)
        ids.push_back(track.id);
    return ids;
}

// What one start did.
struct StartSeen {
    bool loaded_library = false;  // the kept library was read
    bool flushed = false;
    bool memory_only = false;
};

class UnreadLibrary : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        persist::watch_storage_health();
    }
    void TearDown() override {
        persist::stop_watching_storage_health();
        storage::install_storage(m_memory);
        m_data.reset();
        framework::core::reset_data_folder_for_tests();
        LibraryTest::TearDown();
    }

    // A fresh data folder holding the kept library, written without faults.
    void keep() {
        m_calls.pause();
        storage::install_storage(m_memory);
        m_data.emplace();
        framework::core::reset_data_folder_for_tests();
        persist::reset_for_tests();
        auto store = std::make_shared<storage::FileStorage>();
        storage::install_storage(store);
        persist::persist_save_tracks(persist::LIBRARY_KEY, KEPT);
        ASSERT_TRUE(store->flush(UNREAD_WAIT));
        storage::install_storage(m_memory);
        framework::core::reset_data_folder_for_tests();
        m_calls.resume();
    }

    // A start as far as the library goes: the settings' read opens the store, the lists are loaded and the
    // library made, a track is added (which saves the library), and the quit flushes.
    StartSeen start() {
        StartSeen seen;
        persist::reset_for_tests();
        auto store = std::make_shared<storage::FileStorage>();
        storage::install_storage(store);
        (void)store->get("tolvex.settings");
        auto lists = load_stored_lists(nullptr);
        seen.loaded_library = unread_ids_of(lists.tracks) == unread_ids_of(KEPT);
        init_library(std::move(lists.tracks), std::move(lists.playlists));
        (void)add_to_library({track("added")});
        seen.flushed = store->flush(UNREAD_WAIT);
        seen.memory_only = store->is_memory_only();
        storage::install_storage(m_memory);
        clock.run_until_idle();  // the toasts the store's reports ask for
        return seen;
    }

    // The next start, every call succeeding: the library it finds.
    std::vector<std::string> restarted_library() {
        m_calls.stop_failing();
        framework::core::reset_data_folder_for_tests();
        persist::reset_for_tests();
        storage::install_storage(std::make_shared<storage::FileStorage>());
        auto tracks = persist::persist_load<std::vector<Track>>(persist::LIBRARY_KEY);
        storage::install_storage(m_memory);
        return tracks ? unread_ids_of(*tracks) : std::vector<std::string>{};
    }

    bool told_unreadable() const {
        for (const auto& toast : toasts.seen) {
            if (toast.kind == kit::ToastKind::Error && toast.text == framework::i18n::tr("storage.unreadable"))
                return true;
        }
        return false;
    }

    const std::vector<Track> KEPT = unread_kept_tracks();
    FailingCalls m_calls;
    std::optional<tolvex::testing::ScopedDataFolder> m_data;
};

struct PassingCase {
    const char* name;
    int error;
};

const PassingCase PASSING_CASES[] = {{"eio", EIO},     {"emfile", EMFILE}, {"enfile", ENFILE}, {"enomem", ENOMEM},
                                     {"eintr", EINTR}, {"eagain", EAGAIN}, {"eacces", EACCES}};

class UnreadLibraryEveryCall : public UnreadLibrary, public ::testing::WithParamInterface<PassingCase> {};

TEST_P(UnreadLibraryEveryCall, a_start_that_cannot_read_the_library_never_writes_over_it) {
    const int error = GetParam().error;
    keep();
    m_calls.fail_nth(0, 0);
    (void)start();
    const long calls = m_calls.calls();
    ASSERT_GT(calls, 10);
    std::vector<std::string> with_added = unread_ids_of(KEPT);
    with_added.push_back("added");
    int unread_starts = 0;
    for (long nth = 1; nth <= calls; ++nth) {
        SCOPED_TRACE("call " + std::to_string(nth) + " of " + std::to_string(calls) + " fails with " +
                     std::strerror(error));
        keep();
        m_log.clear();
        toasts.seen.clear();
        m_calls.fail_nth(nth, error);
        const StartSeen seen = start();
        const auto library = restarted_library();
        if (seen.flushed) {
            EXPECT_EQ(library, with_added) << "an acknowledged change was lost";
        } else {
            EXPECT_TRUE(library == unread_ids_of(KEPT) || library == with_added)
                << "the kept library is gone: " << library.size() << " tracks";
        }
        if (!seen.loaded_library) {
            ++unread_starts;
            EXPECT_FALSE(seen.flushed) << "a change that was not written answered as kept";
            EXPECT_EQ(library, unread_ids_of(KEPT));
            if (!seen.memory_only) {
                EXPECT_TRUE(m_log.contains(framework::log::Level::Error, persist::LOG_TARGET,
                                           "storage `tolvex.library`: its stored text could not be read in this "
                                           "run, so it is kept as it is"));
                EXPECT_TRUE(told_unreadable()) << "the user is told";
            }
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(unread_starts, 0) << "no failing call kept the library from being read";
}

INSTANTIATE_TEST_SUITE_P(Library, UnreadLibraryEveryCall, ::testing::ValuesIn(PASSING_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tolvex::library
