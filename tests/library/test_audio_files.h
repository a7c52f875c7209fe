#pragma once
// Tagged audio files made by the ffmpeg command for the tests of tag reading, import and the scan: a
// short sine tone in each container, with title, artist and album, and an 8x8 PNG as the embedded cover
// where the container holds one (mp3, flac, m4a).
// Test thread only; runs ffmpeg as a child process.

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace tolvex::testing {

inline int run_command(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Tags {
    std::string title;
    std::string artist;
    std::string album;
};

// An 8x8 red PNG.
inline std::filesystem::path make_cover_png(const std::filesystem::path& path) {
    run_command({"ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=8x8",
                 "-frames:v", "1", path.string()});
    return path;
}

// The ffmpeg encoder of each container the tests use.
inline std::string codec_for(const std::string& extension) {
    if (extension == "mp3")
        return "libmp3lame";
    if (extension == "flac")
        return "flac";
    if (extension == "m4a")
        return "aac";
    if (extension == "ogg")
        return "libvorbis";
    if (extension == "opus")
        return "libopus";
    return "pcm_s16le";
}

// A file of `seconds` of tone at `path` (its extension picks the container), with the tags given (an
// empty text is left out) and, when `cover` is not empty, that picture attached as the cover.
inline bool make_audio_file(const std::filesystem::path& path, const Tags& tags, double seconds = 2.0,
                            const std::filesystem::path& cover = {}) {
    const std::string extension = path.extension().string().substr(1);
    std::vector<std::string> argv{"ffmpeg", "-hide_banner", "-loglevel",
                                  "error",  "-y",           "-f",
                                  "lavfi",  "-i",           "sine=frequency=440:duration=" + std::to_string(seconds)};
    if (!cover.empty())
        argv.insert(argv.end(), {"-i", cover.string(), "-map", "0:a", "-map", "1:v", "-c:v", "copy", "-disposition:v",
                                 "attached_pic"});
    argv.insert(argv.end(), {"-c:a", codec_for(extension)});
    if (!tags.title.empty())
        argv.insert(argv.end(), {"-metadata", "title=" + tags.title});
    if (!tags.artist.empty())
        argv.insert(argv.end(), {"-metadata", "artist=" + tags.artist});
    if (!tags.album.empty())
        argv.insert(argv.end(), {"-metadata", "album=" + tags.album});
    argv.push_back(path.string());
    return run_command(argv) == 0 && std::filesystem::exists(path);
}

}  // namespace tolvex::testing
