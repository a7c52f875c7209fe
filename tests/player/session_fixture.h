#pragma once
// A player test with the session driver running against fakes: a native engine set by hand, the stream
// player's fake, and a scripted web source standing in for YouTube's plug-in.
// Test thread only.

#include "audio/stream/fake_stream_player.h"
#include "framework/reactive/effect.h"
#include "player/host/session_driver.h"
#include "player/store/player_actions.h"
#include "player_fixture.h"
#include "plugins/source/plugin_table.h"
#include "session_fakes.h"

#include <memory>

namespace tolvex::player::testing {

class SessionTest : public PlayerTest {
protected:
    void SetUp() override {
        PlayerTest::SetUp();
        m_web_stand_in = std::make_unique<plugins::ScopedPluginStandIn>(*m_web);
    }
    void TearDown() override {
        if (m_driver.is_alive())
            m_driver.dispose();
        run();
        m_web_stand_in.reset();
        PlayerTest::TearDown();
    }

    // Starts the player with `tracks`, nothing current, and the session driver.
    void start_session_player(std::vector<Track> tracks) {
        start_with_queue(std::move(tracks));
        m_driver = create_session_driver();
    }

    std::vector<std::string> stream_commands() const { return m_stream->command_texts(); }

    std::shared_ptr<FakeNativeEngines> m_native = std::make_shared<FakeNativeEngines>();
    ScopedNativeEngines m_native_scope{m_native};
    std::shared_ptr<tolvex::audio::FakeStreamScript> m_stream = std::make_shared<tolvex::audio::FakeStreamScript>();
    tolvex::audio::ScopedStreamPlayerFactory m_stream_scope{tolvex::audio::fake_stream_player_factory(m_stream)};
    std::shared_ptr<FakeWebSource> m_web = std::make_shared<FakeWebSource>();
    std::unique_ptr<plugins::ScopedPluginStandIn> m_web_stand_in;
    framework::reactive::Effect m_driver;
};

}  // namespace tolvex::player::testing
