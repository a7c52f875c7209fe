#pragma once
// MediaCommandQueue: where media commands wait until the program takes them. The media controls add
// commands on whatever thread their system calls in on; the program drains them on the engine thread
// in batches. First in, first out, behind one mutex held only to push or to swap the list out. A
// flooding client cannot grow it without bound: past the cap new commands are dropped.
// push: any thread (producers). drain: the engine thread (the one consumer).

#include "framework/desktop/media_command.h"

#include <cstddef>
#include <mutex>
#include <vector>

namespace framework::desktop {

class MediaCommandQueue {
public:
    // Far more than a person pressing keys between two drains (the program drains every 100 ms).
    static constexpr std::size_t MAX_WAITING = 256;

    // Any thread. False when the queue was full and the command was dropped.
    [[nodiscard]] bool push(MediaCommand command);

    // Consumer. Every waiting command, oldest first; the queue is left empty.
    std::vector<MediaCommand> drain();

private:
    std::mutex m_mutex;
    std::vector<MediaCommand> m_waiting;
};

// The process's one queue, which the platform's media controls feed.
MediaCommandQueue& media_command_queue();

}  // namespace framework::desktop
