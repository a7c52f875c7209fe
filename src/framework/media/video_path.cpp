#include "framework/media/video_path.h"

#include "framework/media/ffmpeg_file.h"

#include <cctype>
#include <filesystem>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
}

namespace framework::media {

namespace {

constexpr int READ_BUFFER_BYTES = 16 * 1024;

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

std::unexpected<VideoPathError> refused(VideoPathErrorKind kind, std::string message) {
    return std::unexpected(VideoPathError{kind, std::move(message)});
}

struct Header {
    float duration_seconds = 0.0f;
    bool has_picture = false;
};

// A stream of moving pictures: a cover picture stored as a video stream is none.
bool is_picture_stream(const AVStream& stream) {
    return stream.codecpar && stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO &&
           (stream.disposition & AV_DISPOSITION_ATTACHED_PIC) == 0;
}

// The container's header through our reader, for its duration and streams; no stream is decoded.
std::expected<Header, VideoPathError> read_header(AVIOContext* io, const AVInputFormat* container) {
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return refused(VideoPathErrorKind::Unreadable, av_error_text(AVERROR(ENOMEM)));
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuse_nested_open;
    format->probesize = VIDEO_MAX_PROBE_BYTES;
    format->format_whitelist = av_strdup(VIDEO_FORMAT_ALLOW_LIST);
    format->protocol_whitelist = av_strdup("none");
    const int opened = avformat_open_input(&format, "", container, nullptr);
    if (opened < 0)  // the context is freed; the reader stays ours
        return refused(VideoPathErrorKind::NotVideo, av_error_text(opened));
    Header header;
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        header.duration_seconds = static_cast<float>(static_cast<double>(format->duration) / AV_TIME_BASE);
    for (unsigned i = 0; i < format->nb_streams; ++i)
        header.has_picture = header.has_picture || is_picture_stream(*format->streams[i]);
    avformat_close_input(&format);
    return header;
}

}  // namespace

std::expected<VideoFile, VideoPathError> check_video_path(std::string_view path) {
    if (path.empty() || path.size() > VIDEO_MAX_PATH_BYTES || path.find('\0') != std::string_view::npos)
        return refused(VideoPathErrorKind::NotFile, VIDEO_NOT_FILE_TEXT);
    if (has_scheme(path))
        return refused(VideoPathErrorKind::NotLocal, VIDEO_NOT_LOCAL_TEXT);
    if (!std::filesystem::path(path).is_absolute())
        return refused(VideoPathErrorKind::NotAbsolute, VIDEO_NOT_ABSOLUTE_TEXT);

    const std::string text(path);
    auto reader = FfmpegFile::open(text, READ_BUFFER_BYTES);
    if (!reader) {
        if (reader.error().kind == MediaFileErrorKind::NotRegularFile)
            return refused(VideoPathErrorKind::NotFile, VIDEO_NOT_FILE_TEXT);
        return refused(VideoPathErrorKind::Unreadable, std::move(reader.error().message));
    }
    AVIOContext* io = (*reader)->io();
    // The probe sees the bytes only (no file name), so the extension cannot steer it.
    const AVInputFormat* container = nullptr;
    const int probed = av_probe_input_buffer2(io, &container, nullptr, nullptr, 0, VIDEO_MAX_PROBE_BYTES);
    if (probed < 0)
        return refused(VideoPathErrorKind::NotVideo, av_error_text(probed));
    if (!container || av_match_list(container->name, VIDEO_FORMAT_ALLOW_LIST, ',') <= 0)
        return refused(VideoPathErrorKind::NotVideo,
                       std::string("unsupported video format ") + (container ? container->name : "unknown"));
    // The probe read from the start; the header is read from the start again.
    if (avio_seek(io, 0, SEEK_SET) < 0)
        return refused(VideoPathErrorKind::NotFile, VIDEO_NOT_FILE_TEXT);
    auto header = read_header(io, container);
    if (!header)
        return std::unexpected(std::move(header.error()));
    return VideoFile{text, container->name, header->duration_seconds, header->has_picture};
}

}  // namespace framework::media
