#pragma once
// Effect: a body run once, synchronously, when created, and again after each batch in which a value it
// read changed, at most once per batch and oldest effect first. Its sources are collected afresh on every
// run; its clean-ups (on_cleanup inside the body) run newest first before the next run and at disposal.
// Engine thread only; disposed with the owner that was current when it was made.

#include "framework/reactive/node_access.h"
#include "framework/reactive/owner.h"

#include <cstdint>
#include <functional>
#include <source_location>
#include <type_traits>
#include <utility>

namespace framework::reactive {

namespace detail {
template <class F>
struct EffectBox final : ComputeBox {
    explicit EffectBox(F body) : fn(std::move(body)) {}
    bool compute() override {
        std::invoke(fn);
        return true;
    }
    F fn;
};
}  // namespace detail

class Effect {
public:
    Effect() = default;

    // Runs the clean-ups and stops the effect; idempotent.
    void dispose() const { detail::dispose(m_id); }
    bool is_alive() const { return detail::is_alive(m_id); }
    // How many times the body ran (the run at creation included).
    std::uint64_t run_count() const { return detail::run_count(m_id, NodeKind::Effect); }
    // The effect as the owner of what its body makes.
    Owner as_owner() const { return Owner::from_id(m_id); }
    NodeId id() const { return m_id; }
    static Effect from_id(NodeId id) {
        Effect effect;
        effect.m_id = id;
        return effect;
    }

    bool operator==(const Effect&) const = default;

private:
    NodeId m_id;
};

template <class F>
requires std::is_invocable_v < std::decay_t<F>
& > Effect create_effect(F&& body, std::source_location where = std::source_location::current()) {
    auto box = std::make_unique<detail::EffectBox<std::decay_t<F>>>(std::forward<F>(body));
    return Effect::from_id(detail::create_computation(NodeKind::Effect, std::move(box), where));
}

}  // namespace framework::reactive
