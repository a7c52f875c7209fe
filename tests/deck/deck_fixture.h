#pragma once
// A deck on the fake clock without a page: its signals under an owner of their own, a 1200 by 800
// canvas, one local 180 s track current, and the player's queued commands read back as texts.
// Test thread only (it is the engine thread).

#include "audio/native/engine_slot.h"
#include "deck/deck_motion.h"
#include "deck/deck_params.h"
#include "framework/reactive/memo.h"
#include "framework/reactive/owner.h"
#include "player/player_fixture.h"
#include "player/store/command_queue.h"
#include "player/store/player_actions.h"

#include <string>
#include <vector>

namespace tolvex::deck::testing {

class DeckTest : public player::testing::PlayerTest {
protected:
    void SetUp() override {
        player::testing::PlayerTest::SetUp();
        reset_web_rate_state_for_tests();
        audio::push_deck_params({});
        start_with_queue(player::testing::local_tracks(1), 0);
        m_page = framework::reactive::create_child_owner();
        framework::reactive::with_owner(m_page, [this] {
            const auto size = framework::reactive::create_signal(std::pair<float, float>{1200.0f, 800.0f});
            m_frames.geometry = framework::reactive::create_memo(
                [size] { return deck_geometry_for(size.get().first, size.get().second); });
            m_frames.state =
                framework::reactive::create_signal(DeckState{}, framework::reactive::Compare::AlwaysChanged);
        });
        m_frames.previous_ms = framework::tasks::clock().framework_ms();
        run();
    }
    void TearDown() override {
        m_page.dispose();
        reset_web_rate_state_for_tests();
        audio::push_deck_params({});
        player::testing::PlayerTest::TearDown();
    }

    double now_ms() const { return framework::tasks::clock().framework_ms(); }
    DeckState deck() const { return m_frames.state.get_untracked(); }
    void set_deck(DeckState state) { m_frames.state.set(std::move(state)); }
    DeckGeometry geometry() const { return m_frames.geometry.get_untracked(); }

    // One frame step `ms` after the previous one.
    void step(int ms = 16) {
        advance(std::chrono::milliseconds(ms));
        advance_deck(m_frames);
        run();
    }

    void set_status(player::PlaybackStatus status) { store().status.set(status); }
    void set_native(bool known) {
        store().stream_info.set({.kbps = 320, .sample_rate = 44'100, .channels = 2, .known = known});
    }

    // One track of `source` current (the player stops for the new item).
    void replace_queue_with_source(std::string source, std::string locator = {}) {
        player::replace_queue({player::testing::make_track("x", std::move(source), std::move(locator), 180'000)}, 0);
        run();
    }

    // The queued player commands, oldest first ("play", "pause", "seek 1500"); the queue is emptied.
    std::vector<std::string> commands() {
        std::vector<std::string> seen;
        while (auto command = player::take_player_command(framework::tasks::Waker()))
            seen.push_back(player::describe(*command));
        return seen;
    }

    framework::reactive::Owner m_page;
    DeckFrames m_frames;
};

}  // namespace tolvex::deck::testing
