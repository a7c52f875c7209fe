/*
 * Sorts FFmpeg result codes into the kinds of failure that callers act on, and gives each kind a
 * fixed name. av_audio_error() joins the kind to FFmpeg's text for the same code, so the two
 * describe one failure.
 */
#include "audio/native/audio_error.h"

#include "audio/native/media_input.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace tolvex::audio {

std::string_view audio_error_kind_name(AudioErrorKind kind) {
    switch (kind) {
        case AudioErrorKind::Missing:
            return "missing";
        case AudioErrorKind::Unreadable:
            return "unreadable";
        case AudioErrorKind::NotAudio:
            return "not_audio";
        case AudioErrorKind::NoSound:
            return "no_sound";
        case AudioErrorKind::Unsupported:
            return "unsupported";
        case AudioErrorKind::Output:
            return "output";
        case AudioErrorKind::Internal:
            return "internal";
    }
    // Reached only by a value outside the enumerators, such as one made by a cast.
    return "unknown";
}

// Meant for failures only: zero or a positive result would fall through to NotAudio. System errors
// arrive as negated errno values, hence the AVERROR() around each constant compared.
AudioErrorKind audio_error_kind_of(int av_code) {
    if (av_code == AVERROR(ENOENT) || av_code == AVERROR(ENOTDIR))
        return AudioErrorKind::Missing;
    // An end of file counts as a failed read here, so a caller must handle the normal end of a
    // track before asking for a kind.
    if (av_code == AVERROR(EIO) || av_code == AVERROR(EACCES) || av_code == AVERROR(EPERM) || av_code == AVERROR_EOF)
        return AudioErrorKind::Unreadable;
    if (av_code == AVERROR(ENOMEM) || av_code == AVERROR_EXIT || av_code == AVERROR_BUG || av_code == AVERROR_BUG2)
        return AudioErrorKind::Internal;
    if (av_code == AVERROR_DECODER_NOT_FOUND || av_code == AVERROR_PATCHWELCOME || av_code == AVERROR(ENOSYS))
        return AudioErrorKind::Unsupported;
    if (av_code == AVERROR_STREAM_NOT_FOUND)
        return AudioErrorKind::NoSound;
    // Invalid data, an unknown container, an invalid argument (bytes no demuxer makes sense of), and
    // whatever else a demuxer or decoder says of the bytes it was given.
    return AudioErrorKind::NotAudio;
}

AudioError av_audio_error(int av_code) {
    return AudioError{audio_error_kind_of(av_code), av_error_text(av_code)};
}

}  // namespace tolvex::audio
