#include "shell/shell_flags.h"

#include "framework/reactive/thread_slot.h"

namespace tolvex::shell {

namespace reactive = framework::reactive;

namespace {

// The slots' messages are never shown: every reader checks try_get() and treats an empty slot as the
// flag's resting value.
const reactive::ThreadSlot<reactive::Signal<bool>> NOW_PLAYING_SLOT("the root makes the now-playing flag");
const reactive::ThreadSlot<reactive::Signal<bool>> SIDEBAR_OPENED_SLOT("the root makes the sidebar flag");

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
    if (const auto* flag = NOW_PLAYING_SLOT.try_get())
        flag->set(open);
}

std::optional<reactive::Signal<bool>> sidebar_opened_flag() {
    const auto* flag = SIDEBAR_OPENED_SLOT.try_get();
    if (flag == nullptr || !flag->is_alive())
        return std::nullopt;
    return *flag;
}

}  // namespace tolvex::shell
