#include "player/store/command_queue.h"

#include "framework/core/fatal.h"
#include "framework/reactive/thread_slot.h"

#include <deque>
#include <sstream>
#include <utility>

namespace tolvex::player {

namespace {

struct CommandQueue {
    std::deque<PlayerCommand> commands;
    std::optional<framework::tasks::Waker> waker;
    bool is_in_use = false;
};

const framework::reactive::ThreadSlot<CommandQueue> QUEUE("the player command queue is made on first use");

// Marks the queue in use for one operation; a second use before it ends is a programming error.
class Use {
public:
    Use() : m_queue(queue()) {
        if (m_queue.is_in_use)
            framework::core::fatal("the player command queue is already in use on this thread");
        m_queue.is_in_use = true;
    }
    ~Use() { m_queue.is_in_use = false; }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

    CommandQueue* operator->() const { return &m_queue; }

private:
    static CommandQueue& queue() {
        if (CommandQueue* existing = QUEUE.try_get())
            return *existing;
        QUEUE.set(CommandQueue{});
        return QUEUE.get();
    }

    CommandQueue& m_queue;
};

}  // namespace

std::string describe(const PlayerCommand& command) {
    switch (command.kind) {
        case PlayerCommandKind::Pause:
            return "pause";
        case PlayerCommandKind::Play:
            return "play";
        case PlayerCommandKind::Seek:
            return "seek " + std::to_string(command.position_ms);
        case PlayerCommandKind::Volume: {
            std::ostringstream text;
            text << "volume " << command.level;
            return text.str();
        }
    }
    return "pause";
}

void send_player_command(PlayerCommand command) {
    std::optional<framework::tasks::Waker> to_wake;
    {
        Use queue;
        // Only the back is compared: a run of seeks becomes the latest, a seek before a pause stays.
        if (!queue->commands.empty() && queue->commands.back().kind == command.kind)
            queue->commands.back() = command;
        else
            queue->commands.push_back(command);
        to_wake = std::exchange(queue->waker, std::nullopt);
    }
    // Waking only schedules the session; it runs on a later turn, never inside this call.
    if (to_wake)
        to_wake->wake();
}

void send_volume_command(float level) {
    send_player_command(PlayerCommand::volume(level));
}

std::optional<PlayerCommand> take_player_command(const framework::tasks::Waker& waker) {
    Use queue;
    if (queue->commands.empty()) {
        queue->waker = waker;
        return std::nullopt;
    }
    PlayerCommand front = queue->commands.front();
    queue->commands.pop_front();
    return front;
}

void empty_player_commands() {
    Use queue;
    queue->commands.clear();
}

std::size_t queued_player_command_count() {
    Use queue;
    return queue->commands.size();
}

}  // namespace tolvex::player
