// The player's root wiring: the mix reaches the native engine only when one of its fields changes, and
// the queue and position are kept across restarts from the store's own signals.

#include "player/store/player_wiring.h"

#include "audio/native/engine_slot.h"
#include "player/store/player_actions.h"
#include "player/store/record_play.h"
#include "player_fixture.h"

namespace tolvex::player {
namespace {

// Checks the effects that create_player_wiring sets up between the stores and the world outside
// them. Settings flow into the audio settings the native engine reads, and the store's queue and
// position flow into storage. The player store must be started before the wiring is created. The
// published audio settings are shared by the whole process, so TearDown puts the defaults back
// before the next test.
class PlayerWiringTest : public testing::PlayerTest {
protected:
    void TearDown() override {
        audio::publish_audio_settings(audio::AudioSettings{});
        testing::PlayerTest::TearDown();
    }
};

TEST_F(PlayerWiringTest, hands_the_mix_over_only_when_it_changes) {
    start_player();
    // Changed before the wiring exists, so the effect's first run has to pick these values up;
    // that run is the first of the counted ones.
    settings::update_settings([](settings::Settings& s) {
        s.volume = 0.4f;
        s.balance = -0.5f;
        s.eq.bands[3] = 6.0f;
    });
    const PlayerWiring wiring = create_player_wiring();
    EXPECT_EQ(wiring.push_mix_settings.run_count(), 1u);
    EXPECT_EQ(audio::current_audio_settings().volume, 0.4f);
    EXPECT_EQ(audio::current_audio_settings().balance, -0.5f);
    EXPECT_EQ(audio::current_audio_settings().eq.bands[3], 6.0f);

    // Theme and language sit in the same settings object as the mix, so the count staying at 1
    // shows that the effect compares the mix fields and not the whole object.
    settings::update_settings([](settings::Settings& s) { s.color_theme = "midnight"; });
    settings::update_settings([](settings::Settings& s) { s.language = "es"; });
    EXPECT_EQ(wiring.push_mix_settings.run_count(), 1u);

    settings::update_settings([](settings::Settings& s) { s.eq.bands[9] = -3.0f; });
    EXPECT_EQ(wiring.push_mix_settings.run_count(), 2u);
    EXPECT_EQ(audio::current_audio_settings().eq.bands[9], -3.0f);
    // The volume's own writer must reach the mix as update_settings does, giving the third run.
    settings::set_volume_setting(0.9f);
    EXPECT_EQ(wiring.push_mix_settings.run_count(), 3u);
    EXPECT_EQ(audio::current_audio_settings().volume, 0.9f);
}

TEST_F(PlayerWiringTest, the_equalizer_is_heard_only_while_the_classic_player_is_in_use) {
    start_player();
    settings::update_settings([](settings::Settings& s) {
        s.player_mode = settings::PlayerMode::Winamp;
        s.eq.enabled = true;
        s.eq.bands[2] = 9.0f;
    });
    [[maybe_unused]] const PlayerWiring wiring = create_player_wiring();
    EXPECT_TRUE(audio::current_audio_settings().eq.enabled);

    // What is handed over as enabled is the setting combined with the mode. The stored setting
    // stays true, so going back to the classic mode needs no other change.
    settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Modern; });
    EXPECT_FALSE(audio::current_audio_settings().eq.enabled);
    // The curve is kept, and comes back with the classic player.
    EXPECT_TRUE(settings::read_settings().eq.enabled);
    EXPECT_EQ(audio::current_audio_settings().eq.bands[2], 9.0f);
    settings::update_settings([](settings::Settings& s) { s.player_mode = settings::PlayerMode::Winamp; });
    EXPECT_TRUE(audio::current_audio_settings().eq.enabled);
}

TEST_F(PlayerWiringTest, keeps_the_queue_and_the_position_in_storage) {
    start_player();
    [[maybe_unused]] const PlayerWiring wiring = create_player_wiring();
    // Creating the wiring over an empty queue must not write an entry.
    EXPECT_EQ(stored("tolvex.player.queue"), std::nullopt);

    // The current index is stored only with the position, so a move within the queue need not
    // rewrite the whole list.
    play_tracks(testing::local_tracks(2), 1, std::nullopt);
    const auto queue_text = stored("tolvex.player.queue");
    ASSERT_TRUE(queue_text.has_value());
    EXPECT_EQ(queue_text->find("\"index\""), std::string::npos) << "the position names the current item";
    EXPECT_EQ(stored("tolvex.player.position"), R"({"index":1,"ms":0})");

    record_play(PlaybackStatus::Playing);
    // No clock is advanced and no task is run before the check, so the write follows directly from
    // setting the signal, and the milliseconds are stored unrounded.
    store().position_ms.set(5'003);
    EXPECT_EQ(stored("tolvex.player.position"), R"({"index":1,"ms":5003})");

    // The store's position_ms outlives a clear, so the stored position has to go because the queue
    // is empty, not because the position changed.
    clear_queue();
    EXPECT_EQ(stored("tolvex.player.queue"), std::nullopt);
    EXPECT_EQ(stored("tolvex.player.position"), std::nullopt);
}

}  // namespace
}  // namespace tolvex::player
