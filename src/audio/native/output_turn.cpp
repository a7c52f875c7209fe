#include "audio/native/output_turn.h"

#include <condition_variable>
#include <mutex>

namespace tolvex::audio {

namespace {

using namespace std::chrono_literals;

// A stop is seen within this long while waiting.
constexpr auto STOP_POLL = 10ms;

struct Turns {
    std::mutex lock;
    std::condition_variable released;
    int holders = 0;  // guarded by lock; more than one only after a wait ran out
};

Turns& turns() {
    static Turns shared;
    return shared;
}

}  // namespace

OutputTurn::OutputTurn(const std::function<bool()>& stopped) {
    Turns& all = turns();
    std::unique_lock guard(all.lock);
    const auto deadline = std::chrono::steady_clock::now() + OUTPUT_TURN_WAIT;
    while (all.holders > 0 && std::chrono::steady_clock::now() < deadline) {
        if (stopped())
            return;
        all.released.wait_for(guard, STOP_POLL);
    }
    if (stopped())
        return;
    ++all.holders;
    m_held = true;
}

OutputTurn::~OutputTurn() {
    if (!m_held)
        return;
    Turns& all = turns();
    {
        std::lock_guard guard(all.lock);
        --all.holders;
    }
    all.released.notify_all();
}

}  // namespace tolvex::audio
