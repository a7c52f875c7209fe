// The command queue between the actions and the session: which commands coalesce, their order, and that
// a new item starts with an empty queue.

#include "player/store/command_queue.h"

#include "framework/tasks/spawn.h"
#include "framework/tasks/wake.h"
#include "player/store/player_actions.h"
#include "player_fixture.h"

namespace tolvex::player {
namespace {

// A row of the table: the commands go out through send_player_command() in the order of `sent`,
// and `taken` is what describe() says of each command that comes back out.
struct CoalesceCase {
    std::string_view name;
    std::vector<PlayerCommand> sent;
    std::vector<std::string> taken;
};

// A command replaces the one before it only when both are of the same kind and nothing stands
// between them. Volumes 0.3 and 0.5 in a row leave "volume 0.5", but a pause between seeks to 100
// and 200 keeps all three, since merging across it would change what happens before the pause.
const CoalesceCase COALESCE_CASES[] = {
    {"seek_100_then_200_gives_one_seek_to_200", {PlayerCommand::seek(100), PlayerCommand::seek(200)}, {"seek 200"}},
    {"seek_pause_seek_gives_three_commands",
     {PlayerCommand::seek(100), PlayerCommand::pause(), PlayerCommand::seek(200)},
     {"seek 100", "pause", "seek 200"}},
    {"two_volumes_give_the_latest", {PlayerCommand::volume(0.3f), PlayerCommand::volume(0.5f)}, {"volume 0.5"}},
    {"pause_then_play_both_stay_in_order", {PlayerCommand::pause(), PlayerCommand::play()}, {"pause", "play"}},
};

// The fixture serves the table's TEST_P and the plain TEST_F tests alike; GetParam() may be called
// only in the former, as GoogleTest gives the others no parameter.
class CommandQueue : public testing::PlayerTest, public ::testing::WithParamInterface<CoalesceCase> {};

// Empties the queue, so a second call in the same test would see only what was sent since. Nothing
// waits for a command here, so a default-constructed Waker is passed.
std::vector<std::string> take_all() {
    std::vector<std::string> taken;
    while (auto command = take_player_command(framework::tasks::Waker()))
        taken.push_back(describe(*command));
    return taken;
}

TEST_P(CommandQueue, coalesces_only_with_the_last_command) {
    for (const PlayerCommand& command : GetParam().sent)
        send_player_command(command);
    EXPECT_EQ(take_all(), GetParam().taken);
}

// GoogleTest accepts only letters, digits and underscores in these names, and no two rows may
// share one.
INSTANTIATE_TEST_SUITE_P(Player, CommandQueue, ::testing::ValuesIn(COALESCE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandQueue, seeks_made_by_the_action_while_playing_coalesce) {
    start_with_queue(testing::local_tracks(2), 0);
    // No session runs in this test to report playback, so the status is set by hand.
    store().status.set(PlaybackStatus::Playing);
    seek_to(100);
    seek_to(200);
    pause();
    seek_to(300);
    EXPECT_EQ(take_all(), (std::vector<std::string>{"seek 200", "pause", "seek 300"}));
}

TEST_F(CommandQueue, commands_for_one_item_are_gone_when_the_next_starts) {
    start_with_queue(testing::local_tracks(2), 0);
    store().status.set(PlaybackStatus::Playing);
    seek_to(5000);
    pause();
    next_track(NextCause::UserSkip);
    // The count reads the queue without taking from it: the seek and the pause meant for item 0
    // must not reach item 1.
    EXPECT_EQ(queued_player_command_count(), 0u);
}

TEST_F(CommandQueue, a_command_wakes_the_waiting_session_once) {
    int woken = 0;
    std::optional<PlayerCommand> got;
    framework::tasks::spawn_local([&]() -> framework::tasks::Task<> {
        for (int turn = 0; turn < 2; ++turn) {
            // The wait ends when take_player_command() yields a command; the deadline of an hour
            // is far enough off that only a command can end it here.
            auto waiting = framework::tasks::wake_or_deadline(std::chrono::hours(1), &take_player_command);
            got = co_await std::move(waiting);
            ++woken;
        }
    });
    run();
    EXPECT_EQ(woken, 0);
    send_player_command(PlayerCommand::seek(7));
    run();
    EXPECT_EQ(woken, 1);
    EXPECT_EQ(got, PlayerCommand::seek(7));
    // By now the loop is in its second wait. The seek has been taken, so this run must find
    // nothing to wake it with.
    run();
    EXPECT_EQ(woken, 1);  // nothing more until the next command
    send_player_command(PlayerCommand::play());
    run();
    EXPECT_EQ(woken, 2);
}

TEST_F(CommandQueue, the_volume_writer_sends_the_stored_volume) {
    start_player();
    // 1.7 is above the top of the range and reaches the queue as 1. The list holds just this
    // command, so start_player() may leave none of its own behind.
    settings::set_volume_setting(1.7f);
    EXPECT_EQ(take_all(), (std::vector<std::string>{"volume 1"}));
}

}  // namespace
}  // namespace tolvex::player
