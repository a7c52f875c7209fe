#pragma once
// A scripted web source for the tests of the history sync and the remote store. It is installed as the
// implementation of a real web plug-in ("youtube", "soundcloud", ...), so the code under test goes
// through the plug-in table as the program does. Each catalogue operation counts its calls and either
// answers with the next queued reply when awaited, or, with no reply queued, waits until the test
// settles it through `held`.
// Test thread only (the engine thread).

#include "framework/tasks/future.h"
#include "plugins/source/plugin_table.h"
#include "plugins/web/web_plugin.h"

#include <deque>
#include <expected>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tolvex::testing {

template <class T>
class Replies {
public:
    using Result = std::expected<T, std::string>;

    void queue(Result reply) { m_queued.push_back(std::move(reply)); }
    int calls() const { return m_calls; }
    // Settles the oldest call still waiting; false when none waits.
    bool settle(Result reply) {
        if (m_held.empty())
            return false;
        auto promise = std::move(m_held.front());
        m_held.pop_front();
        promise.set(std::move(reply));
        return true;
    }
    std::size_t waiting() const { return m_held.size(); }

    plugins::Pending<T> next() {
        ++m_calls;
        if (!m_queued.empty()) {
            auto reply = std::move(m_queued.front());
            m_queued.pop_front();
            return plugins::settled<T>(std::move(reply));
        }
        auto future = framework::tasks::make_future<Result>();
        m_held.push_back(future.first);
        return wait_for(std::move(future.second));
    }

private:
    static plugins::Pending<T> wait_for(framework::tasks::Future<Result> answer) {
        auto reply = co_await answer;
        co_return reply;
    }

    int m_calls = 0;
    std::deque<Result> m_queued;
    std::deque<framework::tasks::Promise<Result>> m_held;
};

// What the fake was asked to add or remove.
struct Edit {
    std::string playlist_id;
    std::vector<Track> tracks;
    bool operator==(const Edit&) const = default;
};

class FakeWebSource final : public plugins::SourcePlugin {
public:
    std::string_view id() const override { return "fake"; }
    std::string_view name() const override { return "Fake"; }
    std::string_view tagline() const override { return "fake.tagline"; }
    plugins::Icon icon() const override { return 0; }
    plugins::AccountKind account_kind() const override { return plugins::AccountKind::WebAccount; }
    plugins::PlaybackKind playback_kind() const override { return plugins::PlaybackKind::Web; }
    std::optional<std::string_view> playback_note() const override { return std::nullopt; }
    bool available() const override { return true; }
    plugins::Pending<std::vector<Track>> search(std::string) const override {
        return plugins::settled<std::vector<Track>>({});
    }
    bool ready() const override { return true; }
    std::optional<plugins::Pending<std::vector<Track>>> liked() const override { return std::nullopt; }
    std::optional<plugins::Pending<std::vector<plugins::HistoryItem>>> history() const override {
        if (!offers_history)
            return std::nullopt;
        return history_replies.next();
    }
    plugins::SourceCapabilities capabilities() const override { return {}; }
    plugins::Pending<std::vector<plugins::RemotePlaylistInfo>> playlists() const override {
        return playlist_replies.next();
    }
    plugins::Pending<std::vector<plugins::Shelf>> suggested() const override { return shelf_replies.next(); }
    plugins::Pending<plugins::RemotePlaylist> playlist(std::string playlist_id) const override {
        opened_ids.push_back(std::move(playlist_id));
        return opened_replies.next();
    }
    plugins::Pending<void> addTo(std::string playlist_id, std::vector<Track> tracks) const override {
        added.push_back({std::move(playlist_id), std::move(tracks)});
        return add_replies.next();
    }
    plugins::Pending<void> removeFrom(std::string playlist_id, std::vector<Track> tracks) const override {
        removed.push_back({std::move(playlist_id), std::move(tracks)});
        return remove_replies.next();
    }
    plugins::Pending<void> sign_in() const override { return plugins::settled<void>({}); }
    plugins::Pending<void> sign_out() const override { return plugins::settled<void>({}); }
    plugins::Pending<std::string> resolve(Track) const override {
        return plugins::refused<std::string>("not supported");
    }
    plugins::Pending<std::optional<plugins::PageState>> request(plugins::PlaybackRequest) const override {
        return plugins::refused<std::optional<plugins::PageState>>("not supported");
    }

    bool offers_history = true;
    mutable Replies<std::vector<plugins::HistoryItem>> history_replies;
    mutable Replies<std::vector<plugins::RemotePlaylistInfo>> playlist_replies;
    mutable Replies<std::vector<plugins::Shelf>> shelf_replies;
    mutable Replies<plugins::RemotePlaylist> opened_replies;
    mutable Replies<void> add_replies;
    mutable Replies<void> remove_replies;
    mutable std::vector<std::string> opened_ids;
    mutable std::vector<Edit> added;
    mutable std::vector<Edit> removed;
};

// Installs fakes behind web plug-ins, with every account signed in, for the lifetime of the object.
class InstalledFakes {
public:
    explicit InstalledFakes(std::vector<std::string> ids) : m_ids(std::move(ids)) {
        for (const auto& id : m_ids) {
            auto fake = std::make_shared<FakeWebSource>();
            m_fakes.push_back(fake);
            plugins::set_web_source_implementation(id, fake);
        }
        plugins::set_signed_in_reader([](std::string_view) { return true; });
    }
    ~InstalledFakes() {
        for (const auto& id : m_ids)
            plugins::set_web_source_implementation(id, nullptr);
        plugins::set_signed_in_reader({});
    }
    FakeWebSource& operator[](std::size_t i) { return *m_fakes[i]; }

private:
    std::vector<std::string> m_ids;
    std::vector<std::shared_ptr<FakeWebSource>> m_fakes;
};

}  // namespace tolvex::testing
