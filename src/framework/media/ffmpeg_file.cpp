/*
 * Gives FFmpeg a regular file, or a window of one, through a custom AVIOContext. Opening checks
 * the descriptor, fixes the window and allocates the context; FFmpeg then calls the read and seek
 * callbacks, which share one position counted from the window's start. The free functions turn
 * error codes into text, limit allocations, refuse further opens and pick the audio stream.
 */
#include "framework/media/ffmpeg_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

extern "C" {
#include <libavutil/mem.h>
}

namespace framework::media {

std::string av_error_text(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, buffer, sizeof buffer) < 0)
        return "error " + std::to_string(code);
    return buffer;
}

std::string system_error_text(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in our buffer.
    return strerror_r(error, buffer, sizeof buffer);
}

// FFmpeg keeps this limit for the whole process, so setting it once is enough.
void cap_ffmpeg_allocations() {
    static std::once_flag once;
    std::call_once(once, [] { av_max_alloc(FFMPEG_MAX_ALLOCATION_BYTES); });
}

// Has the signature of AVFormatContext's io_open callback; where it is installed, a format that
// refers to other files gets EPERM instead of opening them.
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

// Returns the index of the first audio stream with a known codec, or -1 when there is none. The
// other streams, later audio ones included, are marked for discard so that the demuxer may drop
// their packets.
int select_first_audio_stream(AVFormatContext* format) {
    int chosen = -1;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        AVStream* stream = format->streams[i];
        const bool audio =
            stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && stream->codecpar->codec_id != AV_CODEC_ID_NONE;
        if (audio && chosen < 0)
            chosen = static_cast<int>(i);
        else
            stream->discard = AVDISCARD_ALL;
    }
    return chosen;
}

namespace {

std::unexpected<MediaFileError> file_error(MediaFileErrorKind kind, std::string message) {
    return std::unexpected(MediaFileError{kind, std::move(message)});
}

}  // namespace

std::expected<std::unique_ptr<FfmpegFile>, MediaFileError> FfmpegFile::open(const std::string& path, int buffer_bytes,
                                                                            const std::atomic<bool>* stop,
                                                                            FileWindow window) {
    cap_ffmpeg_allocations();
    // Held by pointer from the start because the I/O context keeps this object's address; the
    // early returns below leave the cleanup to the destructor.
    std::unique_ptr<FfmpegFile> file(new FfmpegFile());
    file->m_stop = stop;
    // Non-blocking, so that a pipe or a device cannot hold the open.
    file->m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (file->m_fd < 0) {
        const int error = errno;
        const bool missing = error == ENOENT || error == ENOTDIR;
        return file_error(missing ? MediaFileErrorKind::Missing : MediaFileErrorKind::System, system_error_text(error));
    }
    struct stat info {};
    if (::fstat(file->m_fd, &info) != 0)
        return file_error(MediaFileErrorKind::System, system_error_text(errno));
    if (!S_ISREG(info.st_mode))
        return file_error(MediaFileErrorKind::NotRegularFile, NOT_REGULAR_FILE_TEXT);
    // O_NONBLOCK only kept open() from hanging on a FIFO; regular files read normally.
    ::fcntl(file->m_fd, F_SETFL, ::fcntl(file->m_fd, F_GETFL) & ~O_NONBLOCK);
    file->m_file_size = static_cast<std::uint64_t>(info.st_size);
    // Clamping the offset first keeps the subtraction below from wrapping. For a 100-byte file,
    // offset 80 and length 50 give start 80 and size 20; offset 150 gives an empty window at 100.
    file->m_start = std::min(window.offset, file->m_file_size);
    file->m_size = std::min(window.length, file->m_file_size - file->m_start);

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(static_cast<std::size_t>(buffer_bytes)));
    if (!buffer)
        return file_error(MediaFileErrorKind::OutOfMemory, av_error_text(AVERROR(ENOMEM)));
    file->m_io =
        avio_alloc_context(buffer, buffer_bytes, 0, file.get(), &FfmpegFile::read_packet, nullptr, &FfmpegFile::seek);
    if (!file->m_io) {
        // The context takes over the buffer only on success, so here it must be freed by hand.
        av_free(buffer);
        return file_error(MediaFileErrorKind::OutOfMemory, av_error_text(AVERROR(ENOMEM)));
    }
    return file;
}

FfmpegFile::~FfmpegFile() {
    if (m_io) {
        // FFmpeg may have replaced the buffer given at open, so the one the context holds now is
        // freed. avio_context_free does not free it, hence the order.
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

// The offset counts from the start of the file, not of the window, and the callbacks' position
// stays untouched. May return fewer bytes than asked, 0 at the end of the file, or -1 with errno
// set.
std::int64_t FfmpegFile::read_at(std::uint64_t offset, std::uint8_t* buffer, std::size_t size) const {
    for (;;) {
        const ssize_t n = ::pread(m_fd, buffer, size, static_cast<off_t>(offset));
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

// Read callback for FFmpeg. The stop flag is checked at the start of each call, so raising it ends
// reading at the next one.
int FfmpegFile::read_packet(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<FfmpegFile*>(opaque);
    // Relaxed: a flag whose value is all it says.
    if (self->m_stop && self->m_stop->load(std::memory_order_relaxed))
        return AVERROR_EXIT;
    if (self->m_position >= self->m_size)
        return AVERROR_EOF;
    // Keeps a read inside the window: at position 90 of 100, a request for 32 bytes asks for 10.
    const std::uint64_t wanted =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(size), self->m_size - self->m_position);
    for (;;) {
        const ssize_t n = ::pread(self->m_fd, buffer, wanted, static_cast<off_t>(self->m_start + self->m_position));
        if (n > 0) {
            self->m_position += static_cast<std::uint64_t>(n);
            return static_cast<int>(n);
        }
        if (n == 0)
            return AVERROR_EOF;  // the file shrank under us
        if (errno != EINTR)
            return AVERROR(errno);
    }
}

std::int64_t FfmpegFile::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<FfmpegFile*>(opaque);
    // A size query, not a move: the position stays as it is.
    if (whence & AVSEEK_SIZE)
        return static_cast<std::int64_t>(self->m_size);
    std::int64_t base = 0;
    // AVSEEK_FORCE is only a hint and is masked off so that the plain origin remains.
    switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = static_cast<std::int64_t>(self->m_position);
            break;
        case SEEK_END:
            base = static_cast<std::int64_t>(self->m_size);
            break;
        default:
            return AVERROR(EINVAL);
    }
    // The base is never negative, so neither side of the test can overflow. From position 30, an
    // offset of -40 is refused, while -30 lands on 0.
    if (offset < -base || offset > std::numeric_limits<std::int64_t>::max() - base)
        return AVERROR(EINVAL);
    // Past the end is allowed, as for a file: reading there meets the end.
    self->m_position = static_cast<std::uint64_t>(base + offset);
    return static_cast<std::int64_t>(self->m_position);
}

}  // namespace framework::media
