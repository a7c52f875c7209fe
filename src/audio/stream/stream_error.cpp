/*
 * Sorts FFmpeg result codes into the kinds callers decide on, and gives each kind a fixed name and
 * an answer on whether it may pass. A failed call's code goes through stream_error_kind_of, and
 * is_passing then needs just the kind. The functions keep no state, so they may be called in any
 * order.
 */
#include "audio/stream/stream_error.h"

#include <cerrno>

extern "C" {
#include <libavutil/error.h>
}

namespace tolvex::audio {

std::string_view stream_error_kind_name(StreamErrorKind kind) {
    switch (kind) {
        case StreamErrorKind::Address:
            return "address";
        case StreamErrorKind::NotFound:
            return "not_found";
        case StreamErrorKind::Refused:
            return "refused";
        case StreamErrorKind::ServerFault:
            return "server_fault";
        case StreamErrorKind::Unreachable:
            return "unreachable";
        case StreamErrorKind::TimedOut:
            return "timed_out";
        case StreamErrorKind::Lost:
            return "lost";
        case StreamErrorKind::Certificate:
            return "certificate";
        case StreamErrorKind::Insecure:
            return "insecure";
        case StreamErrorKind::NotAudio:
            return "not_audio";
        case StreamErrorKind::Output:
            return "output";
        case StreamErrorKind::Internal:
            return "internal";
    }
    // Reached only by a value that is no enumerator, such as one cast from a number.
    return "unknown";
}

bool is_passing(StreamErrorKind kind) {
    switch (kind) {
        case StreamErrorKind::ServerFault:
        case StreamErrorKind::Unreachable:
        case StreamErrorKind::TimedOut:
        case StreamErrorKind::Lost:
            return true;
        // A kind added to the enum counts as lasting until it is listed above.
        default:
            return false;
    }
}

StreamErrorKind stream_error_kind_of(int av_code, StreamPhase phase) {
    switch (av_code) {
        case AVERROR_HTTP_NOT_FOUND:
            return StreamErrorKind::NotFound;
        case AVERROR_HTTP_BAD_REQUEST:
        case AVERROR_HTTP_UNAUTHORIZED:
        case AVERROR_HTTP_FORBIDDEN:
        // FFmpeg's code for a 4xx status without a code of its own: a 410 comes here and gives
        // Refused, not NotFound.
        case AVERROR_HTTP_OTHER_4XX:
            return StreamErrorKind::Refused;
        case AVERROR_HTTP_SERVER_ERROR:
            return StreamErrorKind::ServerFault;
        case AVERROR(ETIMEDOUT):
            return StreamErrorKind::TimedOut;
        case AVERROR(ECONNREFUSED):
        case AVERROR(EHOSTUNREACH):
        case AVERROR(ENETUNREACH):
        case AVERROR(ENETDOWN):
        case AVERROR(EHOSTDOWN):
        case AVERROR(EADDRNOTAVAIL):
            return StreamErrorKind::Unreachable;
        case AVERROR(ECONNRESET):
        case AVERROR(ECONNABORTED):
        case AVERROR(EPIPE):
        // The end of the data counts as a lost connection in both phases, so a caller that expects
        // a finite stream to end has to check for AVERROR_EOF before asking here.
        case AVERROR_EOF:
            return StreamErrorKind::Lost;
        // FFmpeg's TCP layer says only this for a name it cannot resolve, its HTTP layer for too many
        // redirects.
        case AVERROR(EIO):
            // Both answers are passing kinds, so the phase changes what is reported, not what
            // is_passing says.
            return phase == StreamPhase::Opening ? StreamErrorKind::Unreachable : StreamErrorKind::Lost;
        case AVERROR(ENOMEM):
        // FFmpeg returns this when the interrupt callback stops a call. StreamInput looks at its
        // own time-out flag first, so a plain expired deadline is reported as TimedOut.
        case AVERROR_EXIT:
        case AVERROR_BUG:
        case AVERROR_BUG2:
            return StreamErrorKind::Internal;
        default:
            // Invalid data, no demuxer or decoder, no audio track, an address FFmpeg would not follow.
            return StreamErrorKind::NotAudio;
    }
}

}  // namespace tolvex::audio
