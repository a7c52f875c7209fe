#include "audio/stream/stream_event.h"

#include <cstdio>

namespace tolvex::audio {

namespace {

std::string time_text(MediaTime time) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%llu.%09u", static_cast<unsigned long long>(time.seconds), time.nanoseconds);
    return buffer;
}

StreamEvent of_kind(StreamEventKind kind) {
    StreamEvent event;
    event.kind = kind;
    return event;
}

}  // namespace

std::string_view stream_event_kind_name(StreamEventKind kind) {
    switch (kind) {
    case StreamEventKind::duration_known: return "duration_known";
    case StreamEventKind::started: return "started";
    case StreamEventKind::paused: return "paused";
    case StreamEventKind::time_update: return "time_update";
    case StreamEventKind::buffering: return "buffering";
    case StreamEventKind::title: return "title";
    case StreamEventKind::ended: return "ended";
    case StreamEventKind::error: return "error";
    case StreamEventKind::closed: return "closed";
    }
    return "unknown";
}

StreamEvent StreamEvent::duration_known(std::optional<MediaTime> duration, bool seekable) {
    StreamEvent event = of_kind(StreamEventKind::duration_known);
    event.duration = duration;
    event.seekable = seekable;
    return event;
}

StreamEvent StreamEvent::started() { return of_kind(StreamEventKind::started); }
StreamEvent StreamEvent::paused() { return of_kind(StreamEventKind::paused); }

StreamEvent StreamEvent::time_update(MediaTime position, std::optional<MediaTime> duration) {
    StreamEvent event = of_kind(StreamEventKind::time_update);
    event.position = position;
    event.duration = duration;
    return event;
}

StreamEvent StreamEvent::buffering(bool is_buffering) {
    StreamEvent event = of_kind(StreamEventKind::buffering);
    event.is_buffering = is_buffering;
    return event;
}

StreamEvent StreamEvent::title(std::string text) {
    StreamEvent event = of_kind(StreamEventKind::title);
    event.text = std::move(text);
    return event;
}

StreamEvent StreamEvent::ended() { return of_kind(StreamEventKind::ended); }

StreamEvent StreamEvent::error(std::string message) {
    StreamEvent event = of_kind(StreamEventKind::error);
    event.text = std::move(message);
    return event;
}

StreamEvent StreamEvent::closed() { return of_kind(StreamEventKind::closed); }

std::string describe(const StreamEvent& event) {
    std::string text(stream_event_kind_name(event.kind));
    switch (event.kind) {
    case StreamEventKind::duration_known:
        text += event.duration ? " " + time_text(*event.duration) : std::string(" none");
        text += event.seekable ? " seekable" : " not seekable";
        break;
    case StreamEventKind::time_update:
        text += " " + time_text(event.position);
        if (event.duration)
            text += " / " + time_text(*event.duration);
        break;
    case StreamEventKind::buffering: text += event.is_buffering ? " true" : " false"; break;
    case StreamEventKind::title:
    case StreamEventKind::error: text += " " + event.text; break;
    default: break;
    }
    return text;
}

}  // namespace tolvex::audio
