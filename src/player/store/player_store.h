#pragma once
// Player: the player store, everything about what plays: the queue, its current item and where it was
// started from, the status, position and duration, the bar's message, the generation that makes the
// playback host open the current item anew, the stream format and the local video on the stage. Its
// fourteen values are made in this order by player::init, once, in the root, from the kept queue and
// position; the store then lives as long as the root. Every value but the two element references is a
// signal that wakes its readers only when a new value differs from the old one.
// Engine thread only; every accessor stops with "player::init runs in the root" before init.

#include "framework/reactive/signal.h"
#include "persist/kept_start.h"
#include "persist/track.h"
#include "player/store/player_types.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::player {

inline constexpr const char* PLAYER_MISSING_MESSAGE = "player::init runs in the root";

struct Player {
    framework::reactive::Signal<std::vector<Track>> queue;
    framework::reactive::Signal<std::optional<std::uint64_t>> current;
    framework::reactive::Signal<std::optional<PlayedFrom>> origin;
    framework::reactive::Signal<PlaybackStatus> status;
    framework::reactive::Signal<std::uint64_t> position_ms;
    framework::reactive::Signal<std::optional<std::uint64_t>> duration_ms;
    framework::reactive::Signal<std::optional<std::string>> message;  // the failure the player bar shows
    // Raised by one each time an item starts, by stop, and when an edit takes the current item away.
    framework::reactive::Signal<std::uint64_t> generation;
    framework::reactive::Signal<std::optional<WebVideo>> video;
    WebViewRef web_view;
    framework::reactive::Signal<StreamInfo> stream_info;
    framework::reactive::Signal<std::optional<VideoSource>> video_source;
    framework::reactive::Signal<bool> video_paused;
    VideoElementRef video_element;
};

// Creates the store under the current owner (the root) from the starting state the kept records give,
// and sets the pending seek. Called once.
void init(const persist::KeptStart& start);
// The same from the kept records as read (nothing for an absent or unreadable record).
void init(std::optional<KeptQueue> queue, std::optional<KeptPosition> position);

// The store's handles; stops with PLAYER_MISSING_MESSAGE before init or off the engine thread.
[[nodiscard]] const Player& use_player();
[[nodiscard]] bool player_exists();

// Test hook: forgets the store of this thread (its signals stay with their owner).
void reset_player_for_tests();

}  // namespace tolvex::player
