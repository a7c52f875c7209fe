// The persistence layer: silent defaults for absent keys, a warning for unreadable texts, errors for refused
// saves with the storage-full toast once per run, the side copy of an unreadable text before its key is
// first overwritten or removed, and a kept text not read this run left as it is, its refusal logged once.

#include "persist/persist.h"

#include "framework/core/data_folder.h"
#include "framework/i18n/translate.h"
#include "framework/storage/store_file.h"
#include "persist/storage_fixture.h"
#include "persist/theme_json.h"
#include "persist/track_json.h"
#include "support/failing_calls.h"
#include "support/toast_recorder.h"

#include <gtest/gtest.h>

namespace tolvex::persist {
namespace {

using Tracks = std::vector<Track>;

// Drives the load, save and remove calls against a store and checks three things together: the
// result, the stored text and the log records. A load sorts a key into absent, invalid or
// unavailable, and that outcome decides what a later save or removal of the same key may do, so
// the order of calls within a test matters. Tests about refused or copied texts therefore store,
// load and then save. The first tests use the in-memory store; the last two switch to the file
// store, because they make the opening of a real file fail.
Track track(std::string id) {
    return Track{id, "local", "T", "", "", std::nullopt, std::nullopt, "/" + id, 0, std::nullopt};
}

using PersistLayer = testing::StorageTest;

TEST_F(PersistLayer, an_absent_key_gives_nothing_and_logs_nothing) {
    const auto loaded = persist_load<Tracks>(LIBRARY_KEY);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind, LoadFaultKind::Absent);
    // This looks at the whole log, not just the persistence layer's target, so a record from the
    // store would fail it too.
    EXPECT_TRUE(m_log.records().empty());
    // A load that finds nothing must not put a default in the store.
    EXPECT_EQ(memory().writes(), 0u);
}

struct ListTextCase {
    std::string_view name;
    std::string_view stored;
    bool is_readable;
};

// Whitespace after the value is accepted, other characters are not. The empty text is a stored
// value that cannot be parsed, so it gives a warning, unlike an absent key, which is silent.
const ListTextCase LIST_TEXTS[] = {
    {"null", "null", false},
    {"an_object", "{}", false},
    {"brackets_and_a_line_feed", "[]\n", true},
    {"brackets_a_space_and_a_letter", "[] x", false},
    {"an_empty_text", "", false},
};

class PersistListText : public testing::StorageTest, public ::testing::WithParamInterface<ListTextCase> {};

TEST_P(PersistListText, is_read_or_named_in_one_warning) {
    store(HISTORY_KEY, std::string(GetParam().stored));
    auto plays = persist_load<std::vector<Play>>(HISTORY_KEY);
    EXPECT_EQ(plays.has_value(), GetParam().is_readable);
    auto records = persist_records();
    if (GetParam().is_readable) {
        EXPECT_TRUE(records.empty());
    } else {
        // An assertion that ends the test here, since the next lines index records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].level, framework::log::Level::Warn);
        // Just the start is compared, because the reader's own words after the colon differ from
        // row to row.
        EXPECT_TRUE(records[0].message.starts_with("storage `tolvex.history` is unreadable: ")) << records[0].message;
    }
    EXPECT_EQ(stored(HISTORY_KEY), std::string(GetParam().stored)) << "a load never changes the stored text";
}

INSTANTIATE_TEST_SUITE_P(Persist, PersistListText, ::testing::ValuesIn(LIST_TEXTS),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PersistLayer, the_warning_names_the_key_and_the_readers_error) {
    // An object where a list is expected: valid JSON, so the fault comes from its shape and the
    // reader calls it a map.
    store(LIBRARY_KEY, "{}");
    (void)persist_load<Tracks>(LIBRARY_KEY);
    EXPECT_EQ(persist_records(), (std::vector{warning("storage `tolvex.library` is unreadable: invalid type: map, "
                                                      "expected a sequence")}));
}

TEST_F(PersistLayer, saving_the_text_already_stored_changes_nothing) {
    persist_save_tracks(LIBRARY_KEY, {track("a")});
    // Counted after the first save, so that an equal count below means the second save made no
    // further write.
    auto writes = memory().writes();
    persist_save_tracks(LIBRARY_KEY, {track("a")});
    EXPECT_EQ(memory().writes(), writes);
    EXPECT_EQ(persist_load<Tracks>(LIBRARY_KEY), Tracks{track("a")});
}

TEST_F(PersistLayer, a_record_without_a_json_form_is_an_error_and_nothing_is_stored) {
    themes::Palette palette;
    // JSON has no way to write NaN, so the palette has no text. The save must stop before the
    // store is touched and report an error, since the caller gets no result to look at.
    palette.tint = std::nanf("");
    persist_save("tolvex.test.palette", palette);
    EXPECT_EQ(stored("tolvex.test.palette"), std::nullopt);
    auto records = persist_records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, framework::log::Level::Error);
    EXPECT_TRUE(records[0].message.starts_with("storage `tolvex.test.palette`: ")) << records[0].message;
}

TEST_F(PersistLayer, a_save_over_the_quota_is_one_error_keeps_the_old_text_and_shows_the_toast_once) {
    // Starts from no language tables, so that the toast's words can come just from the table
    // installed next; the reset at the end keeps that table from reaching later tests.
    framework::i18n::reset_for_tests();
    ASSERT_TRUE(framework::i18n::install_locale_tables(
        R"({"en":{"storage.full":"Your changes can't be saved: Tolvex's storage is full."}})"));
    framework::i18n::set_language("en");
    tolvex::testing::ToastRecorder toasts;
    // A small save that fits, to have an old text that the failed saves must leave alone.
    persist_save_tracks(LIBRARY_KEY, {track("a")});
    const auto old_text = stored(LIBRARY_KEY);
    // A library whose text is beyond the cap on one stored value.
    Tracks huge;
    // 65 titles of 1048576 bytes come to 68157440, which is over the quota of 67108864 before a
    // single key or bracket is counted.
    for (int i = 0; i < 65; ++i) {
        huge.push_back(track("t" + std::to_string(i)));
        huge.back().title = std::string(1 << 20, 't');
    }
    const auto new_size = write_stored(huge).value().size();
    persist_save_tracks(LIBRARY_KEY, huge);
    // The same save again: it must log a second error but show no second toast.
    persist_save_tracks(LIBRARY_KEY, huge);
    // The reported total is the key's length plus the new text's: 14 bytes for `tolvex.library`
    // and then new_size. The old text, which would be replaced, is not added.
    const auto total = std::string(LIBRARY_KEY).size() + new_size;
    const auto message = "storage `tolvex.library`: storage is full: " + std::to_string(total) +
                         " bytes would exceed the quota of 67108864";
    EXPECT_EQ(persist_records(), (std::vector{error(message), error(message)}));
    EXPECT_EQ(stored(LIBRARY_KEY), old_text);
    EXPECT_EQ(toasts.seen, (std::vector<tolvex::testing::SeenToast>{
                               {kit::ToastKind::Error, "Your changes can't be saved: Tolvex's storage is full."}}));
    framework::i18n::reset_for_tests();
}

TEST_F(PersistLayer, the_first_save_over_an_unreadable_text_copies_it_aside_and_says_where) {
    // The same key twice in one track, which makes the whole list invalid rather than letting one
    // of the two win.
    const std::string bad = R"([{"id":"a","id":"a"}])";
    store(LIBRARY_KEY, bad);
    const auto loaded = persist_load<Tracks>(LIBRARY_KEY);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind, LoadFaultKind::Invalid);
    // The load leaves this mark, and it is what makes the next save copy the text first. A save
    // without a load before it would not know that the text is bad.
    EXPECT_TRUE(is_marked_unreadable(LIBRARY_KEY));
    persist_save_tracks(LIBRARY_KEY, {track("b")});
    // If this save made a copy as well, the side file would hold the text with track b in place of
    // the bad one.
    persist_save_tracks(LIBRARY_KEY, {track("c")});
    const auto side = m_folder.path() / "tolvex.library.unreadable.json";
    EXPECT_EQ(tolvex::testing::read_file(side), bad);
    EXPECT_EQ(
        persist_records(),
        (std::vector{warning("storage `tolvex.library` is unreadable: duplicate field `id`"),
                     warning("storage `tolvex.library` was unreadable; its text was copied to " + side.string())}))
        << "one copy, at the first save only";
    // The load reads the last saved text, and after it the key is no longer marked, so the next
    // save has nothing to copy.
    EXPECT_EQ(persist_load<Tracks>(LIBRARY_KEY), Tracks{track("c")});
    EXPECT_FALSE(is_marked_unreadable(LIBRARY_KEY));
}

TEST_F(PersistLayer, a_readable_load_after_an_unreadable_one_needs_no_copy) {
    store(PLAYLISTS_KEY, "{}");
    (void)persist_load<std::vector<Playlist>>(PLAYLISTS_KEY);
    // Replaces the text through the store itself, past the persistence layer, so it takes the
    // following load to clear the mark left by the first one.
    store(PLAYLISTS_KEY, "[]");
    (void)persist_load<std::vector<Playlist>>(PLAYLISTS_KEY);
    persist_save(PLAYLISTS_KEY, std::vector<Playlist>{});
    EXPECT_FALSE(std::filesystem::exists(m_folder.path() / "tolvex.playlists.unreadable.json"));
}

TEST_F(PersistLayer, when_the_copy_cannot_be_made_the_unreadable_text_is_kept) {
    store(LIBRARY_KEY, "{}");
    (void)persist_load<Tracks>(LIBRARY_KEY);
    // A data folder below a plain file cannot be created, whoever runs the test.
    tolvex::testing::write_file(m_folder.path() / "plain", "x");
    ::setenv("TOLVEX_DATA_DIR", (m_folder.path() / "plain" / "data").c_str(), 1);
    // The folder has to be worked out anew for the variable just set to count; otherwise the copy
    // could still go to the fixture's folder and succeed.
    framework::core::reset_data_folder_for_tests();
    persist_save_tracks(LIBRARY_KEY, {track("a")});
    persist_remove(LIBRARY_KEY);
    // Both calls were refused, so the bad text is still the only copy and still under its key.
    EXPECT_EQ(stored(LIBRARY_KEY), "{}");
    auto records = persist_records();
    // One warning from the load, then two records for the save and two for the removal. In each
    // pair the refusal comes second, hence the indexes 2 and 4 below.
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[2], error("storage `tolvex.library`: not saved, so that its unreadable text is not lost"));
    EXPECT_EQ(records[4], error("storage `tolvex.library`: not removed, so that its unreadable text is not lost"));
}

// The name of the file of its own that the flushed file store gives `key`'s text (empty: none).
std::string own_file_of(const std::filesystem::path& folder, std::string_view key) {
    // Reads storage.json from the disk, so the store must have been flushed before; a change still
    // in memory would not be found.
    const auto named = framework::storage::decode_store(testing::read_file(folder / "storage.json"));
    if (!named || !named->contains(std::string(key)))
        return {};
    return named->at(std::string(key)).file;
}

// A hundred tracks give more than 12000 bytes of JSON, enough for the file store to put the text
// in a file of its own. The tests check that first, because the failure they set is tied to that
// file's name.
Tracks kept_tracks() {
    Tracks kept;
    for (int i = 0; i < 100; ++i)
        kept.push_back(track("k" + std::to_string(i)));
    return kept;
}

// A kept text the store could not read this time is no absent record: the load says so, the owner's save
// and removal are refused with an error naming the key, and a later load that reads it lets them through.
TEST_F(PersistLayer, a_text_the_store_could_not_read_is_unavailable_and_not_written_over_until_loaded) {
    use_file_storage();
    const Tracks kept = kept_tracks();
    persist_save_tracks(LIBRARY_KEY, kept);
    ASSERT_TRUE(framework::storage::flush_storage());
    const std::string file = own_file_of(m_folder.path(), LIBRARY_KEY);
    ASSERT_FALSE(file.empty()) << "the library has a file of its own";

    testing::FailingCalls calls;
    // Opening this one file fails with an input/output error while storage.json stays readable, so
    // the store knows that the key has a text but cannot give it. The failure is used up by the
    // next load: the later one succeeds while `calls` is still alive.
    calls.fail_named(framework::core::sys::Call::Open, file, EIO);
    const auto loaded = persist_load<Tracks>(LIBRARY_KEY);
    ASSERT_FALSE(loaded.has_value());
    EXPECT_EQ(loaded.error().kind, LoadFaultKind::Unavailable);
    EXPECT_FALSE(is_marked_unreadable(LIBRARY_KEY)) << "nothing to copy aside: the text was not seen";
    // Drops the records of the failed load, so that the comparison below sees just those of the
    // refused changes.
    m_log.clear();
    EXPECT_EQ(storage_set(LIBRARY_KEY, "[]"),
              std::unexpected(SaveError{SaveFaultKind::Unread, std::string(framework::storage::UNREAD_TEXT)}))
        << "the storage service's kind and words reach the caller";
    persist_save_tracks(LIBRARY_KEY, {track("new")});
    persist_remove(LIBRARY_KEY);
    const auto refused = error(
        "storage `tolvex.library`: its stored text could not be read in this run, so it is "
        "kept as it is");
    EXPECT_EQ(persist_records(), (std::vector{refused})) << "the save and the removal meet one refusal";
    EXPECT_FALSE(framework::storage::flush_storage()) << "the refused change lives in memory only";

    // The old tracks come back, not the refused `new` one, and this successful read is what allows
    // the save after it.
    EXPECT_EQ(persist_load<Tracks>(LIBRARY_KEY), kept) << "read again";
    persist_save_tracks(LIBRARY_KEY, {track("new")});
    EXPECT_TRUE(framework::storage::flush_storage());
    EXPECT_EQ(persist_load<Tracks>(LIBRARY_KEY), Tracks{track("new")});
}

// Each change of a library saves it whole, so a start that could not read the kept one would log every
// change: the refusal is logged once per key in the run, for a record and a plain string alike, and every
// other key's refusal still is. A lasting failure (the quota) is logged at each save, as above.
TEST_F(PersistLayer, a_refusal_to_write_over_an_unread_text_is_logged_once_per_key_and_run) {
    constexpr std::string_view NOTE_KEY = "tolvex.test.note";
    // 8192 bytes, so that the plain string also gets a file of its own.
    const std::string note(2 * 4096, 'n');
    use_file_storage();
    persist_save_tracks(LIBRARY_KEY, kept_tracks());
    persist_save_string(NOTE_KEY, note);
    ASSERT_TRUE(framework::storage::flush_storage());
    const std::string library_file = own_file_of(m_folder.path(), LIBRARY_KEY);
    const std::string note_file = own_file_of(m_folder.path(), NOTE_KEY);
    ASSERT_FALSE(library_file.empty());
    ASSERT_FALSE(note_file.empty()) << "the note has a file of its own";

    testing::FailingCalls calls;
    calls.fail_named(framework::core::sys::Call::Open, library_file, EIO);
    ASSERT_EQ(persist_load<Tracks>(LIBRARY_KEY).error().kind, LoadFaultKind::Unavailable);
    // Set after the library's load has met its failure, so each load runs into the one meant for
    // it.
    calls.fail_named(framework::core::sys::Call::Open, note_file, EIO);
    ASSERT_EQ(persist_load_string(NOTE_KEY).error().kind, LoadFaultKind::Unavailable);
    m_log.clear();
    // Three rounds of two saves and the removal after them make seven refused changes, of which
    // two are logged: the first for each key. The texts differ each time, so no save can be
    // skipped as unchanged.
    for (int i = 0; i < 3; ++i) {
        persist_save_tracks(LIBRARY_KEY, {track("new" + std::to_string(i))});
        persist_save_string(NOTE_KEY, "changed " + std::to_string(i));
    }
    persist_remove(NOTE_KEY);
    const std::string unread = ": " + std::string(framework::storage::UNREAD_TEXT);
    // The levels differ: the library's refusal is an error, the plain string's a warning.
    EXPECT_EQ(persist_records(), (std::vector{error("storage `tolvex.library`" + unread),
                                              warning("storage `tolvex.test.note`" + unread)}));

    EXPECT_EQ(persist_load<Tracks>(LIBRARY_KEY), kept_tracks()) << "kept as it was";
    EXPECT_EQ(persist_load_string(NOTE_KEY), note);
}

}  // namespace
}  // namespace tolvex::persist
