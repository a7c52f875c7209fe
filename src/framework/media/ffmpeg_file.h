#pragma once
// FfmpegFile: a local file handed to FFmpeg as a plain file and nothing else. The path goes to the
// operating system's open(), never to FFmpeg's protocol layer, so "concat:a|b", "http://..." or "pipe:0"
// given as a path name a file of that name; FFmpeg reads the bytes through our own reader. The audio
// engine and the video element both open their files this way, and both forbid the demuxer to open any
// further file (refuse_nested_open). A reader may be given a window of the file: FFmpeg then sees those
// bytes alone, as a file of their own (one link of a chained stream).
// Made and used by one thread at a time; the stop flag may be set from any thread.

#include "framework/media/media_file_error.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace framework::media {

// A stretch of a file: `length` bytes from `offset`; a length past the file's end stops at its end.
struct FileWindow {
    std::uint64_t offset = 0;
    std::uint64_t length = UINT64_MAX;
};

class FfmpegFile {
public:
    ~FfmpegFile();
    FfmpegFile(const FfmpegFile&) = delete;
    FfmpegFile& operator=(const FfmpegFile&) = delete;

    // Opens `path` for reading with a buffer of `buffer_bytes`. Errors, by kind: System with the
    // operating system's message ("No such file or directory"), NotRegularFile with
    // NOT_REGULAR_FILE_TEXT, OutOfMemory with FFmpeg's message. `stop` (optional) makes a read fail at
    // once once it is set. FFmpeg reads only the bytes of `window`.
    [[nodiscard]] static std::expected<std::unique_ptr<FfmpegFile>, MediaFileError> open(
        const std::string& path, int buffer_bytes, const std::atomic<bool>* stop = nullptr, FileWindow window = {});

    AVIOContext* io() const { return m_io; }
    // The window's length in bytes (the whole file's without a window).
    std::uint64_t size_bytes() const { return m_size; }
    // The whole file's length and where the window starts in it.
    std::uint64_t file_size_bytes() const { return m_file_size; }
    std::uint64_t window_offset() const { return m_start; }

    // Reads up to `size` bytes at `offset` of the whole file, beside FFmpeg's reading (which it does not
    // move); returns the count read (0 at the end) or -1 on an error.
    std::int64_t read_at(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) const;

private:
    FfmpegFile() = default;

    int m_fd = -1;
    std::uint64_t m_file_size = 0;
    std::uint64_t m_start = 0;  // the window in the file
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;  // FFmpeg's read position, within the window
    const std::atomic<bool>* m_stop = nullptr;
    AVIOContext* m_io = nullptr;

    static int read_packet(void* opaque, std::uint8_t* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
};

// No single allocation of FFmpeg's may be larger than this. A header may declare any size, and some
// demuxers reserve what a chunk declares before reading it (an AIFF name chunk of a gigabyte); past the
// cap that is a read error instead. Far above any frame the program decodes (an 8K picture is 130 MiB).
inline constexpr std::size_t FFMPEG_MAX_ALLOCATION_BYTES = 256 * 1024 * 1024;

// Sets FFMPEG_MAX_ALLOCATION_BYTES for the process (FFmpeg keeps one setting for all its users). Every
// FfmpegFile::open calls it, and so does anything else that opens an input with FFmpeg. Any thread.
void cap_ffmpeg_allocations();

// For AVFormatContext::io_open: nothing a file says may make FFmpeg open another file or address
// (playlists, references of a movie, sequences).
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**);

// FFmpeg's text for an error code ("Invalid data found when processing input").
[[nodiscard]] std::string av_error_text(int code);

// The operating system's text for an errno value.
[[nodiscard]] std::string system_error_text(int error);

// The index of the first audio stream FFmpeg can name a codec for, every other stream set to be
// discarded so it is not even read; -1 when there is none.
[[nodiscard]] int select_first_audio_stream(AVFormatContext* format);

}  // namespace framework::media
