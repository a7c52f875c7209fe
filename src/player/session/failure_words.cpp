#include "player/session/failure_words.h"

#include "framework/i18n/translate.h"
#include "framework/log/log.h"
#include "player/session/session_support.h"

namespace tolvex::player {

namespace {

using audio::AudioErrorKind;
using audio::StreamErrorKind;

std::string failed_with(std::string_view key, std::string_view kind, const std::string& message) {
    framework::log::warn(PLAYER_LOG_TARGET, "playback failed (" + std::string(kind) + "): " + message);
    return failed_text(framework::i18n::tr(std::string(key)));
}

}  // namespace

std::string_view failure_key(AudioErrorKind kind) {
    switch (kind) {
        case AudioErrorKind::Missing:
            return "player.failed_file_missing";
        case AudioErrorKind::Unreadable:
            return "player.failed_file_unreadable";
        case AudioErrorKind::NotAudio:
            return "player.failed_file_not_audio";
        case AudioErrorKind::NoSound:
            return "player.failed_file_no_sound";
        case AudioErrorKind::Unsupported:
            return "player.failed_file_unsupported";
        case AudioErrorKind::Output:
            return "player.failed_no_output";
        case AudioErrorKind::Internal:
            return "player.failed_internal";
    }
    return "player.failed_internal";
}

std::string_view failure_key(StreamErrorKind kind) {
    switch (kind) {
        case StreamErrorKind::Address:
            return "player.failed_stream_address";
        case StreamErrorKind::NotFound:
            return "player.failed_stream_not_found";
        case StreamErrorKind::Refused:
            return "player.failed_stream_refused";
        case StreamErrorKind::ServerFault:
            return "player.failed_stream_server";
        case StreamErrorKind::Unreachable:
            return "player.failed_stream_unreachable";
        case StreamErrorKind::TimedOut:
            return "player.failed_stream_timed_out";
        case StreamErrorKind::Lost:
            return "player.failed_stream_lost";
        case StreamErrorKind::Certificate:
            return "player.failed_stream_certificate";
        case StreamErrorKind::Insecure:
            return "player.failed_stream_insecure";
        case StreamErrorKind::NotAudio:
            return "player.failed_stream_not_audio";
        case StreamErrorKind::Output:
            return "player.failed_no_output";
        case StreamErrorKind::Internal:
            return "player.failed_internal";
    }
    return "player.failed_internal";
}

std::string failed_playing(const audio::AudioError& error) {
    return failed_with(failure_key(error.kind), audio::audio_error_kind_name(error.kind), error.message);
}

std::string failed_playing(const audio::StreamError& error) {
    return failed_with(failure_key(error.kind), audio::stream_error_kind_name(error.kind), error.message);
}

}  // namespace tolvex::player
