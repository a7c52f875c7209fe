#pragma once
// StreamEvent: what the stream audio player reports about the address it plays, in the order it
// happens: the duration once the stream is open, playback started and paused, time updates, buffering,
// the stream's title (ICY metadata), the end, an error, and last the close of the event stream.
// Plain values, made on the engine thread and read there.

#include <optional>
#include <string>
#include <string_view>

#include "audio/stream/media_time.h"

namespace tolvex::audio {

enum class StreamEventKind : std::uint8_t {
    duration_known,  // the stream is open: `duration` when it has one (a live stream has none), `seekable`
    started,         // sound is coming out: after the first buffering and after each resume
    paused,          // a pause was applied
    time_update,     // `position`, and `duration` when known; a few times a second while loaded
    buffering,       // `is_buffering`: the output ran dry and waits for data (true), or plays on (false)
    title,           // `text`: the stream's current title, plain text (may be empty: no title now)
    ended,           // everything of a finite stream has played; `closed` follows
    error,           // `text`: why the stream cannot play on; `closed` follows
    closed,          // the last event of a load: after `ended`, `error` or unload
};

std::string_view stream_event_kind_name(StreamEventKind kind);

struct StreamEvent {
    StreamEventKind kind = StreamEventKind::closed;
    MediaTime position;
    std::optional<MediaTime> duration;
    bool is_buffering = false;
    bool seekable = false;
    std::string text;

    static StreamEvent duration_known(std::optional<MediaTime> duration, bool seekable);
    static StreamEvent started();
    static StreamEvent paused();
    static StreamEvent time_update(MediaTime position, std::optional<MediaTime> duration);
    static StreamEvent buffering(bool is_buffering);
    static StreamEvent title(std::string text);
    static StreamEvent ended();
    static StreamEvent error(std::string message);
    static StreamEvent closed();

    bool operator==(const StreamEvent&) const = default;
};

// "time_update 1.250000000 / 60.000000000", "error Server returned 404 Not Found": for logs and tests.
std::string describe(const StreamEvent& event);

}  // namespace tolvex::audio
