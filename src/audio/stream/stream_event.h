#pragma once
// StreamEvent: what the stream audio player reports about the address it plays, in the order it
// happens: the duration once the stream is open, playback started and paused, time updates, buffering,
// the stream's title (ICY metadata), the end, an error, and last the close of the event stream.
// Plain values, made on the engine thread and read there.

#include "audio/stream/media_time.h"
#include "audio/stream/stream_error.h"

#include <optional>
#include <string>
#include <string_view>

namespace tolvex::audio {

enum class StreamEventKind : std::uint8_t {
    DurationKnown,  // the stream is open: `duration` when it has one (a live stream has none), `seekable`
    Started,        // sound is coming out: after the first buffering and after each resume
    Paused,         // a pause was applied
    TimeUpdate,     // `position`, and `duration` when known; a few times a second while loaded
    Buffering,      // `is_buffering`: the output ran dry and waits for data (true), or plays on (false)
    Title,          // `text`: the stream's current title, plain text (may be empty: no title now)
    Ended,          // everything of a finite stream has played; `closed` follows
    Error,          // `text` and `error_kind`: why the stream cannot play on; `closed` follows
    Closed,         // the last event of a load: after `ended`, `error` or unload
};

std::string_view stream_event_kind_name(StreamEventKind kind);

struct StreamEvent {
    StreamEventKind kind = StreamEventKind::Closed;
    MediaTime position;
    std::optional<MediaTime> duration;
    bool is_buffering = false;
    bool seekable = false;
    std::string text;
    StreamErrorKind error_kind = StreamErrorKind::Internal;

    static StreamEvent duration_known(std::optional<MediaTime> duration, bool seekable);
    static StreamEvent started();
    static StreamEvent paused();
    static StreamEvent time_update(MediaTime position, std::optional<MediaTime> duration);
    static StreamEvent buffering(bool is_buffering);
    static StreamEvent title(std::string text);
    static StreamEvent ended();
    static StreamEvent error(StreamError error);
    static StreamEvent closed();

    // An error event's failure, as the error it was made from.
    StreamError failure() const { return {error_kind, text}; }

    bool operator==(const StreamEvent&) const = default;
};

// "time_update 1.250000000 / 60.000000000", "error Server returned 404 Not Found": for logs and tests.
std::string describe(const StreamEvent& event);

}  // namespace tolvex::audio
