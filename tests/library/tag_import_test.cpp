// Tag reading and the import of audio files, on files generated with the ffmpeg command: the local id
// rule, the tags of each container, covers written once with the tag's exact bytes, titles from file
// names, unusable files skipped with a log line, the caps on what an untrusted file can bring, and Ogg
// lengths held to what the file's bytes can hold.

#include "audio/audio_fixtures.h"
#include "audio/ogg_pages.h"
#include "library/audio_walk.h"
#include "library/cover_writer.h"
#include "library/covers.h"
#include "library/import.h"
#include "library/local_files.h"
#include "library/tag_reader.h"
#include "library/track_tags.h"
#include "library_fixture.h"
#include "support/fake_desktop_core.h"
#include "test_audio_files.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <attachedpictureframe.h>
#include <id3v2tag.h>
#include <mpegfile.h>
#include <random>
#include <sys/stat.h>

namespace tolvex::library {
namespace {

namespace fs = std::filesystem;
using tolvex::testing::FakeDesktopCore;
using tolvex::testing::read_file;
using tolvex::testing::write_file;

// The generated files, made once for the whole suite.
class Fixtures {
public:
    // The files are made on the first call and shared by the tests after it, so tests copy them
    // and never change them in place. The instance is destroyed when the program ends.
    static Fixtures& get() {
        static Fixtures instance;
        return instance;
    }
    fs::path path(const std::string& name) const { return m_folder.path() / name; }
    std::string cover_bytes() const { return read_file(path("cover.png")); }

private:
    // The cover comes first because the tagged files embed it. "untitled.mp3" has empty tags and
    // "blank.mp3" has tags made of spaces, two cases that an import must treat alike for the title
    // but not for the artist.
    Fixtures() {
        testing::make_cover_png(path("cover.png"));
        for (const std::string extension : {"mp3", "flac", "m4a"})
            testing::make_audio_file(path("tagged." + extension), {"Title " + extension, "Artist é", "Album"}, 2.0,
                                     path("cover.png"));
        for (const std::string extension : {"ogg", "opus", "wav"})
            testing::make_audio_file(path("tagged." + extension), {"Title " + extension, "Artist é", "Album"});
        testing::make_audio_file(path("untitled.mp3"), {"", "", ""}, 1.0);
        testing::make_audio_file(path("blank.mp3"), {"   ", "   ", ""}, 1.0);
    }
    tolvex::testing::TempFolder m_folder{"tolvex-tags"};
};

// The has_cover flags must agree with the constructor of Fixtures, which gives a picture to mp3,
// flac and m4a and none to the other three.
struct Container {
    std::string_view extension;
    bool has_cover;
};

const Container CONTAINERS[] = {{"mp3", true},  {"flac", true},  {"m4a", true},
                                {"ogg", false}, {"opus", false}, {"wav", false}};

class TagFixtures : public testing::LibraryTest, public ::testing::WithParamInterface<Container> {};

TEST_P(TagFixtures, title_artist_album_duration_and_cover_are_read) {
    const auto& fixtures = Fixtures::get();
    const std::string extension(GetParam().extension);
    const auto file = fixtures.path("tagged." + extension).string();
    const auto covers = app_data_path("Covers");
    ASSERT_TRUE(covers);
    // The 7 is an arbitrary time that must come back as added_ms. The covers folder is passed in,
    // so reading the tags also writes the picture there.
    auto track = read_track_tags(file, 7, covers);
    ASSERT_TRUE(track) << track.error();
    EXPECT_EQ(track->id, local_track_id(file));
    EXPECT_EQ(track->source, "local");
    EXPECT_EQ(track->title, "Title " + extension);
    EXPECT_EQ(track->artist, "Artist é");
    EXPECT_EQ(track->album, "Album");
    ASSERT_TRUE(track->duration_ms);
    // The margin of 100 ms leaves room for lossy encoders, which fill the sound up to whole
    // frames.
    EXPECT_NEAR(static_cast<double>(*track->duration_ms), 2000.0, 100.0);
    EXPECT_EQ(track->locator, file);
    EXPECT_EQ(track->added_ms, 7u);
    EXPECT_EQ(track->entry, std::nullopt);
    if (GetParam().has_cover) {
        ASSERT_TRUE(track->artwork);
        // The cover's name follows from the track's id, so the path can be worked out without
        // asking where it was written.
        EXPECT_EQ(*track->artwork, (*covers / cover_file_name(track->id)).string());
        EXPECT_EQ(read_file(*track->artwork), fixtures.cover_bytes()) << "exactly the tag's picture bytes";
    } else {
        EXPECT_EQ(track->artwork, std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Library, TagFixtures, ::testing::ValuesIn(CONTAINERS),
                         [](const auto& info) { return std::string(info.param.extension); });

TEST(LocalIds, the_id_is_local_and_20_hex_digits_of_the_paths_sha256) {
    // The id comes from the text of the path alone: neither file has to exist, and a change of
    // case gives another id. The cover's name drops the "local:" prefix and adds ".img" to the
    // same digits.
    EXPECT_EQ(local_track_id("C:\\Music\\Best_of_2020.mp3"), "local:d31fb59aae61ffa3412f");
    EXPECT_EQ(local_track_id("/home/user/Music/song.flac"), "local:fb7cfedc0005f3e0275b");
    EXPECT_NE(local_track_id("/home/user/Music/Song.flac"), local_track_id("/home/user/Music/song.flac"));
    EXPECT_EQ(cover_file_name("local:fb7cfedc0005f3e0275b"), "fb7cfedc0005f3e0275b.img");
}

struct TitleCase {
    std::string_view name;
    std::string_view path;
    std::string_view title;
};

// The folder goes first, with a backslash counting as a separator too, then the text from the last
// dot on, and then underscores become spaces. "/m/01_Intro.live.flac" becomes "01_Intro.live" and
// then "01 Intro.live". For ".mp3" the last dot is the first character, so nothing is left.
const TitleCase TITLE_CASES[] = {
    {"underscores_become_spaces", "C:\\Music\\Best_of_2020.mp3", "Best of 2020"},
    {"the_last_dot_ends_the_title", "/m/01_Intro.live.flac", "01 Intro.live"},
    {"a_name_that_is_only_an_extension_gives_an_empty_title", "/m/.mp3", ""},
    {"without_a_separator_the_whole_text_is_the_name", "Song_A.ogg", "Song A"},
    {"without_a_dot_the_name_stays_whole", "/m/Track_9", "Track 9"},
};

class TitleTable : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleTable, a_file_without_a_title_tag_is_named_after_its_file) {
    EXPECT_EQ(title_from_path(GetParam().path), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Library, TitleTable, ::testing::ValuesIn(TITLE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

struct OrderCase {
    std::string_view name;
    std::string_view a;
    std::string_view b;
    bool a_first;  // path_less(a, b); path_less(b, a) is its opposite unless both are the same path
};

// The first row is where comparing whole strings goes wrong: a space sorts before "/", so "A B/y"
// would come before "A/x". By components, "A" is a beginning of "A B" and comes first. Numbers get
// no special care: "track_10" precedes "track_9" because "1" is below "9".
const OrderCase ORDER_CASES[] = {
    {"a_folder_sorts_before_a_longer_name_it_begins", "A/x", "A B/y", true},
    {"upper_case_before_lower_case", "/m/Zed.mp3", "/m/abc.mp3", true},
    {"a_folder_before_its_contents", "/m/a", "/m/a/b.mp3", true},
    {"a_name_before_a_longer_one_after_a_common_folder", "/m/ab/c.mp3", "/m/ab0.mp3", true},
    {"a_rooted_path_before_a_relative_one", "/x", "x", true},
    {"an_empty_component_first", "a//b", "a/b", true},
    {"the_difference_decides_past_a_long_common_start", "/music/album/track_10.mp3", "/music/album/track_9.mp3", true},
};

class OrderTable : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderTable, paths_sort_component_by_component) {
    const auto& c = GetParam();
    EXPECT_EQ(path_less(c.a, c.b), c.a_first);
    EXPECT_EQ(path_less(c.b, c.a), !c.a_first);
    // A path is never less than itself. Sorting with std::sort needs this, and its behaviour is
    // undefined without it.
    EXPECT_FALSE(path_less(c.a, c.a));
}

INSTANTIATE_TEST_SUITE_P(Library, OrderTable, ::testing::ValuesIn(ORDER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class Import : public testing::LibraryTest {
protected:
    // The base class sets up first, since init_library() builds on what it prepares. An import
    // adds its tracks to the library, so the library must be running before any test body starts.
    void SetUp() override {
        LibraryTest::SetUp();
        init_library();
    }
    std::expected<ImportResult, ImportError> import(std::vector<std::string> paths) {
        return run_task(import_paths(std::move(paths)));
    }
    // The whole import through the desktop's picker, which answers on a later turn of Qt's event loop.
    std::expected<ImportResult, ImportError> import_with_picker() {
        // The outer optional tells "not finished yet" from a finished import, whose own value may
        // be a result or an error.
        std::optional<std::expected<ImportResult, ImportError>> out;
        framework::tasks::spawn_local(
            [&out]() -> framework::tasks::Task<> { out.emplace(co_await import_audio_files()); });
        // The clock's first run starts the import up to the picker, Qt's event loop delivers the
        // answer, and the second run lets the import go on from there. The limit of three turns
        // makes an import that never ends fail the test instead of hanging it.
        for (int turn = 0; turn < 3 && !out; ++turn) {
            clock.run_until_idle();
            QCoreApplication::processEvents();
            clock.run_until_idle();
        }
        EXPECT_TRUE(out.has_value()) << "the import did not end";
        // After a timeout the callers still get an error they can compare, so the test goes on
        // without reading an empty optional.
        return out ? std::move(*out) : std::unexpected(ImportError{ImportErrorKind::Interrupted, "did not end"});
    }
    fs::path covers() const { return m_folder.path() / "Covers"; }
    tolvex::testing::TempFolder music{"tolvex-music"};
};

TEST_F(Import, a_file_without_or_with_a_blank_title_tag_takes_its_name_and_keeps_a_blank_artist) {
    const auto& fixtures = Fixtures::get();
    fs::copy_file(fixtures.path("untitled.mp3"), music / "Best_of_2020.mp3");
    fs::copy_file(fixtures.path("blank.mp3"), music / "Blank_title.mp3");
    auto result = import({music.path().string()});
    ASSERT_TRUE(result) << result.error();
    ASSERT_EQ(result->tracks.size(), 2u);
    // The tracks come in path order, and "Best" sorts before "Blank" because "e" is below "l".
    const auto& best = result->tracks[0];
    EXPECT_EQ(best.title, "Best of 2020");
    EXPECT_EQ(best.artist, "");
    EXPECT_EQ(best.album, "");
    EXPECT_EQ(best.locator, (music / "Best_of_2020.mp3").string());
    const auto& blank = result->tracks[1];
    EXPECT_EQ(blank.title, "Blank title");
    EXPECT_EQ(blank.artist, "   ") << "a blank artist is kept as it is";
}

TEST_F(Import, a_folder_gives_its_music_in_path_order_and_a_second_import_adds_and_rewrites_nothing) {
    const auto& fixtures = Fixtures::get();
    fs::create_directories(music / "sub");
    fs::copy_file(fixtures.path("tagged.mp3"), music / "b.mp3");
    fs::copy_file(fixtures.path("tagged.flac"), music / "a.flac");
    fs::copy_file(fixtures.path("tagged.mp3"), music / "sub" / "C.MP3");
    write_file(music / "notes.txt", "not music");
    write_file(music / "clip.webm", "a video the tag reader does not know");
    auto first = import({music.path().string()});
    ASSERT_TRUE(first) << first.error();
    // The four are a.flac, b.mp3, clip.webm and sub/C.MP3. notes.txt is dropped by its extension,
    // "MP3" counts in upper case too, and the webm passes by its extension although its tags
    // cannot be read: it becomes a track with the file's name and no duration.
    EXPECT_EQ(first->added, 4u);
    std::vector<std::string> locators;
    for (const auto& t : first->tracks)
        locators.push_back(t.locator);
    EXPECT_EQ(locators, (std::vector<std::string>{(music / "a.flac").string(), (music / "b.mp3").string(),
                                                  (music / "clip.webm").string(), (music / "sub/C.MP3").string()}));
    const auto& clip = first->tracks[2];
    EXPECT_EQ(clip.title, "clip");
    EXPECT_EQ(clip.duration_ms, std::nullopt);
    EXPECT_EQ(clip.artwork, std::nullopt);
    EXPECT_EQ(read_library(), first->tracks);

    // Every cover file once, with its inode and time, to prove the second import leaves them alone.
    std::map<std::string, std::pair<ino_t, std::int64_t>> before;
    for (const auto& entry : fs::directory_iterator(covers())) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        // The time is put together as nanoseconds in one 64-bit number. The pair catches both ways
        // of rewriting: a new file moved over the old one changes the inode, and writing in place
        // changes the time.
        before[entry.path().filename()] = {info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1'000'000'000};
    }
    // The three files hold the same picture, but covers are named by track id, so each has its own
    // file. The webm has none.
    EXPECT_EQ(before.size(), 3u) << "one cover per file with a picture";
    auto second = import({music.path().string()});
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(second->added, 0u);
    // The result lists the tracks that were read, known or not; `added` alone counts the new ones.
    EXPECT_EQ(second->tracks, first->tracks);
    std::map<std::string, std::pair<ino_t, std::int64_t>> after;
    for (const auto& entry : fs::directory_iterator(covers())) {
        struct stat info {};
        ASSERT_EQ(::stat(entry.path().c_str(), &info), 0);
        after[entry.path().filename()] = {info.st_ino, info.st_mtim.tv_nsec + info.st_mtim.tv_sec * 1'000'000'000};
    }
    EXPECT_EQ(after, before);
}

TEST_F(Import, unusable_files_are_skipped_with_a_log_line_and_counted_and_only_good_ones_are_added) {
    const auto& fixtures = Fixtures::get();
    fs::copy_file(fixtures.path("tagged.ogg"), music / "good.ogg");
    write_file(music / "empty.mp3", "");
    const auto flac = read_file(fixtures.path("tagged.flac"));
    // A flac file needs 42 bytes for its marker and its first block, the stream info, so 20 bytes
    // end in the middle of that block.
    write_file(music / "cut.flac", flac.substr(0, 20));
    const auto m4a = read_file(fixtures.path("tagged.m4a"));
    write_file(music / "cut.m4a", m4a.substr(0, 40));
    write_file(music / "text.mp3", std::string(4096, 'x'));
    // The contents are a whole flac file, yet it is refused as ".ogg": the extension decides which
    // reader is used, and the contents do not overrule it.
    write_file(music / "flac_named.ogg", flac);
    auto result = import({music.path().string()});
    ASSERT_TRUE(result) << result.error();
    EXPECT_EQ(result->added, 1u);
    ASSERT_EQ(result->tracks.size(), 1u);
    EXPECT_EQ(result->tracks[0].title, "Title ogg");
    EXPECT_EQ(result->unreadable, 5u);
    // All five are counted, but the names stop after the first three in path order. The log is the
    // place that has a line for each.
    EXPECT_EQ(result->unreadable_names, (std::vector<std::string>{"cut.flac", "cut.m4a", "empty.mp3"}));
    const std::vector<std::pair<std::string, std::string>> skipped{{"cut.flac", "it is not a readable .flac file"},
                                                                   {"cut.m4a", "it is not a readable .m4a file"},
                                                                   {"empty.mp3", "the file is empty"},
                                                                   {"flac_named.ogg", "it is not a readable .ogg file"},
                                                                   {"text.mp3", "it is not a readable .mp3 file"}};
    auto records = m_log.records_of(LIBRARY_LOG_TARGET);
    ASSERT_EQ(records.size(), skipped.size());
    for (std::size_t i = 0; i < skipped.size(); ++i) {
        EXPECT_EQ(records[i].level, framework::log::Level::Warn);
        EXPECT_EQ(records[i].message,
                  "import: skipped " + (music / skipped[i].first).string() + ": " + skipped[i].second);
    }
}

TEST_F(Import, a_link_back_to_a_parent_folder_ends_the_walk) {
    const auto& fixtures = Fixtures::get();
    fs::create_directories(music / "a" / "b");
    fs::copy_file(fixtures.path("tagged.mp3"), music / "a" / "b" / "song.mp3");
    fs::create_directory_symlink(music.path(), music / "a" / "b" / "loop");
    // The link leads back to the starting folder. A walk that followed it again would list the
    // same song once more under a/b/loop/a/b, and so on without end.
    const auto walk = walk_audio_paths({music.path().string()});
    EXPECT_EQ(walk.paths, std::vector<std::string>{(music / "a/b/song.mp3").string()});
}

TEST_F(Import, the_picker_answer_decides_between_nothing_an_error_and_an_import) {
    const auto& fixtures = Fixtures::get();
    fs::copy_file(fixtures.path("tagged.wav"), music / "one.wav");
    auto failed_without_a_desktop = import_with_picker();
    // No desktop exists yet, because FakeDesktopCore is created after this call. Moving its
    // declaration up would take this case away.
    EXPECT_EQ(failed_without_a_desktop,
              std::unexpected(ImportError{ImportErrorKind::NoPicker, "no file picker is available"}));

    FakeDesktopCore desktop;
    // An answer with default values means the user closed the picker. That is no error: the import
    // succeeds with an empty result.
    desktop.backend().script_pick_answer(framework::desktop::PickResult{});
    auto cancelled = import_with_picker();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(*cancelled, ImportResult{});
    ASSERT_EQ(desktop.backend().pick_requests().size(), 1u);
    const framework::desktop::PickRequest& asked = desktop.backend().pick_requests().front();
    EXPECT_EQ(asked.title, "Add songs or folders");
    EXPECT_EQ(asked.kind, framework::desktop::PickKind::FilesOrFolders);
    EXPECT_TRUE(asked.is_multiple);
    ASSERT_TRUE(asked.filter);
    EXPECT_EQ(asked.filter->name, "Audio files");
    EXPECT_EQ(asked.filter->extensions.size(), 13u);

    desktop.backend().script_pick_answer(
        std::unexpected(framework::desktop::DesktopError{framework::desktop::DesktopErrorKind::Busy, "busy now"}));
    // The picker's own message is carried over into the import's error, while its kind becomes
    // PickerFailed.
    auto failed = import_with_picker();
    EXPECT_EQ(failed, std::unexpected(ImportError{ImportErrorKind::PickerFailed, "busy now"}));

    desktop.backend().script_pick_answer(
        framework::desktop::PickResult{framework::desktop::PickStatus::Chosen, {music / "one.wav"}});
    auto chosen = import_with_picker();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->added, 1u);
}

// Writes an ID3v2 tag with this title and a picture of this many bytes into a copy of a generated mp3.
fs::path mp3_with(const fs::path& folder, const std::string& name, const std::string& title, std::size_t picture) {
    const auto path = folder / name;
    fs::copy_file(Fixtures::get().path("untitled.mp3"), path);
    TagLib::MPEG::File file(path.c_str());
    // The argument true makes TagLib create the tag when the file has none, so the pointer can be
    // used at once.
    auto* tag = file.ID3v2Tag(true);
    tag->setTitle(TagLib::String(title, TagLib::String::UTF8));
    // A plain `new` is right here: addFrame() hands the frame to the tag, which deletes it.
    // Deleting it in this function would free it twice.
    auto* frame = new TagLib::ID3v2::AttachedPictureFrame;
    frame->setMimeType("image/png");
    frame->setPicture(TagLib::ByteVector(static_cast<unsigned int>(picture), 'p'));
    tag->addFrame(frame);
    file.save(TagLib::MPEG::File::ID3v2);
    return path;
}

TEST_F(Import, a_cover_beyond_its_cap_is_not_kept_and_a_long_title_is_cut_at_a_character) {
    const auto covers = app_data_path("Covers");
    // "é" takes two bytes in UTF-8, so the title is one byte over the cap. A cut at exactly the
    // cap would leave half a character, so the whole "é" goes and MAX_TAG_TEXT_BYTES - 1 letters
    // remain.
    const std::string long_title = std::string(MAX_TAG_TEXT_BYTES - 1, 'a') + "é";
    auto at_cap = read_track_tags(mp3_with(music.path(), "at.mp3", long_title, MAX_COVER_BYTES).string(), 0, covers);
    ASSERT_TRUE(at_cap) << at_cap.error();
    ASSERT_TRUE(at_cap->artwork);
    // The cap itself is allowed. One byte more and the picture is dropped, but the track is still
    // read without it.
    EXPECT_EQ(fs::file_size(*at_cap->artwork), MAX_COVER_BYTES);
    EXPECT_EQ(at_cap->title, std::string(MAX_TAG_TEXT_BYTES - 1, 'a'));
    auto past_cap = read_track_tags(mp3_with(music.path(), "past.mp3", "x", MAX_COVER_BYTES + 1).string(), 0, covers);
    ASSERT_TRUE(past_cap) << past_cap.error();
    EXPECT_EQ(past_cap->artwork, std::nullopt);
}

TEST_F(Import, an_empty_cover_file_left_by_a_crash_is_written_again) {
    const auto covers = *app_data_path("Covers");
    write_file(covers / "abc.img", "");
    // A file of no bytes counts as not written and is filled. Once it has content, a later write
    // under the same name returns the same path and leaves the bytes alone, even when it brings
    // other ones.
    const auto written = write_cover_once(covers, "abc.img", "picture");
    ASSERT_TRUE(written);
    EXPECT_EQ(read_file(*written), "picture");
    EXPECT_EQ(write_cover_once(covers, "abc.img", "other"), written);
    EXPECT_EQ(read_file(*written), "picture") << "an existing cover is kept";
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(covers))
        ++files;
    EXPECT_EQ(files, 1u) << "no temporary file is left behind";
}

TEST_F(Import, covers_written_beside_the_reads_come_back_by_key_with_their_bytes_even_one_at_a_time) {
    const auto covers = *app_data_path("Covers");
    // Room for one picture: every picture after the first waits until the one before is written.
    auto writer = CoverWriter::open(covers, 1);
    ASSERT_TRUE(writer);
    for (std::size_t key = 0; key < 40; ++key)
        writer->write(key, "cover_" + std::to_string(key) + ".img", "picture " + std::to_string(key));
    auto written = writer->finish();
    ASSERT_EQ(written.size(), 40u);
    // finish() does not promise the order in which pictures were written, so the list is sorted by
    // the key that each write was given. After that, key and position must agree for all 40.
    std::sort(written.begin(), written.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    for (std::size_t key = 0; key < 40; ++key) {
        EXPECT_EQ(written[key].key, key);
        EXPECT_EQ(read_file(written[key].path), "picture " + std::to_string(key));
        EXPECT_EQ(writer->existing("cover_" + std::to_string(key) + ".img"), written[key].path);
    }
    EXPECT_EQ(writer->existing("cover_40.img"), std::nullopt);
    // A folder that exists and can be written is still refused when it is not the covers folder,
    // and the answer is a null pointer the caller has to check.
    EXPECT_EQ(CoverWriter::open(music.path()), nullptr) << "only the data folder's own covers folder";
}

TEST_F(Import, an_import_sets_each_new_cover_once_written_and_a_kept_cover_only_while_the_file_has_a_picture) {
    const auto& fixtures = Fixtures::get();
    for (int i = 0; i < 12; ++i) {
        // The remainder spreads the 12 files evenly: 0, 3, 6 and 9 are mp3, 1, 4, 7 and 10 are
        // flac, and the rest are m4a.
        const std::string extension = i % 3 == 0 ? "mp3" : i % 3 == 1 ? "flac" : "m4a";
        fs::copy_file(fixtures.path("tagged." + extension), music / ("song_" + std::to_string(i) + "." + extension));
    }
    const auto first = import({music.path().string()});
    ASSERT_TRUE(first) << first.error();
    ASSERT_EQ(first->tracks.size(), 12u);
    for (const auto& track : first->tracks) {
        ASSERT_TRUE(track.artwork) << track.locator;
        EXPECT_EQ(*track.artwork, (covers() / cover_file_name(track.id)).string());
        EXPECT_EQ(read_file(*track.artwork), fixtures.cover_bytes());
    }
    // The same path without a picture: its cover file stays, but no longer stands for it.
    const auto song = music / "song_0.mp3";
    // copy_file() fails when its target exists, so the old song is removed first. The path stays
    // the same, and so do the id and the cover's name, which makes the old cover easy to take for
    // this file's own.
    fs::remove(song);
    fs::copy_file(fixtures.path("untitled.mp3"), song);
    const auto again = read_local_files({song.string()}, 0, covers(), "import");
    ASSERT_EQ(again.tracks.size(), 1u);
    // The cover file is still there, so its existence must not be enough: the artwork depends on
    // the file having a picture now.
    EXPECT_EQ(again.tracks[0].artwork, std::nullopt);
    EXPECT_TRUE(fs::exists(covers() / cover_file_name(again.tracks[0].id)));
}

TEST_F(Import, a_covers_folder_that_cannot_be_used_keeps_no_cover_and_every_file_is_still_read) {
    const auto& fixtures = Fixtures::get();
    fs::copy_file(fixtures.path("tagged.mp3"), music / "a.mp3");
    const auto elsewhere = music / "not_the_covers";
    fs::create_directory(elsewhere);
    // The folder given is not the data folder's covers folder, so no cover can be written. That
    // costs the artwork alone: the tags are read, and nothing appears in the folder.
    const auto read = read_local_files({(music / "a.mp3").string()}, 0, elsewhere, "import");
    ASSERT_EQ(read.tracks.size(), 1u);
    EXPECT_EQ(read.tracks[0].title, "Title mp3");
    EXPECT_EQ(read.tracks[0].artwork, std::nullopt);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

TEST_F(Import, a_pipe_or_a_folder_named_like_music_is_no_file_and_never_waited_for) {
    const auto pipe = music / "pipe.mp3";
    // Opening a pipe for reading normally waits until someone opens it for writing, and nobody
    // does here. A reader that opened it like a plain file would hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directory(music / "folder.flac");
    for (const auto& path : {pipe, music / "folder.flac"}) {
        const auto data = read_tag_data(path.string(), PictureRead::Bytes);
        ASSERT_FALSE(data) << path;
        EXPECT_EQ(data.error(), (TagReadError{TagReadErrorKind::NotAFile, "it is not a file"})) << path;
    }
    // A path with nothing behind it gets its own kind of error, apart from a path that exists but
    // is not a file.
    EXPECT_EQ(read_tag_data((music / "missing.mp3").string(), PictureRead::None).error(),
              (TagReadError{TagReadErrorKind::Unopenable, "it cannot be opened"}));
}

TEST_F(Import, a_file_beyond_the_size_cap_is_not_parsed_and_is_named_after_itself) {
    const auto path = music / "Huge_take.mp3";
    // The file begins like a tagged mp3, so it is its size alone that keeps it from being parsed.
    // It is not an error either: the track is kept, named after the file and without a duration.
    write_file(path, "ID3");
    fs::resize_file(path, MAX_TAGGED_FILE_BYTES + 1);  // sparse: no disk is used
    auto track = read_track_tags(path.string(), 0, std::nullopt);
    ASSERT_TRUE(track) << track.error();
    EXPECT_EQ(track->title, "Huge take");
    EXPECT_EQ(track->duration_ms, std::nullopt);
}

// Each Ogg kind TagLib times, with the rate its granules count at.
struct OggKind {
    const char* extension;
    const char* codec;
    int rate;
};

const OggKind OGG_KINDS[] = {{"ogg", "libvorbis", 44100}, {"opus", "libopus", 48000}, {"spx", "libspeex", 16000}};

// A last page whose granule claims ten hours: two seconds of sound cannot end that many packets, so the
// file has no length, as the player takes it, and the files as made keep theirs. (An import keeps no
// ".spx": its tags are read all the same.)
TEST_F(Import, an_ogg_file_whose_last_granule_claims_more_than_its_bytes_can_hold_has_no_length) {
    for (const OggKind& kind : OGG_KINDS) {
        const std::string extension = kind.extension;
        const auto made = audio::testing::make_audio(music / ("made." + extension),
                                                     audio::testing::sine_input(440, kind.rate, 2), {"-c:a", kind.codec});
        auto pages = audio::testing::pages_of(read_file(made));
        // The first pages of an Ogg file carry headers. Asking for more than three makes it likely
        // that the last page, whose granule is replaced next, holds sound.
        ASSERT_GT(pages.size(), 3u) << extension;
        // A granule counts samples, so ten hours are rate × 36000: 1587600000 at 44100 per second.
        // The sum is done in 64 bits, the width of a granule in the page.
        pages.back() = audio::testing::repaged(pages.back(), std::nullopt, std::int64_t{kind.rate} * 3600 * 10);
        std::string lying;
        for (const std::string& page : pages)
            lying += page;
        write_file(music / ("lying." + extension), lying);
        for (const fs::path& path : {made, music / ("lying." + extension)}) {
            const auto data = read_tag_data(path.string(), PictureRead::None);
            ASSERT_TRUE(data) << path << ": " << data.error();
            if (path.stem() == "lying") {
                EXPECT_EQ(data->duration_ms, std::nullopt) << path;
            } else {
                ASSERT_TRUE(data->duration_ms) << path;
                EXPECT_NEAR(static_cast<double>(*data->duration_ms), 2000.0, 100.0) << path;
            }
        }
    }
    auto result = import({music.path().string()});
    ASSERT_TRUE(result) << result.error();
    // Of the six files, the ogg and the opus give a made and a lying track each. The two spx files
    // are not picked up by an import.
    ASSERT_EQ(result->tracks.size(), 4u);
    for (const auto& track : read_library())
        EXPECT_EQ(track.duration_ms.has_value(), fs::path(track.locator).stem() == "made") << track.locator;
}

TEST_F(Import, the_walk_lists_folders_down_to_its_depth_cap) {
    fs::path folder = music.path();
    // The music folder itself is depth 0 and each turn goes one folder deeper. A file inside the
    // folder at MAX_WALK_DEPTH - 1 is listed; the folder at MAX_WALK_DEPTH exists, but its files
    // are not listed.
    for (std::size_t depth = 1; depth <= MAX_WALK_DEPTH; ++depth) {
        folder /= "d";
        fs::create_directory(folder);
        if (depth == MAX_WALK_DEPTH - 1)
            write_file(folder / "deepest_kept.mp3", "x");
    }
    write_file(folder / "too_deep.mp3", "x");
    const auto walk = walk_audio_paths({music.path().string()});
    ASSERT_EQ(walk.paths.size(), 1u);
    EXPECT_TRUE(walk.paths[0].ends_with("deepest_kept.mp3"));
}

TEST_F(Import, damaged_files_give_a_track_or_a_reason_and_never_a_crash) {
    const auto& fixtures = Fixtures::get();
    // The seed is fixed so that a file that breaks the reader is made again on the next run. Six
    // formats with 20 variants each give 120 files.
    std::mt19937 random(7);
    for (const std::string extension : {"mp3", "flac", "m4a", "ogg", "opus", "wav"}) {
        const auto original = read_file(fixtures.path("tagged." + extension));
        for (int variant = 0; variant < 20; ++variant) {
            auto bytes = original;
            // Damage the first kilobytes, where the headers and tags are, then cut the tail at random.
            for (int flip = 0; flip < 40; ++flip)
                bytes[random() % std::min<std::size_t>(bytes.size(), 4096)] = static_cast<char>(random());
            // The new size lies between 1 and the full length. It is never 0, so the case of an
            // empty file, which has its own test, does not use up variants here.
            bytes.resize(1 + random() % bytes.size());
            const auto path = music / ("damaged_" + std::to_string(variant) + "." + extension);
            write_file(path, bytes);
            auto data = read_tag_data(path.string(), PictureRead::Bytes);
            // Both a value and an error are accepted, because random damage may leave the tags
            // readable. What is checked is that each call returns and that a picture it brings
            // stays within the cap.
            if (data && data->picture) {
                EXPECT_LE(data->picture->size(), MAX_COVER_BYTES);
            }
        }
    }
}

}  // namespace
}  // namespace tolvex::library
