/*
 * Drives animated values from a timer: a value that starts playing is put on the running list, a
 * frame call samples the listed playbacks, and another frame is requested while the list is not
 * empty. The list is two parallel vectors, weak references and raw keys, which must change
 * together. Completions are collected while values are being written and resolved only afterwards,
 * because their callbacks run immediately and may start or stop animations.
 */
#include "framework/ui/animation/animation_clock.h"

#include "framework/core/fatal.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/runtime.h"
#include "framework/tasks/executor.h"
#include "framework/ui/animation/value_state.h"

#include <algorithm>
#include <utility>

namespace framework::ui::animation {

namespace {
thread_local AnimationClock* t_current = nullptr;
}  // namespace

AnimationClock::AnimationClock() : m_clock(tasks::Executor::current().clock()) {
    if (t_current)
        core::fatal("an animation clock is already installed on this thread");
    t_current = this;
    // The owner hangs from the root, so the reduced-motion effect does not end with whatever scope
    // was active when the clock was made.
    m_owner = reactive::with_owner(reactive::root_owner(), [] { return reactive::create_child_owner(); });
}

AnimationClock::~AnimationClock() {
    // The scheduled call captures this, so it must not outlive the clock.
    if (m_pending)
        if (auto* executor = tasks::Executor::try_current())
            executor->cancel_call(*m_pending);
    m_pending.reset();
    std::vector<Completion> interrupted;
    for (const auto& weak : m_running) {
        if (auto state = weak.lock()) {
            // With the back pointer cleared, ending the playback cannot reach this clock through
            // it while m_running is being walked.
            state->clock = nullptr;
            interrupted.push_back(state->end_playback());
        }
    }
    m_running.clear();
    m_running_keys.clear();
    // Callbacks run from here, once both lists are empty and the live states are detached.
    for (const Completion& completion : interrupted)
        completion.resolve(AnimationOutcome::Interrupted);
    if (reactive::Runtime::is_installed())
        m_owner.dispose();
    t_current = nullptr;
}

AnimationClock& AnimationClock::current() {
    if (!t_current)
        core::fatal(NO_ANIMATION_CLOCK_MESSAGE);
    return *t_current;
}

AnimationClock* AnimationClock::try_current() {
    return t_current;
}

tasks::Instant AnimationClock::now() const {
    return m_clock.now();
}

std::size_t AnimationClock::running_count() const {
    return m_running_keys.size();
}

void AnimationClock::set_reduced_motion_source(std::function<bool()> read) {
    // The old effect goes first, so two sources never write the flag in turn.
    m_reduced_effect.dispose();
    m_reduced_effect = reactive::with_owner(m_owner, [this, read = std::move(read)]() mutable {
        return reactive::create_effect([this, read = std::move(read)] {
            const bool reduced = read();
            // Only the change from off to on ends animations; a rerun that reads true again leaves
            // them alone.
            const bool turned_on = reduced && !m_reduced_motion;
            m_reduced_motion = reduced;
            // Untracked, so values read while animations end do not become dependencies of this
            // effect.
            if (turned_on)
                reactive::untrack([this] { apply_reduced_motion(); });
        });
    });
}

void AnimationClock::add_running(const std::shared_ptr<detail::ValueState>& state) {
    state->clock = this;
    // A value restarted while still listed keeps its one entry, which keeps removal by key exact.
    if (std::find(m_running_keys.begin(), m_running_keys.end(), state.get()) == m_running_keys.end()) {
        m_running.push_back(state);
        m_running_keys.push_back(state.get());
    }
    request_frame();
}

void AnimationClock::remove_running(detail::ValueState* state) {
    // Compares raw pointers because a state under destruction can no longer be locked through its
    // weak reference.
    const auto found = std::find(m_running_keys.begin(), m_running_keys.end(), state);
    if (found == m_running_keys.end())
        return;
    // The index is taken before the erase, which invalidates found, and then removes the same
    // position from the other vector.
    const auto index = found - m_running_keys.begin();
    m_running_keys.erase(found);
    m_running.erase(m_running.begin() + index);
    // The last animation was taken over by a set or a stop: the frame it asked for has nothing to do.
    if (m_running_keys.empty() && m_pending) {
        tasks::Executor::current().cancel_call(*m_pending);
        m_pending.reset();
    }
}

void AnimationClock::request_frame() {
    if (m_pending || m_running_keys.empty())
        return;
    const tasks::Instant now = m_clock.now();
    // Keep the 60 Hz rhythm while frames follow each other; after a pause start one interval from now,
    // since a frame at once would show nothing that has moved yet.
    tasks::Instant next = now + FRAME_INTERVAL;
    // With a last frame at 100 ms and now at 105 ms, the next falls at about 116.7 ms, not 121.7;
    // with now at 130 ms that slot has passed and the next falls at about 146.7 ms.
    if (m_last_frame && *m_last_frame + FRAME_INTERVAL > now)
        next = *m_last_frame + FRAME_INTERVAL;
    // Values still waiting for their delay need no frame before their first change.
    std::optional<tasks::Instant> earliest;
    for (const auto& weak : m_running) {
        if (auto state = weak.lock(); state && state->playback) {
            const tasks::Instant first = state->playback->first_change();
            earliest = earliest ? std::min(*earliest, first) : first;
        }
    }
    if (earliest && *earliest > next)
        next = *earliest;
    ++m_frames_scheduled;
    m_pending = tasks::Executor::current().call_at(next, [this] { run_frame(); });
}

void AnimationClock::run_frame() {
    // Cleared first, since request_frame at the end schedules nothing while a call is still marked
    // pending.
    m_pending.reset();
    ++m_frames_run;
    // One reading of the time serves the whole frame, so values started together stay in step.
    const tasks::Instant now = m_clock.now();
    m_last_frame = now;
    // Strong references for the length of the frame: a value dropped by a reader meanwhile is released
    // after the frame, not in the middle of it.
    std::vector<std::shared_ptr<detail::ValueState>> states;
    states.reserve(m_running.size());
    for (const auto& weak : m_running)
        if (auto state = weak.lock())
            states.push_back(std::move(state));
    std::vector<Completion> finished;
    reactive::batch([&] {
        for (const auto& state : states) {
            // A listed state may have no playback left by the time the loop reaches it.
            if (!state->playback)
                continue;
            const detail::Sample sample = state->playback->sample(now);
            state->show(sample.value);
            state->velocity = sample.velocity;
            if (sample.done)
                finished.push_back(state->end_playback());
        }
    });
    for (const Completion& completion : finished)
        completion.resolve(AnimationOutcome::Finished);
    // A state kept alive only by this copy expires here and so has no say in when the next frame
    // falls.
    states.clear();
    request_frame();
}

void AnimationClock::apply_reduced_motion() {
    std::vector<std::shared_ptr<detail::ValueState>> states;
    for (const auto& weak : m_running)
        if (auto state = weak.lock())
            states.push_back(std::move(state));
    std::vector<Completion> finished;
    reactive::batch([&] {
        for (const auto& state : states) {
            if (!state->playback)
                continue;
            // The rest value comes from the playback, so it has to be read before that playback is
            // ended.
            const float rest = state->playback->rest_value();
            finished.push_back(state->end_playback());
            state->show(rest);
        }
    });
    for (const Completion& completion : finished)
        completion.resolve(AnimationOutcome::Finished);
}

}  // namespace framework::ui::animation
