/*
 * A bounded list shared between threads: push appends or refuses, and drain swaps the whole list
 * out, both under the mutex.
 */
#include "framework/desktop/media_command_queue.h"

namespace framework::desktop {

bool MediaCommandQueue::push(MediaCommand command) {
    std::lock_guard lock(m_mutex);
    if (m_waiting.size() >= MAX_WAITING)
        return false;
    m_waiting.push_back(command);
    return true;
}

std::vector<MediaCommand> MediaCommandQueue::drain() {
    std::vector<MediaCommand> taken;
    {
        std::lock_guard lock(m_mutex);
        taken.swap(m_waiting);
    }
    return taken;
}

// Made on first use; the language makes that initialisation thread-safe.
MediaCommandQueue& media_command_queue() {
    static MediaCommandQueue queue;
    return queue;
}

}  // namespace framework::desktop
