/*
 * Publishes each seek as a new value of one shared signal, which is made the first time a reader
 * or note_seek asks for it and then kept in a per-thread slot.
 */
#include "player/store/seek_notice.h"

#include "framework/reactive/owner.h"
#include "framework/reactive/thread_slot.h"

namespace tolvex::player {

namespace reactive = framework::reactive;

namespace {

const reactive::ThreadSlot<reactive::Signal<SeekNotice>> SEEK_NOTICES("the seek notices are made on first use");

}  // namespace

reactive::Signal<SeekNotice> seek_notices() {
    if (const auto* notices = SEEK_NOTICES.try_get())
        return *notices;
    const auto notices =
        reactive::with_owner(reactive::root_owner(), [] { return reactive::create_signal(SeekNotice{}); });
    SEEK_NOTICES.set(notices);
    return notices;
}

void note_seek(std::uint64_t position_ms) {
    const auto notices = seek_notices();
    // The rising count makes repeated seeks differ: two seeks to 5000 give {1, 5000} and {2,
    // 5000}.
    notices.set(SeekNotice{notices.get_untracked().count + 1, position_ms});
}

}  // namespace tolvex::player
