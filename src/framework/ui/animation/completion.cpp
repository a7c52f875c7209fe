/*
 * Settles shared completion states: the first outcome is stored, waiting tasks are handed to the
 * scheduler, and callbacks run directly inside resolve. Registering on a settled state runs the
 * callback at once, and when_all relies on this to count parts that ended earlier.
 */
#include "framework/ui/animation/completion.h"

#include <utility>

namespace framework::ui::animation {

namespace detail {

void CompletionState::resolve(AnimationOutcome result) {
    if (outcome)
        return;
    // Set before any callback runs, so a nested resolve returns early and a callback that queries
    // the state sees it done.
    outcome = result;
    // Taken out first: a callback may register more callbacks or awaiters, which then run at once.
    auto to_wake = std::exchange(waiters, {});
    auto to_call = std::exchange(callbacks, {});
    for (const Waiter& waiter : to_wake)
        tasks::detail::schedule(waiter.task, waiter.handle);
    for (auto& callback : to_call)
        callback(result);
}

void CompletionState::remove_waiter(std::uint64_t id) {
    // Finding no match is normal: resolve has already emptied the list when a woken awaiter is
    // destroyed before resuming.
    std::erase_if(waiters, [id](const Waiter& waiter) { return waiter.id == id; });
}

}  // namespace detail

Completion Completion::pending() {
    return Completion(std::make_shared<detail::CompletionState>());
}

Completion Completion::resolved(AnimationOutcome outcome) {
    Completion completion = pending();
    completion.m_state->outcome = outcome;
    return completion;
}

bool Completion::is_done() const {
    return !m_state || m_state->outcome.has_value();
}

std::optional<AnimationOutcome> Completion::outcome() const {
    if (!m_state)
        return AnimationOutcome::Finished;
    return m_state->outcome;
}

void Completion::on_done(std::move_only_function<void(AnimationOutcome)> callback) const {
    if (is_done()) {
        callback(*outcome());
        return;
    }
    m_state->callbacks.push_back(std::move(callback));
}

void Completion::resolve(AnimationOutcome outcome) const {
    if (m_state)
        m_state->resolve(outcome);
}

Completion when_all(const std::vector<Completion>& parts) {
    if (parts.empty())
        return Completion::resolved(AnimationOutcome::Finished);
    struct Tally {
        std::size_t left;
        bool interrupted = false;
        Completion all = Completion::pending();
    };
    // The full count is set before registering, since parts already done call back inside the
    // loop.
    auto tally = std::make_shared<Tally>(Tally{parts.size()});
    for (const Completion& part : parts) {
        part.on_done([tally](AnimationOutcome outcome) {
            if (outcome == AnimationOutcome::Interrupted)
                tally->interrupted = true;
            // Two parts ending Finished, then Interrupted take left from 2 to 0, and the whole
            // resolves Interrupted; an interruption alone does not resolve it early.
            if (--tally->left == 0)
                tally->all.resolve(tally->interrupted ? AnimationOutcome::Interrupted : AnimationOutcome::Finished);
        });
    }
    return tally->all;
}

}  // namespace framework::ui::animation
