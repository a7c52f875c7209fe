#pragma once
// MediaInput: a local audio file opened for FFmpeg as a plain file and nothing else. The path goes to
// the operating system's open(), never to FFmpeg's protocol layer, so "concat:a|b", "http://..." or
// "pipe:0" given as a path name a file of that name; FFmpeg reads the bytes through our own reader,
// may not open anything further, and only demuxes the audio containers listed below. It may be given a
// window of the file (one link of a chained Ogg file), which FFmpeg then reads as the whole file.
// Made and used by one thread (the decode thread); outside input: every size is capped.

#include "audio/native/audio_error.h"
#include "framework/media/ffmpeg_file.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace tolvex::audio {

// Caps on what a hostile file can make the demuxer read or keep before playback starts.
inline constexpr int MEDIA_MAX_PROBE_BYTES = 5 * 1024 * 1024;          // format probe and stream analysis
inline constexpr std::int64_t MEDIA_MAX_ANALYZE_US = 5 * 1000 * 1000;  // stream analysis, in microseconds
inline constexpr int MEDIA_MAX_STREAMS = 64;                           // streams a container may declare
inline constexpr int MEDIA_READ_BUFFER_BYTES = 64 * 1024;              // our reader's buffer

// The demuxers we let FFmpeg use, by its names: the containers of the audio files the program plays.
inline constexpr const char* MEDIA_FORMAT_ALLOW_LIST =
    "wav,w64,flac,mp3,ogg,mov,mp4,m4a,aac,aiff,matroska,webm,caf,wv,ape,mpc,mpc8,tta,asf,au,ac3,eac3,dts,"
    "truehd,mlp,dsf,amr";

class MediaInput {
public:
    ~MediaInput();
    MediaInput(const MediaInput&) = delete;
    MediaInput& operator=(const MediaInput&) = delete;

    // Opens and probes `path`. Errors: missing or unreadable with the operating system's message when
    // the file cannot be opened ("No such file or directory"), unreadable "not a regular file" for a
    // folder or a device, FFmpeg's message with its kind when the probe fails, not audio "unsupported
    // format NAME" for a container outside the list above.
    // `stop` (optional) aborts a slow read when the engine is stopped.
    [[nodiscard]] static std::expected<std::unique_ptr<MediaInput>, AudioError> open(
        const std::string& path, const std::atomic<bool>* stop, framework::media::FileWindow window = {});

    AVFormatContext* format() const { return m_format; }
    // The whole file's length in bytes, and the file itself (for reads beside FFmpeg's).
    std::uint64_t size_bytes() const { return m_file->file_size_bytes(); }
    const framework::media::FfmpegFile& file() const { return *m_file; }

private:
    MediaInput() = default;

    std::unique_ptr<framework::media::FfmpegFile> m_file;
    AVFormatContext* m_format = nullptr;

    static int interrupted(void* opaque);
};

// FFmpeg's text for an error code ("Invalid data found when processing input").
using framework::media::av_error_text;

}  // namespace tolvex::audio
