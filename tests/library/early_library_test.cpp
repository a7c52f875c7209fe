// The kept library read ahead of the store: its tracks are used only when the store, once open, names the
// very file and byte count the read took them from, the load reads the store otherwise, and the read
// itself moves, mends and writes nothing.

#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "library/early_library_read.h"
#include "library/library_store.h"
#include "library_fixture.h"
#include "support/failing_calls.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace tolvex::library {
namespace {

namespace storage = framework::storage;
using tolvex::testing::read_file;
using tolvex::testing::track;
using tolvex::testing::write_file;

constexpr std::chrono::seconds EARLY_READ_WAIT{10};

// Enough tracks that the list gets a file of its own.
std::vector<Track> early_tracks_of(int count, const std::string& prefix) {
    std::vector<Track> tracks;
    for (int i = 0; i < count; ++i)
        tracks.push_back(track(prefix + std::to_string(i)));
    return tracks;
}

const std::vector<Track> EARLY_KEPT = early_tracks_of(200, "k");
const std::vector<Track> EARLY_NEWER = early_tracks_of(150, "n");

std::vector<std::string> early_ids_of(const std::vector<Track>& tracks) {
    std::vector<std::string> ids;
    for (const auto& track : tracks)
        ids.push_back(track.id);
    return ids;
}

mode_t early_mode_of(const std::filesystem::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

class EarlyLibrary : public testing::LibraryTest {
protected:
    std::filesystem::path folder() const { return m_data->path(); }
    std::filesystem::path small_file() const { return folder() / storage::FILE_NAME; }
    std::filesystem::path value_file() const {
        auto values = storage::decode_store(read_file(small_file()));
        EXPECT_TRUE(values.has_value());
        return folder() / storage::VALUES_FOLDER / values->at(std::string(persist::LIBRARY_KEY)).file;
    }

    // A data folder of its own, as a run that quit leaves it, holding `tracks`.
    void keep(const std::vector<Track>& tracks) {
        m_data.emplace();
        persist::reset_for_tests();
        write(tracks);
    }
    // Writes `tracks` through a store of its own, as another run would.
    void write(const std::vector<Track>& tracks) {
        auto writer = std::make_shared<storage::FileStorage>();
        storage::install_storage(writer);
        persist::persist_save_tracks(persist::LIBRARY_KEY, tracks);
        ASSERT_TRUE(writer->flush(EARLY_READ_WAIT));
        if (m_store)
            storage::install_storage(m_store);
        else
            storage::install_storage(m_memory);
    }
    // The next run's store, opened at once (the settings open it before the library is read).
    void open_store() {
        m_store = std::make_shared<storage::FileStorage>();
        storage::install_storage(m_store);
        (void)m_store->get("tolvex.settings");
    }
    void TearDown() override {
        storage::install_storage(m_memory);
        m_store.reset();
        m_data.reset();
        LibraryTest::TearDown();
    }

    std::optional<tolvex::testing::ScopedDataFolder> m_data;
    std::shared_ptr<storage::FileStorage> m_store;
};

// Each case changes the disk after the store was opened and before the early read, so the read sees what
// the store does not: exactly what a change between the two, in the other order, would leave.
TEST_F(EarlyLibrary, its_tracks_are_used_only_while_the_store_names_the_file_and_size_it_read) {
    struct Case {
        const char* name;
        std::function<void()> before_open;  // after the library was kept
        std::function<void()> after_open;   // before the early read
        // Whether the read's tracks are used; nothing: either, as the case races the store's writer.
        std::optional<bool> is_used;
        std::vector<Track> loaded;  // what the store's own load then gives
    };
    std::string image;
    const std::vector<Case> cases{
        {"the store names the same file and size", [] {}, [] {}, true, EARLY_KEPT},
        {"the same file named with another size",
         [] {},
         [&] {
             // Whitespace after the list keeps it the same list, so only the size tells them apart.
             const auto file = value_file();
             const std::string text = read_file(file);
             write_file(file, text + "  ");
             ::chmod(file.c_str(), 0600);
             std::string changed = read_file(small_file());
             const std::string bytes = "\"bytes\":" + std::to_string(text.size());
             changed.replace(changed.find(bytes), bytes.size(), "\"bytes\":" + std::to_string(text.size() + 2));
             write_file(small_file(), changed);
             ::chmod(small_file().c_str(), 0600);
         },
         false,
         {}},
        // What a copy that held the store after this one opened it would leave: a newer library in a new
        // file, and the file the store names removed.
        {"a newer library written in a new file", [] {},
         [&] {
             const auto kept = value_file();
             const auto newer = kept.parent_path() / "tolvex.library.99";
             const std::string text = persist::write_stored(EARLY_NEWER).value();
             write_file(newer, text);
             ::chmod(newer.c_str(), 0600);
             std::string changed = read_file(small_file());
             const std::string reference = "\"file\":\"" + kept.filename().string() + "\",\"bytes\":" +
                                           std::to_string(std::filesystem::file_size(kept));
             changed.replace(changed.find(reference), reference.size(),
                             "\"file\":\"tolvex.library.99\",\"bytes\":" + std::to_string(text.size()));
             write_file(small_file(), changed);
             ::chmod(small_file().c_str(), 0600);
             std::filesystem::remove(kept);
         },
         false,
         {}},
        // The writer may have put the set on the disk before the read, which then reads the newer file the
        // store names.
        {"a set of the key not on the disk yet", [] {},
         [&] {
             ASSERT_TRUE(m_store->set(persist::LIBRARY_KEY, persist::write_stored(EARLY_NEWER).value()).has_value());
         },
         std::nullopt, EARLY_NEWER},
        {"a damaged small file, set aside by the store, whole again for the read",
         [&] {
             image = read_file(small_file());
             write_file(small_file(), "{\"tolvex.library\":");
             ::chmod(small_file().c_str(), 0600);
         },
         [&] {
             write_file(small_file(), image);
             ::chmod(small_file().c_str(), 0600);
         },
         false,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_store.reset();
        keep(EARLY_KEPT);
        c.before_open();
        open_store();
        c.after_open();
        EarlyLibraryRead early;
        const auto running = early.start();
        ASSERT_NE(running, nullptr);
        const auto taken = early.take();
        if (c.is_used) {
            EXPECT_EQ(taken.has_value(), *c.is_used);
        }
        if (taken) {
            EXPECT_TRUE(*taken == c.loaded) << "the tracks used are the store's";
            EXPECT_FALSE(persist::is_marked_unreadable(persist::LIBRARY_KEY));
        }
        EXPECT_FALSE(early.take().has_value()) << "the result is taken once";
        EXPECT_EQ(early_ids_of(load_stored_lists(&early).tracks), early_ids_of(c.loaded));
        EXPECT_TRUE(m_store->flush(EARLY_READ_WAIT));
    }
}

// A library of megabytes is read straight from its file in pieces at once; a read that fails on the way
// hands over no tracks but the whole list or none, and the store's own load then gives the kept list.
TEST_F(EarlyLibrary, a_library_read_in_pieces_is_used_whole_or_not_at_all) {
    const std::vector<Track> large = early_tracks_of(12'000, "large-");  // about 1.3 MB
    keep(large);
    open_store();
    long reads = 0;
    {
        testing::FailingCalls calls;
        EarlyLibraryRead early;
        const auto running = early.start();
        ASSERT_NE(running, nullptr);
        const auto taken = early.take();
        reads = calls.calls();
        ASSERT_TRUE(taken.has_value());
        EXPECT_TRUE(*taken == large);
    }
    ASSERT_GT(reads, 10);
    for (const long nth : {1L, 2L, 3L, 5L, 8L, reads / 4, reads / 2, reads - 2, reads - 1, reads}) {
        SCOPED_TRACE("the call " + std::to_string(nth) + " of " + std::to_string(reads) + " fails");
        std::optional<std::vector<Track>> taken;
        {
            testing::FailingCalls calls;
            calls.fail_nth(nth, EIO);
            EarlyLibraryRead early;
            const auto running = early.start();
            ASSERT_NE(running, nullptr);
            taken = early.take();
        }
        if (taken) {
            EXPECT_TRUE(*taken == large) << "the tracks used are the whole list";
        }
        EXPECT_TRUE(load_stored_lists(nullptr).tracks == large);
    }
    EXPECT_TRUE(m_store->flush(EARLY_READ_WAIT));
}

TEST_F(EarlyLibrary, a_dropped_read_gives_nothing_and_the_read_changes_nothing_on_the_disk) {
    struct Case {
        const char* name;
        std::function<void()> change;
        std::function<void()> unchanged;
    };
    const std::vector<Case> cases{
        {"an intact library, dropped unused (a start handed over to a running copy)", [] {}, [] {}},
        {"a small file others may read, which the store would first make private",
         [&] { ::chmod(small_file().c_str(), 0640); }, [&] { EXPECT_EQ(early_mode_of(small_file()), 0640u); }},
        {"a value file others may read", [&] { ::chmod(value_file().c_str(), 0644); },
         [&] { EXPECT_EQ(early_mode_of(value_file()), 0644u); }},
        {"a values folder others may enter", [&] { ::chmod((folder() / storage::VALUES_FOLDER).c_str(), 0755); },
         [&] { EXPECT_EQ(early_mode_of(folder() / storage::VALUES_FOLDER), 0755u); }},
        {"a link under the small file's name",
         [&] {
             std::filesystem::rename(small_file(), folder() / "elsewhere.json");
             std::filesystem::create_symlink(folder() / "elsewhere.json", small_file());
         },
         [&] {
             EXPECT_TRUE(std::filesystem::is_symlink(small_file()));
             EXPECT_FALSE(std::filesystem::exists(folder() / storage::CORRUPT_NAME));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        keep(EARLY_KEPT);
        c.change();
        EarlyLibraryRead early;
        { const auto running = early.start(); }  // joined when dropped
        c.unchanged();
        EXPECT_FALSE(early.take().has_value());
    }
}

}  // namespace
}  // namespace tolvex::library
