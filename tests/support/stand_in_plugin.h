#pragma once
// StandInPlugin: a test's plug-in in the place of one of the six. It answers every operation as the
// plug-in it replaces does, so a test overrides only what it scripts (a web source's catalogue, a station
// that cannot be resolved); a plugins::ScopedPluginStandIn puts it in the plug-in table while it lives.
// Header only: the tests that include it link plugins. Test thread only (it is the engine thread).

#include "plugins/source/plugin_table.h"

#include <string>
#include <vector>

namespace tolvex::testing {

class StandInPlugin : public plugins::SourcePlugin {
public:
    // Stands in for the plug-in of `source_id`, one of the six.
    explicit StandInPlugin(std::string_view source_id) : m_real(*plugins::plugin_for_source(source_id)) {}

    std::string_view id() const override { return m_real.id(); }
    std::string_view name() const override { return m_real.name(); }
    std::string_view tagline() const override { return m_real.tagline(); }
    kit::Icon icon() const override { return m_real.icon(); }
    plugins::AccountKind account_kind() const override { return m_real.account_kind(); }
    std::vector<plugins::ConfigField> config_fields() const override { return m_real.config_fields(); }
    plugins::PlaybackKind playback_kind() const override { return m_real.playback_kind(); }
    std::optional<std::string_view> playback_note() const override { return m_real.playback_note(); }
    bool available() const override { return m_real.available(); }

    plugins::Pending<std::vector<Track>> search(std::string query) const override {
        return m_real.search(std::move(query));
    }
    bool ready() const override { return m_real.ready(); }
    std::optional<plugins::Pending<std::vector<Track>>> liked() const override { return m_real.liked(); }
    std::optional<plugins::Pending<std::vector<plugins::HistoryItem>>> history() const override {
        return m_real.history();
    }
    plugins::SourceCapabilities capabilities() const override { return m_real.capabilities(); }
    plugins::Pending<std::vector<plugins::RemotePlaylistInfo>> playlists() const override { return m_real.playlists(); }
    plugins::Pending<std::vector<plugins::Shelf>> suggested() const override { return m_real.suggested(); }
    plugins::Pending<plugins::RemotePlaylist> playlist(std::string playlist_id) const override {
        return m_real.playlist(std::move(playlist_id));
    }
    plugins::Pending<plugins::RemotePlaylistInfo> create(std::string name) const override {
        return m_real.create(std::move(name));
    }
    plugins::Pending<void> rename(std::string playlist_id, std::string name) const override {
        return m_real.rename(std::move(playlist_id), std::move(name));
    }
    plugins::Pending<void> remove(std::string playlist_id) const override {
        return m_real.remove(std::move(playlist_id));
    }
    plugins::Pending<void> follow(std::string playlist_id, bool is_following) const override {
        return m_real.follow(std::move(playlist_id), is_following);
    }
    plugins::Pending<void> addTo(std::string playlist_id, std::vector<Track> tracks) const override {
        return m_real.addTo(std::move(playlist_id), std::move(tracks));
    }
    plugins::Pending<void> removeFrom(std::string playlist_id, std::vector<Track> tracks) const override {
        return m_real.removeFrom(std::move(playlist_id), std::move(tracks));
    }

    plugins::Pending<void> sign_in() const override { return m_real.sign_in(); }
    plugins::Pending<void> sign_out() const override { return m_real.sign_out(); }

    plugins::Pending<std::string> resolve(Track track) const override { return m_real.resolve(std::move(track)); }
    plugins::Pending<std::optional<plugins::PageState>> request(plugins::PlaybackRequest request) const override {
        return m_real.request(std::move(request));
    }

private:
    const plugins::SourcePlugin& m_real;
};

}  // namespace tolvex::testing
