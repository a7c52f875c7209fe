#include "audio/native/media_input.h"

#include <cctype>

extern "C" {
#include <libavutil/avstring.h>
#include <libavutil/mem.h>
}

namespace tolvex::audio {

namespace {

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

AudioErrorKind kind_of(framework::media::MediaFileErrorKind kind) {
    switch (kind) {
        case framework::media::MediaFileErrorKind::Missing:
            return AudioErrorKind::Missing;
        case framework::media::MediaFileErrorKind::System:
        case framework::media::MediaFileErrorKind::NotRegularFile:
            return AudioErrorKind::Unreadable;
        case framework::media::MediaFileErrorKind::OutOfMemory:
            return AudioErrorKind::Internal;
    }
    return AudioErrorKind::Unreadable;
}

}  // namespace

int MediaInput::interrupted(void* opaque) {
    const auto* stop = static_cast<const std::atomic<bool>*>(opaque);
    // Relaxed: a flag whose value is all it says; the engine joins the thread after setting it.
    return stop && stop->load(std::memory_order_relaxed) ? 1 : 0;
}

std::expected<std::unique_ptr<MediaInput>, AudioError> MediaInput::open(const std::string& path,
                                                                        const std::atomic<bool>* stop,
                                                                        framework::media::FileWindow window) {
    std::unique_ptr<MediaInput> input(new MediaInput());

    // 1. The file itself, as a plain file, with our reader over it.
    auto file = framework::media::FfmpegFile::open(path, MEDIA_READ_BUFFER_BYTES, stop, window);
    if (!file)
        return std::unexpected(AudioError{kind_of(file.error().kind), std::move(file.error().message)});
    input->m_file = std::move(*file);
    AVIOContext* io = input->m_file->io();

    // 2. Probe, with the extension as a hint, and check the container against the list.
    const std::string probe_name = probe_name_for(path);
    const AVInputFormat* container = nullptr;
    const int probed = av_probe_input_buffer2(io, &container, probe_name.c_str(), nullptr, 0, MEDIA_MAX_PROBE_BYTES);
    if (probed < 0)
        return std::unexpected(av_audio_error(probed));
    if (!container || av_match_list(container->name, MEDIA_FORMAT_ALLOW_LIST, ',') <= 0)
        return std::unexpected(AudioError{
            AudioErrorKind::NotAudio, std::string("unsupported format ") + (container ? container->name : "unknown")});

    // 3. Open the container over our reader with the caps set.
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return std::unexpected(av_audio_error(AVERROR(ENOMEM)));
    format->pb = io;
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->interrupt_callback.callback = &MediaInput::interrupted;
    format->interrupt_callback.opaque = const_cast<std::atomic<bool>*>(stop);
    format->io_open = &framework::media::refuse_nested_open;
    format->probesize = MEDIA_MAX_PROBE_BYTES;
    format->max_analyze_duration = MEDIA_MAX_ANALYZE_US;
    format->max_streams = MEDIA_MAX_STREAMS;
    format->format_whitelist = av_strdup(MEDIA_FORMAT_ALLOW_LIST);
    format->protocol_whitelist = av_strdup("none");
    const int opened = avformat_open_input(&format, probe_name.c_str(), container, nullptr);
    if (opened < 0)  // avformat_open_input has freed the context; our reader is still ours
        return std::unexpected(av_audio_error(opened));
    input->m_format = format;

    const int analysed = avformat_find_stream_info(format, nullptr);
    if (analysed < 0)
        return std::unexpected(av_audio_error(analysed));
    return input;
}

MediaInput::~MediaInput() {
    if (m_format)
        avformat_close_input(&m_format);
    // The reader (m_file) goes after the context that reads through it.
}

}  // namespace tolvex::audio
