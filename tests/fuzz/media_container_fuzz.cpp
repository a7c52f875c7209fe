// The plain-file container sniff before FFmpeg: a local file opened through our own reader, probed, held
// to the allowed containers and opened with the caps, as the audio engine opens a track (the extension as
// the probe's hint) and as the video element checks its source (bytes only), with the check the decoder
// holds an Ogg stream's stated length to. The input's last byte picks the file's extension. Promises
// held: only allowed containers are opened, within the stream cap.

#include "audio/native/media_input.h"
#include "audio/native/ogg_length.h"
#include "framework/media/video_path.h"
#include "fuzz/support/fuzz_support.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/log.h>
}

#include <array>
#include <string>

namespace {

namespace audio = tolvex::audio;
using tolvex::fuzz::check;

constexpr std::array<const char*, 24> EXTENSIONS{
    "",    "mp3", "flac", "wav",  "ogg", "opus", "m4a", "aac", "aiff", "wv",  "ape", "mpc",
    "tta", "caf", "mka",  "webm", "wma", "au",   "ac3", "dts", "amr",  "dsf", "mp4", "mov",
};

bool is_allowed(const char* name, const char* allow_list) {
    return name && av_match_list(name, allow_list, ',') > 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    tolvex::fuzz::prepare_process();
    av_log_set_level(AV_LOG_QUIET);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto bytes = tolvex::fuzz::text_of(data, size);
    const std::string extension = size > 0 ? EXTENSIONS[data[size - 1] % EXTENSIONS.size()] : "";
    const auto path = tolvex::fuzz::scratch_folder() / (extension.empty() ? "track" : "track." + extension);
    tolvex::fuzz::write_file(path, bytes);

    if (auto input = audio::MediaInput::open(path.string(), nullptr)) {
        AVFormatContext* format = (*input)->format();
        check(is_allowed(format->iformat->name, audio::MEDIA_FORMAT_ALLOW_LIST), "an audio container off the list");
        check(format->nb_streams <= unsigned(audio::MEDIA_MAX_STREAMS), "more streams than the cap");
        const int audio_stream = framework::media::select_first_audio_stream(format);
        // The length check the decoder runs on an Ogg stream, over whatever duration FFmpeg read.
        if (audio_stream >= 0) {
            const AVStream& stream = *format->streams[audio_stream];
            (void)audio::ogg_length_fits(stream.codecpar->codec_id, stream.codecpar->sample_rate, stream.duration,
                                         stream.time_base, (*input)->file().size_bytes());
        }
    } else {
        check(!input.error().message.empty(), "an audio open error without a text");
    }

    if (auto video = framework::media::check_video_path(path.string()))
        check(is_allowed(video->container.c_str(), framework::media::VIDEO_FORMAT_ALLOW_LIST),
              "a video container off the list");
    else
        check(!video.error().message.empty(), "a video check error without a text");
    std::filesystem::remove(path);
    return 0;
}
