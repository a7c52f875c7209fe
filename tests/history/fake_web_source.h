#pragma once
// A scripted web source for the tests of the history sync and the remote store. It stands in for a real
// web plug-in ("youtube", "soundcloud", ...) in the plug-in table, with its identity and its account
// signed in, so the code under test goes through the table as the program does. Each catalogue operation
// counts its calls and either answers with the next queued reply when awaited, or, with no reply queued,
// waits until the test settles it.
// Test thread only (the engine thread).

#include "framework/tasks/future.h"
#include "plugins/source/plugin_table.h"
#include "plugins/web/web_plugin.h"
#include "support/stand_in_plugin.h"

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
    using Result = std::expected<T, plugins::SourceError>;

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

class FakeWebSource final : public StandInPlugin {
public:
    explicit FakeWebSource(std::string_view source_id) : StandInPlugin(source_id) {}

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
    plugins::SourceCapabilities capabilities() const override {
        return plugins::web_capabilities(id(), plugins::Account::SignedIn);
    }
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

// Puts fakes in the place of web plug-ins, every account signed in, for the lifetime of the object.
class InstalledFakes {
public:
    explicit InstalledFakes(const std::vector<std::string>& ids) {
        for (const auto& id : ids) {
            m_fakes.push_back(std::make_unique<FakeWebSource>(id));
            m_stand_ins.push_back(std::make_unique<plugins::ScopedPluginStandIn>(*m_fakes.back()));
        }
    }
    ~InstalledFakes() {
        while (!m_stand_ins.empty())
            m_stand_ins.pop_back();
    }
    FakeWebSource& operator[](std::size_t i) { return *m_fakes[i]; }

private:
    std::vector<std::unique_ptr<FakeWebSource>> m_fakes;
    std::vector<std::unique_ptr<plugins::ScopedPluginStandIn>> m_stand_ins;
};

}  // namespace tolvex::testing
