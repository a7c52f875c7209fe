/*
 * Holds the parts of the source interface that need no template: the localised playlist refusal,
 * the request names, and the default playlist edits. A source that overrides none of the edits, as
 * radio does, ends each with that refusal, and their arguments go unused.
 */
#include "plugins/source/source_plugin.h"

#include "framework/i18n/translate.h"

namespace tolvex::plugins {

// The text is looked up when the operation is called, so a task awaited later still carries the
// wording of that moment.
std::string playlists_unsupported_text() {
    return framework::i18n::tr(PLAYLISTS_UNSUPPORTED_KEY);
}

SourceError playlists_unsupported_error() {
    return SourceError{SourceErrorKind::NotSupported, playlists_unsupported_text()};
}

std::string_view playback_request_name(PlaybackRequest::Kind kind) {
    switch (kind) {
        case PlaybackRequest::Kind::Load:
            return "load";
        case PlaybackRequest::Kind::Pause:
            return "pause";
        case PlaybackRequest::Kind::Play:
            return "play";
        case PlaybackRequest::Kind::Seek:
            return "seek";
        case PlaybackRequest::Kind::Volume:
            return "volume";
        case PlaybackRequest::Kind::Rate:
            return "rate";
        case PlaybackRequest::Kind::State:
            return "state";
    }
    // Reached only by a value outside the enumerators, so the function still returns a name.
    return "state";
}

Pending<RemotePlaylistInfo> SourcePlugin::create(std::string) const {
    return playlists_unsupported<RemotePlaylistInfo>();
}

Pending<void> SourcePlugin::rename(std::string, std::string) const {
    return playlists_unsupported<void>();
}

Pending<void> SourcePlugin::remove(std::string) const {
    return playlists_unsupported<void>();
}

Pending<void> SourcePlugin::follow(std::string, bool) const {
    return playlists_unsupported<void>();
}

Pending<void> SourcePlugin::addTo(std::string, std::vector<Track>) const {
    return playlists_unsupported<void>();
}

Pending<void> SourcePlugin::removeFrom(std::string, std::vector<Track>) const {
    return playlists_unsupported<void>();
}

}  // namespace tolvex::plugins
