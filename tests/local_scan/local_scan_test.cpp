// The scan of the music folders: which files it keeps, that a link cycle ends, the byte order of the
// result, a single write of "tolvex.local.found" at the end, one scan at a time, and its progress.

#include "local_scan/local_scan.h"

#include "framework/reactive/effect.h"
#include "library/library_fixture.h"
#include "library/local_search.h"
#include "library/local_source.h"
#include "library/test_audio_files.h"
#include "local_scan/scan_roots.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tolvex::local_scan {
namespace {

namespace fs = std::filesystem;

// A memory store that counts the sets of each key, to prove the found list is written once.
class CountingStorage final : public framework::storage::Storage {
public:
    std::optional<std::string> get(std::string_view key) override { return m_inner.get(key); }
    std::expected<void, framework::storage::SetError> set(std::string_view key, std::string text) override {
        // The count goes up before the inner store answers, so a set that fails is counted too;
        // sets_of tells how often the scan tried to write, not how often it succeeded.
        ++m_sets[std::string(key)];
        return m_inner.set(key, std::move(text));
    }
    std::expected<void, framework::storage::SetError> remove(std::string_view key) override {
        return m_inner.remove(key);
    }
    bool flush(std::chrono::milliseconds bound) override { return m_inner.flush(bound); }
    int sets_of(std::string_view key) const {
        // Looked up with find, since operator[] would add an entry and cannot be used in a const
        // method; a key that was never set gives 0.
        const auto found = m_sets.find(std::string(key));
        return found == m_sets.end() ? 0 : found->second;
    }

private:
    framework::storage::MemoryStorage m_inner;
    std::map<std::string, int> m_sets;
};

// Holds an environment variable at a value for one scope, then puts back what was there before.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        // The old value is copied into a string before setenv runs, because the pointer from
        // getenv may no longer be valid once the environment changes.
        if (const char* old = std::getenv(name))
            m_old = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (m_old)
            ::setenv(m_name, m_old->c_str(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass string
    // literals.
    const char* m_name;
    // Empty means the variable was not set at all, and the destructor then removes it. A variable
    // that was set to an empty string is put back as empty.
    std::optional<std::string> m_old;
};

class LocalScan : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        // Installed before init_library, so that whatever the library writes from then on goes
        // through the counter.
        framework::storage::install_storage(counting);
        init_library();
        // The audio file is made once and shared by all the tests of this process. Its folder is
        // static as well, because the path is used long after the lambda has returned.
        static const fs::path tone = [] {
            static tolvex::testing::TempFolder folder("tolvex-scan-tone");
            const auto path = folder / "tone.mp3";
            testing::make_audio_file(path, {"Tone", "Artist", "Album"}, 1.0);
            return path;
        }();
        source = tone;
    }
    // Each song is a copy of the same tone, so all have the title tag "Tone" and differ only by
    // path. The parent folders come first, since copy_file does not make them, and it fails if the
    // target already exists.
    void add_song(const fs::path& path) {
        fs::create_directories(path.parent_path());
        fs::copy_file(source, path);
    }
    std::vector<std::string> found_locators() const {
        std::vector<std::string> locators;
        for (const auto& track : library::local_found_signal().found.get_untracked())
            locators.push_back(track.locator);
        return locators;
    }

    std::shared_ptr<CountingStorage> counting = std::make_shared<CountingStorage>();
    tolvex::testing::TempFolder home{"tolvex-scan-home"};
    fs::path source;
};

TEST_F(LocalScan, keeps_music_by_extension_in_byte_order_ends_link_cycles_and_writes_the_list_once) {
    ScopedEnvironment scan_home("TOLVEX_SCAN_HOME", home.path().string());
    add_song(home / "b.mp3");
    add_song(home / "A.MP3");
    add_song(home / "sub" / "c.mp3");
    add_song(home / "sub b" / "d.mp3");
    // The extension would qualify, but the byte 0xFF cannot occur in UTF-8. The scan leaves this
    // file out: it is missing from the expected list and from the total of 4.
    add_song(home / "\xff-not-utf8.mp3");
    tolvex::testing::write_file(home / "notes.txt", "not music");
    // The link leads from sub back to the home folder. A walk that followed it without end would
    // meet the same songs again under sub/loop, so the list below must have each song once.
    fs::create_directory_symlink(home.path(), home / "sub" / "loop");

    std::vector<ScanProgress> seen;
    auto progress = scan_progress();
    // The effect records the value it sees before the scan starts as seen[0], which is why the
    // first phase of the scan is looked for at seen[1].
    framework::reactive::create_effect([&seen, progress] { seen.push_back(progress.get()); });
    start_local_scan();
    // The flag is already up when start_local_scan returns, before the clock has run any of the
    // scan's later work.
    EXPECT_TRUE(library::local_found_signal().scanning.get_untracked());
    start_local_scan();  // one scan at a time
    clock.run_until_idle();

    // The order goes folder by folder, not over the whole path as one string. As plain bytes "sub
    // b/d.mp3" would come before "sub/c.mp3", because a space (0x20) is less than a slash (0x2F);
    // compared by folder name, "sub" is a prefix of "sub b" and comes first. "A" (0x41) comes
    // before "b" (0x62).
    EXPECT_EQ(found_locators(),
              (std::vector<std::string>{(home / "A.MP3").string(), (home / "b.mp3").string(),
                                        (home / "sub/c.mp3").string(), (home / "sub b/d.mp3").string()}));
    EXPECT_FALSE(library::local_found_signal().scanning.get_untracked());
    // One write covers both calls of start_local_scan and all four songs.
    EXPECT_EQ(counting->sets_of(persist::LOCAL_FOUND_KEY), 1);
    const auto stored_list = persist::persist_load<std::vector<Track>>(persist::LOCAL_FOUND_KEY);
    ASSERT_TRUE(stored_list);
    EXPECT_EQ(*stored_list, library::local_found_signal().found.get_untracked());
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[1].phase, ScanProgress::Phase::Walking);
    // The last value but one has all 4 files read; after it the progress returns to its default
    // value, so a finished scan looks like one that never ran.
    EXPECT_EQ(seen[seen.size() - 2], (ScanProgress{ScanProgress::Phase::Reading, 4, 4}));
    EXPECT_EQ(seen.back(), ScanProgress{});
}

TEST_F(LocalScan, found_files_are_searchable_and_a_rescan_replaces_the_list) {
    ScopedEnvironment scan_home("TOLVEX_SCAN_HOME", home.path().string());
    add_song(home / "Blue_Sky.mp3");
    start_local_scan();
    clock.run_until_idle();
    // The file name has no "tone" in it, so only the tag can match.
    ASSERT_EQ(library::search_local_tracks("tone").size(), 1u) << "found by its title tag";
    fs::remove(home / "Blue_Sky.mp3");
    add_song(home / "Other.flac.mp3");
    start_local_scan();
    clock.run_until_idle();
    EXPECT_EQ(found_locators(), std::vector<std::string>{(home / "Other.flac.mp3").string()});
    EXPECT_EQ(counting->sets_of(persist::LOCAL_FOUND_KEY), 2);
}

TEST_F(LocalScan, files_it_cannot_read_are_named_in_a_toast_and_a_clean_scan_says_nothing) {
    ScopedEnvironment scan_home("TOLVEX_SCAN_HOME", home.path().string());
    add_song(home / "good.mp3");
    // Both files have a music extension, so the walk accepts them and only the reading fails: one
    // has no bytes, the other no audio data. They are named in the toast and left out of the found
    // list.
    tolvex::testing::write_file(home / "empty.mp3", "");
    tolvex::testing::write_file(home / "noise.ogg", std::string(4096, 'x'));
    start_local_scan();
    clock.run_until_idle();
    EXPECT_EQ(found_locators(), std::vector<std::string>{(home / "good.mp3").string()});
    EXPECT_EQ(
        toasts.seen,
        (std::vector<testing::SeenToast>{{kit::ToastKind::Info, "2 files could not be read: empty.mp3, noise.ogg"}}));

    fs::remove(home / "empty.mp3");
    fs::remove(home / "noise.ogg");
    // The toast of the first scan would otherwise still be here and fail the check for silence.
    toasts.seen.clear();
    start_local_scan();
    clock.run_until_idle();
    EXPECT_TRUE(toasts.seen.empty());
}

TEST_F(LocalScan, without_a_scan_home_the_users_four_folders_are_the_roots) {
    const char* saved = std::getenv("TOLVEX_SCAN_HOME");
    // Copied before unsetenv, as the pointer may not survive it. ScopedEnvironment can only set a
    // value, so this variable is saved and restored by hand.
    const std::optional<std::string> old = saved ? std::optional<std::string>(saved) : std::nullopt;
    ::unsetenv("TOLVEX_SCAN_HOME");
    ScopedEnvironment user_home("HOME", home.path().string());
    // Points into the temporary home, where no settings were written, so the folder names set up
    // on the machine that runs the test play no part.
    ScopedEnvironment config("XDG_CONFIG_HOME", (home / "config").string());
    const auto roots = scan_roots();
    if (old)
        ::setenv("TOLVEX_SCAN_HOME", old->c_str(), 1);
    // None of the four folders was created, so a root is listed whether or not it exists.
    EXPECT_EQ(roots, (std::vector<std::string>{(home / "Music").string(), (home / "Downloads").string(),
                                               (home / "Desktop").string(), (home / "Documents").string()}));
}

}  // namespace
}  // namespace tolvex::local_scan
