/*
 * Builds stream events and turns them into a line of text. Each factory starts from of_kind and
 * sets the fields its kind uses, so the others keep their defaults; as equality compares every
 * field, two events made with equal arguments are equal. describe picks the fields to print by the
 * same kind, so a field added to a factory shows up in the text only when its case there prints it
 * too.
 */
#include "audio/stream/stream_event.h"

#include <cstdio>

namespace tolvex::audio {

namespace {

// The nanoseconds are padded to nine digits, so they read as a decimal fraction: 1 s and 5 ns give
// "1.000000005", where unpadded digits would give "1.5". The longest text, 20 digits, the point,
// 10 digits and the final null, takes 32 of the 48 bytes.
std::string time_text(MediaTime time) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%llu.%09u", static_cast<unsigned long long>(time.seconds), time.nanoseconds);
    return buffer;
}

// error_kind stays Internal in an event that is no error, so it means something only when the kind
// is Error.
StreamEvent of_kind(StreamEventKind kind) {
    StreamEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

std::string_view stream_event_kind_name(StreamEventKind kind) {
    switch (kind) {
        case StreamEventKind::DurationKnown:
            return "duration_known";
        case StreamEventKind::Started:
            return "started";
        case StreamEventKind::Paused:
            return "paused";
        case StreamEventKind::TimeUpdate:
            return "time_update";
        case StreamEventKind::Buffering:
            return "buffering";
        case StreamEventKind::Title:
            return "title";
        case StreamEventKind::Ended:
            return "ended";
        case StreamEventKind::Error:
            return "error";
        case StreamEventKind::Closed:
            return "closed";
    }
    return "unknown";
}

StreamEvent StreamEvent::duration_known(std::optional<MediaTime> duration, bool seekable) {
    StreamEvent event = of_kind(StreamEventKind::DurationKnown);
    event.duration = duration;
    event.seekable = seekable;
    return event;
}

StreamEvent StreamEvent::started() {
    return of_kind(StreamEventKind::Started);
}
StreamEvent StreamEvent::paused() {
    return of_kind(StreamEventKind::Paused);
}

StreamEvent StreamEvent::time_update(MediaTime position, std::optional<MediaTime> duration) {
    StreamEvent event = of_kind(StreamEventKind::TimeUpdate);
    event.position = position;
    event.duration = duration;
    return event;
}

StreamEvent StreamEvent::buffering(bool is_buffering) {
    StreamEvent event = of_kind(StreamEventKind::Buffering);
    event.is_buffering = is_buffering;
    return event;
}

StreamEvent StreamEvent::title(std::string text) {
    StreamEvent event = of_kind(StreamEventKind::Title);
    event.text = std::move(text);
    return event;
}

StreamEvent StreamEvent::ended() {
    return of_kind(StreamEventKind::Ended);
}

// Takes the error apart into text and error_kind, from which failure() puts an equal one together
// again.
StreamEvent StreamEvent::error(StreamError error) {
    StreamEvent event = of_kind(StreamEventKind::Error);
    event.text = std::move(error.message);
    event.error_kind = error.kind;
    return event;
}

StreamEvent StreamEvent::closed() {
    return of_kind(StreamEventKind::Closed);
}

std::string describe(const StreamEvent& event) {
    std::string text(stream_event_kind_name(event.kind));
    switch (event.kind) {
        case StreamEventKind::DurationKnown:
            // An unknown duration is spelled out, so it cannot be taken for a zero one: a live
            // stream reads "duration_known none not seekable".
            text += event.duration ? " " + time_text(*event.duration) : std::string(" none");
            text += event.seekable ? " seekable" : " not seekable";
            break;
        case StreamEventKind::TimeUpdate:
            text += " " + time_text(event.position);
            // Without a known duration the text ends at the position, as in "time_update
            // 1.250000000".
            if (event.duration)
                text += " / " + time_text(*event.duration);
            break;
        case StreamEventKind::Buffering:
            text += event.is_buffering ? " true" : " false";
            break;
        case StreamEventKind::Title:
        case StreamEventKind::Error:
            // error_kind is not printed: two errors with the same message read alike here though
            // they compare unequal.
            text += " " + event.text;
            break;
        default:
            break;
    }
    return text;
}

}  // namespace tolvex::audio
