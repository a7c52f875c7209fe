#pragma once
// Fakes for the playback session's tests: a native engine whose state the test sets by hand, and a web
// source whose page answers each playback request from a script. Both record what they were told.
// Test thread only.

#include "player/session/native_access.h"
#include "plugins/source/source_plugin.h"
#include "support/stand_in_plugin.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace tolvex::player::testing {

class FakePlayback final : public NativePlayback {
public:
    void play() override { commands.push_back("play"); }
    void pause() override { commands.push_back("pause"); }
    void seek_to(std::uint64_t position_ms) override {
        commands.push_back("seek " + std::to_string(position_ms));
        state_now.ended = false;
    }
    audio::EngineState state() const override { return state_now; }

    audio::EngineState state_now{.playing = true};
    std::vector<std::string> commands;
};

class FakeNativeEngines final : public NativeEngines {
public:
    OpenedNative open(std::string path, std::uint64_t start_ms) override {
        opened_paths.push_back(std::move(path));
        opened_at.push_back(start_ms);
        stopped_current = false;
        last = std::make_shared<FakePlayback>();
        return {last, ++generation};
    }
    bool is_current(std::uint64_t g) const override { return g == generation && !stopped_current; }
    void stop_if_current(std::uint64_t g) override {
        if (g == generation && !stopped_current) {
            stopped_current = true;
            stopped.push_back(g);
        }
    }

    std::vector<std::string> opened_paths;
    std::vector<std::uint64_t> opened_at;  // the start position of each opening
    std::shared_ptr<FakePlayback> last;
    std::uint64_t generation = 0;
    bool stopped_current = false;
    std::vector<std::uint64_t> stopped;
};

// A web source's page: each request is recorded and answered by the front of `replies`, or with no
// state when the script is empty.
class FakeWebSource final : public tolvex::testing::StandInPlugin {
public:
    using Reply = std::expected<std::optional<plugins::PageState>, plugins::SourceError>;

    FakeWebSource() : StandInPlugin("youtube") {}

    bool available() const override { return true; }
    bool ready() const override { return true; }

    plugins::Pending<std::optional<plugins::PageState>> request(plugins::PlaybackRequest request) const override {
        std::string text(plugins::playback_request_name(request.kind));
        if (request.kind == plugins::PlaybackRequest::Kind::Load)
            text += " " + request.track.id;
        else if (request.kind == plugins::PlaybackRequest::Kind::Seek)
            text += " " + std::to_string(request.position_ms);
        requests->push_back(text);
        Reply reply = std::optional<plugins::PageState>{};
        if (!replies->empty()) {
            reply = replies->front();
            replies->pop_front();
        }
        return plugins::settled<std::optional<plugins::PageState>>(std::move(reply));
    }

    std::shared_ptr<std::vector<std::string>> requests = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::deque<Reply>> replies = std::make_shared<std::deque<Reply>>();
};

}  // namespace tolvex::player::testing
