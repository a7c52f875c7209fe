#include "player/store/next_index.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

namespace tolvex::player {

NextStep next_step(std::uint64_t count, std::uint64_t current, NextCause cause, settings::Repeat repeat, bool shuffle,
                   std::uint32_t random) {
    if (cause == NextCause::ItemEnded && repeat == settings::Repeat::One)
        return NextStep::play(current);
    if (!shuffle || count <= 1) {
        const std::uint64_t next = current + 1;
        if (next < count)
            return NextStep::play(next);
        if (cause == NextCause::ItemEnded && repeat != settings::Repeat::All)
            return NextStep::stop_at_end();
        return NextStep::play(0);
    }
    // k ranges over the count - 1 other items; stepping over the current one keeps them equally likely.
    const std::uint64_t k = random % (count - 1);
    return NextStep::play(k < current ? k : k + 1);
}

std::optional<std::uint64_t> previous_index(std::uint64_t count, std::uint64_t current, settings::Repeat repeat) {
    if (count == 0)
        return std::nullopt;
    if (current > 0)
        return current - 1;
    return repeat == settings::Repeat::All ? count - 1 : 0;
}

std::uint32_t os_random_u32() {
    std::uint32_t value = 0;
    for (;;) {
        const ssize_t got = ::getrandom(&value, sizeof value, 0);
        if (got == static_cast<ssize_t>(sizeof value))
            return value;
        if (got < 0 && errno == EINTR)
            continue;
        // The kernel's source is always there on the systems we run on; keep playing on regardless.
        return static_cast<std::uint32_t>(std::random_device{}());
    }
}

}  // namespace tolvex::player
