#include "framework/media/video_path.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}


namespace framework::media {

namespace {
// FFmpeg's text for an error code.
std::string av_error_text(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, buffer, sizeof buffer);
    return buffer;
}
}  // namespace

namespace {

constexpr int READ_BUFFER_BYTES = 16 * 1024;

std::string system_error_text(int error) {
    char buffer[256];
    return strerror_r(error, buffer, sizeof buffer);  // the GNU form returns the text
}

// "name:" before the first slash: a scheme (or a protocol prefix of the media library). A single
// letter is a drive ("C:/Videos/a.mp4"), which the media library reads as a path too.
bool has_scheme(std::string_view path) {
    const auto colon = path.find(':');
    if (colon == std::string_view::npos || colon == 0)
        return false;
    if (colon == 1 && std::isalpha(static_cast<unsigned char>(path[0])) && path.size() > 2 &&
        (path[2] == '/' || path[2] == '\\'))
        return false;
    const auto slash = path.find('/');
    return slash == std::string_view::npos || colon < slash;
}

class FileReader {
public:
    ~FileReader() {
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
        if (m_fd >= 0)
            ::close(m_fd);
    }

    std::expected<void, std::string> open(const std::string& path) {
        // Non-blocking, so that a pipe or a device cannot hold the open; a plain file reads normally.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (m_fd < 0)
            return std::unexpected(system_error_text(errno));
        struct stat info {};
        if (::fstat(m_fd, &info) != 0)
            return std::unexpected(system_error_text(errno));
        if (!S_ISREG(info.st_mode))
            return std::unexpected(std::string(VIDEO_NOT_FILE_TEXT));
        auto* buffer = static_cast<std::uint8_t*>(av_malloc(READ_BUFFER_BYTES));
        if (!buffer)
            return std::unexpected(av_error_text(AVERROR(ENOMEM)));
        m_size = static_cast<std::int64_t>(info.st_size);
        m_io = avio_alloc_context(buffer, READ_BUFFER_BYTES, 0, this, &FileReader::read, nullptr, &FileReader::seek);
        if (!m_io) {
            av_free(buffer);
            return std::unexpected(av_error_text(AVERROR(ENOMEM)));
        }
        return {};
    }

    AVIOContext* io() const { return m_io; }

private:
    static int read(void* opaque, std::uint8_t* buffer, int size) {
        auto* self = static_cast<FileReader*>(opaque);
        for (;;) {
            const ssize_t n = ::read(self->m_fd, buffer, static_cast<std::size_t>(size));
            if (n > 0)
                return static_cast<int>(n);
            if (n == 0)
                return AVERROR_EOF;
            if (errno != EINTR)
                return AVERROR(errno);
        }
    }

    static std::int64_t seek(void* opaque, std::int64_t offset, int whence) {
        auto* self = static_cast<FileReader*>(opaque);
        if (whence & AVSEEK_SIZE)
            return self->m_size;
        const off_t at = ::lseek(self->m_fd, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
        return at < 0 ? AVERROR(errno) : at;
    }

    int m_fd = -1;
    std::int64_t m_size = 0;
    AVIOContext* m_io = nullptr;
};

// Nothing a file says may make FFmpeg open another file (references of a movie, for one).
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// The container's header through our reader, for its duration; no stream is decoded.
std::expected<float, std::string> header_duration(AVIOContext* io, const AVInputFormat* container) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuse_nested_open;
    format->probesize = VIDEO_MAX_PROBE_BYTES;
    format->format_whitelist = av_strdup(VIDEO_FORMAT_ALLOW_LIST);
    format->protocol_whitelist = av_strdup("none");
    const int opened = avformat_open_input(&format, "", container, nullptr);
    if (opened < 0)  // the context is freed; the reader stays ours
        return std::unexpected(av_error_text(opened));
    float seconds = 0.0f;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        seconds = static_cast<float>(static_cast<double>(format->duration) / AV_TIME_BASE);
    avformat_close_input(&format);
    return seconds;
}

}  // namespace

std::expected<VideoFile, std::string> check_video_path(std::string_view path) {
    if (path.empty() || path.size() > VIDEO_MAX_PATH_BYTES || path.find('\0') != std::string_view::npos)
        return std::unexpected(std::string(VIDEO_NOT_FILE_TEXT));
    if (has_scheme(path))
        return std::unexpected(std::string(VIDEO_NOT_LOCAL_TEXT));
    if (!std::filesystem::path(path).is_absolute())
        return std::unexpected(std::string(VIDEO_NOT_ABSOLUTE_TEXT));

    const std::string text(path);
    FileReader reader;
    if (auto opened = reader.open(text); !opened)
        return std::unexpected(opened.error());
    // The probe sees the bytes only (no file name), so the extension cannot steer it.
    const AVInputFormat* container = nullptr;
    const int probed = av_probe_input_buffer2(reader.io(), &container, nullptr, nullptr, 0, VIDEO_MAX_PROBE_BYTES);
    if (probed < 0)
        return std::unexpected(av_error_text(probed));
    if (!container || av_match_list(container->name, VIDEO_FORMAT_ALLOW_LIST, ',') <= 0)
        return std::unexpected(std::string("unsupported video format ") + (container ? container->name : "unknown"));
    // The probe read from the start; the header is read from the start again.
    if (avio_seek(reader.io(), 0, SEEK_SET) < 0)
        return std::unexpected(std::string(VIDEO_NOT_FILE_TEXT));
    auto duration = header_duration(reader.io(), container);
    if (!duration)
        return std::unexpected(duration.error());
    return VideoFile{text, container->name, *duration};
}

}  // namespace framework::media
