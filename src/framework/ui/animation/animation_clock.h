#pragma once
// AnimationClock: the frame clock of every animated value on the engine thread. While something
// animates it samples every running animation about 60 times a second, through the tasks executor's
// timer queue, so a FakeClock drives it in tests; when nothing animates it schedules nothing at all.
// It also holds the reduced-motion flag (an input the desktop layer supplies), under which tweens
// jump to their end, springs settle at once and endless loops do not run.
// Engine thread only: install it after the Executor and destroy it before; one per thread.

#include "framework/reactive/effect.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/task_context.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace framework::ui::animation {

inline constexpr const char* NO_ANIMATION_CLOCK_MESSAGE = "the core sets the animation clock";

namespace detail {
struct ValueState;
}  // namespace detail

class AnimationClock {
public:
    // 60 frames a second: the refresh rate of nearly every desktop display.
    static constexpr tasks::Duration FRAME_INTERVAL{16'666'667};

    // Needs the executor of this thread (stops with its message otherwise).
    AnimationClock();
    // Interrupts what still runs.
    ~AnimationClock();
    AnimationClock(const AnimationClock&) = delete;
    AnimationClock& operator=(const AnimationClock&) = delete;

    // This thread's clock, or the stop NO_ANIMATION_CLOCK_MESSAGE.
    static AnimationClock& current();
    static AnimationClock* try_current();

    // The reduced-motion flag follows read(), run in an effect: whatever reactive values it reads
    // (the desktop environment's preference) make it run again when they change. When the flag turns
    // on, running animations end at once as they would have started under it (finished).
    void set_reduced_motion_source(std::function<bool()> read);
    // The flag as last read; untracked.
    bool reduced_motion() const { return m_reduced_motion; }

    tasks::Instant now() const;

    // For tests and the harness.
    std::size_t running_count() const;
    bool is_frame_pending() const { return m_pending.has_value(); }
    std::uint64_t frames_scheduled() const { return m_frames_scheduled; }
    std::uint64_t frames_run() const { return m_frames_run; }

    // For the animation library: a value started an animation; it is sampled from the next frame on.
    void add_running(const std::shared_ptr<detail::ValueState>& state);
    // A value stopped animating (or is being destroyed).
    void remove_running(detail::ValueState* state);

private:
    void request_frame();
    void run_frame();
    void apply_reduced_motion();

    tasks::Clock& m_clock;
    std::vector<std::weak_ptr<detail::ValueState>> m_running;
    std::vector<detail::ValueState*> m_running_keys;  // the same states, for removal without locking
    std::optional<tasks::TimerId> m_pending;
    std::optional<tasks::Instant> m_last_frame;
    std::uint64_t m_frames_scheduled = 0;
    std::uint64_t m_frames_run = 0;
    bool m_reduced_motion = false;
    reactive::Owner m_owner;  // holds the reduced-motion effect
    reactive::Effect m_reduced_effect;
};

}  // namespace framework::ui::animation
