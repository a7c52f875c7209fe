#include "shell/shell_flags.h"

#include "framework/reactive/thread_slot.h"

#include <utility>

namespace tolvex::shell {

namespace reactive = framework::reactive;

namespace {

// The slots' messages are never shown: every reader checks try_get() and treats an empty slot as the
// flag's resting value.
const reactive::ThreadSlot<reactive::Signal<bool>> NOW_PLAYING_SLOT("the root makes the now-playing flag");
const reactive::ThreadSlot<reactive::Signal<bool>> SIDEBAR_OPENED_SLOT("the root makes the sidebar flag");
const reactive::ThreadSlot<std::function<void()>> CLOSE_HANDLER_SLOT("the close handler slot is made on first use");

// Takes the handler out, leaving the slot empty, so the handler may itself touch the slot.
std::function<void()> take_close_handler() {
    std::function<void()>* held = CLOSE_HANDLER_SLOT.try_get();
    return held ? std::exchange(*held, {}) : std::function<void()>();
}

}  // namespace

void init_now_playing_flag() {
    NOW_PLAYING_SLOT.set(reactive::create_signal(false));
}
void init_sidebar_opened_flag() {
    SIDEBAR_OPENED_SLOT.set(reactive::create_signal(false));
}

bool read_now_playing_open() {
    const auto* flag = NOW_PLAYING_SLOT.try_get();
    return flag != nullptr && flag->get();
}

void set_now_playing_open(bool open) {
    const auto* flag = NOW_PLAYING_SLOT.try_get();
    if (flag == nullptr)
        return;
    if (open) {
        flag->set(true);
        return;
    }
    if (std::function<void()> handler = take_close_handler()) {
        handler();
        return;
    }
    flag->set(false);
}

void set_now_playing_close_handler(std::function<void()> handler) {
    std::function<void()> old = take_close_handler();
    CLOSE_HANDLER_SLOT.set(std::move(handler));
}

void finish_now_playing_close() {
    std::function<void()> old = take_close_handler();
    if (const auto* flag = NOW_PLAYING_SLOT.try_get())
        flag->set(false);
}

std::optional<reactive::Signal<bool>> sidebar_opened_flag() {
    const auto* flag = SIDEBAR_OPENED_SLOT.try_get();
    if (flag == nullptr || !flag->is_alive())
        return std::nullopt;
    return *flag;
}

}  // namespace tolvex::shell
