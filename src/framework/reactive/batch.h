#pragma once
// batch and untrack: grouping writes, and running code that subscribes to nothing.
// Inside a batch, writes are stored at once (a read sees the new value) but readers run only when the
// outermost batch closes, each at most once. A write outside any batch is a batch of its own.
// Engine thread only.

#include <cstdint>
#include <functional>
#include <utility>

namespace framework::reactive {

namespace detail {
class BatchScope {
public:
    BatchScope();
    ~BatchScope() noexcept(false);
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    int m_exceptions;
};

class UntrackScope {
public:
    UntrackScope();
    ~UntrackScope();
    UntrackScope(const UntrackScope&) = delete;
    UntrackScope& operator=(const UntrackScope&) = delete;

private:
    std::uint32_t m_saved;
};
}  // namespace detail

// Runs f as one batch and returns its result. Readers run after f, when this is the outermost batch.
// The batch keeps the current observer; untrack([&] { return batch(f); }) is the untracked batch.
template <class F>
decltype(auto) batch(F&& f) {
    detail::BatchScope scope;
    return std::invoke(std::forward<F>(f));
}

// Runs f with no observer: what it reads subscribes the running effect or memo to nothing.
template <class F>
decltype(auto) untrack(F&& f) {
    detail::UntrackScope scope;
    return std::invoke(std::forward<F>(f));
}

}  // namespace framework::reactive
