// What the video element accepts as its source: plain local files in a video container, probed from
// their bytes, never a protocol, a playlist or a script of the media library.

#include "framework/media/video_path.h"

#include "framework/media/ffmpeg_file.h"
#include "media_fixtures.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::media {
namespace {

using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

class VideoPath : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = new TempFolder("tolvex-video-path");
        tolvex::testing::make_tiny_mp4(s_folder->path(), 0.5);
        tolvex::testing::make_tiny_webm(s_folder->path(), 0.5);
        tolvex::testing::make_file_mp3(s_folder->path(), 0.5);
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }
    static std::string at(const std::string& name) { return (*s_folder / name).string(); }

    static TempFolder* s_folder;
};

TempFolder* VideoPath::s_folder = nullptr;

std::string reason_of(const std::expected<VideoFile, VideoPathError>& checked) {
    return checked ? std::string("accepted") : checked.error().message;
}

TEST_F(VideoPath, accepts_mp4_and_webm_files_by_their_bytes_and_reads_their_length) {
    for (const char* name : {"tiny.mp4", "tiny.webm"}) {
        const auto checked = check_video_path(at(name));
        ASSERT_TRUE(checked.has_value()) << name << ": " << checked.error();
        EXPECT_EQ(checked->path, at(name));
        EXPECT_NEAR(checked->duration_seconds, 0.5, 0.1) << name;
    }
    EXPECT_EQ(check_video_path(at("tiny.webm"))->container, "matroska,webm");
    // The name does not decide: an MP4 under another extension is still an MP4.
    std::filesystem::copy_file(at("tiny.mp4"), at("renamed.bin"));
    EXPECT_TRUE(check_video_path(at("renamed.bin")).has_value());
}

TEST_F(VideoPath, refuses_addresses_protocols_and_relative_paths) {
    const std::pair<std::string, std::string> cases[] = {
        {"file://" + at("tiny.mp4"), VIDEO_NOT_LOCAL_TEXT},
        {"http://127.0.0.1/tiny.mp4", VIDEO_NOT_LOCAL_TEXT},
        {"concat:" + at("tiny.mp4") + "|" + at("tiny.mp4"), VIDEO_NOT_LOCAL_TEXT},
        {"subfile:,,start,0,end,0,,:" + at("tiny.mp4"), VIDEO_NOT_LOCAL_TEXT},
        {"tiny.mp4", VIDEO_NOT_ABSOLUTE_TEXT},
        {"./tiny.mp4", VIDEO_NOT_ABSOLUTE_TEXT},
        {"", VIDEO_NOT_FILE_TEXT},
    };
    for (const auto& [path, reason] : cases)
        EXPECT_EQ(reason_of(check_video_path(path)), reason) << path;
}

TEST_F(VideoPath, refuses_what_is_not_a_plain_file_in_a_video_container) {
    write_file(*s_folder / "playlist.mp4", "#EXTM3U\n#EXTINF:1,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n");
    write_file(*s_folder / "script.mp4", "ffconcat version 1.0\nfile '/etc/passwd'\n");
    std::filesystem::copy_file(at("file.mp3"), at("song.mp4"));
    ASSERT_EQ(::mkfifo(at("pipe.mp4").c_str(), 0600), 0);
    std::filesystem::create_directory(at("folder.mp4"));

    const std::pair<std::string, std::string> cases[] = {
        {at("song.mp4"), "unsupported video format mp3"},
        {at("folder.mp4"), VIDEO_NOT_FILE_TEXT},
        {at("pipe.mp4"), VIDEO_NOT_FILE_TEXT},
        {at("missing.mp4"), "No such file or directory"},
    };
    for (const auto& [path, reason] : cases)
        EXPECT_EQ(reason_of(check_video_path(path)), reason) << path;
    // A playlist or a script is no video, whatever FFmpeg would have made of it.
    for (const char* name : {"playlist.mp4", "script.mp4"}) {
        const auto checked = check_video_path(at(name));
        ASSERT_FALSE(checked.has_value()) << name;
        EXPECT_EQ(checked.error().kind, VideoPathErrorKind::NotVideo) << name << ": " << checked.error();
    }
}

// The file reader's refusals carry their kind, so the video check can tell "not a file" from the
// system's own words for a missing one.
TEST_F(VideoPath, the_file_reader_refuses_by_kind) {
    ASSERT_EQ(::mkfifo(at("pipe").c_str(), 0600), 0);
    const struct {
        std::string path;
        MediaFileErrorKind kind;
    } cases[] = {
        {s_folder->path().string(), MediaFileErrorKind::NotRegularFile},
        {at("pipe"), MediaFileErrorKind::NotRegularFile},
        {at("missing.mp4"), MediaFileErrorKind::Missing},
        {at("tiny.mp4") + "/inside.mp4", MediaFileErrorKind::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto opened = FfmpegFile::open(c.path, 4096);
        ASSERT_FALSE(opened.has_value());
        EXPECT_EQ(opened.error().kind, c.kind) << opened.error();
    }
    EXPECT_TRUE(FfmpegFile::open(at("tiny.mp4"), 4096).has_value());
    ::unlink(at("pipe").c_str());
}

}  // namespace
}  // namespace framework::media
