#pragma once
// The playback session: the one local task that plays the player's current item. The playback host
// starts one per item and drops it when another item starts or the player stops; the session finds the
// item's source, resolves it, plays it one of four ways (native engine, stream player, the stage's video
// element, or the source's own web page), applies the player's commands, writes status, position,
// duration and stream format back into the store, advances the queue at the end, and reports failures.
//
// Invariants
//  1. At most one session runs per engine thread, and it only ever writes the store of its own item:
//     the host drops the old session (running its teardown) before the new one's first turn.
//  2. The status changes only through record_play, fail_playback and next_track (the end of the item).
//  3. A session that failed has set the status to stopped and the message to its text, and has ended;
//     `generation` is untouched, so nothing restarts until the user asks.
//  4. A native session stops the engine only while the engine slot still holds its own generation; a
//     web session pauses its page only while no newer session of its source has opened.
//  5. A stream is only ever handed an http or https address that names a host.
//  6. Teardown runs exactly once, whether the session ended by itself or was dropped.
//
// States and what holds in each
//   opening    plug-in looked up, ready, playback kind asked; nothing started, nothing to tear down.
//   resolving  awaiting the plug-in's resolve; dropping it drops the pending resolve.
//   loading    (web) awaiting the replies to `load` and the first `volume`; the delayed pause is armed.
//   running    one of the four loops, waiting for a command, the interval or a stream event.
//   finished   teardown done; the task has ended or was destroyed.
//
// Transitions
//   opening   -> finished   no plug-in, plug-in not ready               fail_playback (open_item)
//   opening   -> loading    playback kind web                           play_web
//   opening   -> resolving  playback kind resolved                      open_item
//   resolving -> finished   resolve failed; stream address refused      fail_playback
//   resolving -> running    way chosen                                  play_native/play_stream/play_local_video
//   loading   -> finished   `load` failed                               fail_playback (play_web)
//   loading   -> running    `load` answered                             record_play(playing)
//   running   -> finished   engine or stream error                      fail_playback
//   running   -> finished   item ended                                  next_track(NextCause::ItemEnded)
//   running   -> finished   stream closed                               (play_stream)
//   any       -> finished   dropped by the host                         teardown in destructors
//
// Debug builds check invariant 1 when a session starts and ends (check_invariants in the .cpp).
//
// Engine thread only, inside a local task; the native engine's threads and the stream player's worker
// are the engine's and the player's own.

#include "framework/tasks/task.h"
#include "persist/track.h"
#include "player/session/playback_way.h"
#include "plugins/source/source_plugin.h"

namespace tolvex::player {

// The session body: plays `track` until it ends, fails or the task is dropped.
[[nodiscard]] framework::tasks::Task<void> open_item(Track track);

// The four ways; open_item chooses. Each tears down what it started when it ends or is dropped.
[[nodiscard]] framework::tasks::Task<void> play_native(std::string path);
[[nodiscard]] framework::tasks::Task<void> play_stream(std::string address);
[[nodiscard]] framework::tasks::Task<void> play_local_video(std::string path);
[[nodiscard]] framework::tasks::Task<void> play_web(const plugins::SourcePlugin* plugin, Track track);

}  // namespace tolvex::player
