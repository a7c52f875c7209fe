#include "audio/native/media_input.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

namespace tolvex::audio {

namespace {

std::string system_error_text(int error) {
    char buffer[256];
    // The GNU strerror_r returns the text, which may or may not be in our buffer.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return text;
}

// The name FFmpeg probes by: only the extension of the real name, and only when it is plain letters
// and digits, so that nothing in the path can reach a demuxer that looks at its input's name.
std::string probe_name_for(const std::string& path) {
    const auto slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot == std::string::npos || dot + 1 == name.size() || name.size() - dot - 1 > 8)
        return "input";
    const std::string extension = name.substr(dot + 1);
    for (unsigned char c : extension) {
        if (!std::isalnum(c))
            return "input";
    }
    return "input." + extension;
}

// Nothing a file says may make FFmpeg open another file or address (playlists, references, sequences).
int refuse_nested_open(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

std::string av_error_text(int code) {
    char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, buffer, sizeof buffer) < 0)
        return "error " + std::to_string(code);
    return buffer;
}

int MediaInput::read_packet(void* opaque, std::uint8_t* buffer, int size) {
    auto* self = static_cast<MediaInput*>(opaque);
    if (self->m_stop && self->m_stop->load())
        return AVERROR_EXIT;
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

std::int64_t MediaInput::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<MediaInput*>(opaque);
    if (whence & AVSEEK_SIZE)
        return static_cast<std::int64_t>(self->m_size);
    whence &= ~AVSEEK_FORCE;
    const off_t at = ::lseek(self->m_fd, static_cast<off_t>(offset), whence);
    if (at < 0)
        return AVERROR(errno);
    return at;
}

int MediaInput::interrupted(void* opaque) {
    const auto* stop = static_cast<const std::atomic<bool>*>(opaque);
    return stop && stop->load() ? 1 : 0;
}

std::expected<std::unique_ptr<MediaInput>, std::string> MediaInput::open(const std::string& path,
                                                                           const std::atomic<bool>* stop) {
    std::unique_ptr<MediaInput> input(new MediaInput());
    input->m_stop = stop;

    // 1. The file itself, as a plain file.
    input->m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (input->m_fd < 0)
        return std::unexpected(system_error_text(errno));
    struct stat info {};
    if (::fstat(input->m_fd, &info) != 0)
        return std::unexpected(system_error_text(errno));
    if (!S_ISREG(info.st_mode))
        return std::unexpected("not a regular file");
    // O_NONBLOCK only kept open() from hanging on a FIFO; regular files read normally.
    ::fcntl(input->m_fd, F_SETFL, ::fcntl(input->m_fd, F_GETFL) & ~O_NONBLOCK);
    input->m_size = static_cast<std::uint64_t>(info.st_size);

    // 2. Our reader over it.
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(MEDIA_READ_BUFFER_BYTES));
    if (!buffer)
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    input->m_io = avio_alloc_context(buffer, MEDIA_READ_BUFFER_BYTES, 0, input.get(), &MediaInput::read_packet,
                                     nullptr, &MediaInput::seek);
    if (!input->m_io) {
        av_free(buffer);
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    }

    // 3. Probe, with the extension as a hint, and check the container against the list.
    const std::string probe_name = probe_name_for(path);
    const AVInputFormat* container = nullptr;
    const int probed =
        av_probe_input_buffer2(input->m_io, &container, probe_name.c_str(), nullptr, 0, MEDIA_MAX_PROBE_BYTES);
    if (probed < 0)
        return std::unexpected(av_error_text(probed));
    if (!container || av_match_list(container->name, MEDIA_FORMAT_ALLOW_LIST, ',') <= 0)
        return std::unexpected(std::string("unsupported format ") + (container ? container->name : "unknown"));

    // 4. Open the container over our reader with the caps set.
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return std::unexpected(av_error_text(AVERROR(ENOMEM)));
    format->pb = input->m_io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->interrupt_callback.callback = &MediaInput::interrupted;
    format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    format->io_open = &refuse_nested_open;
    format->probesize = MEDIA_MAX_PROBE_BYTES;
    format->max_analyze_duration = MEDIA_MAX_ANALYZE_US;
    format->max_streams = MEDIA_MAX_STREAMS;
    format->format_whitelist = av_strdup(MEDIA_FORMAT_ALLOW_LIST);
    format->protocol_whitelist = av_strdup("none");
    const int opened = avformat_open_input(&format, probe_name.c_str(), container, nullptr);
    if (opened < 0)  // avformat_open_input has freed the context; our reader is still ours
        return std::unexpected(av_error_text(opened));
    input->m_format = format;

    const int analysed = avformat_find_stream_info(format, nullptr);
    if (analysed < 0)
        return std::unexpected(av_error_text(analysed));
    return input;
}

MediaInput::~MediaInput() {
    if (m_format)
        avformat_close_input(&m_format);
    if (m_io) {
        av_freep(&m_io->buffer);
        avio_context_free(&m_io);
    }
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace tolvex::audio
