#pragma once
// Memo<T>: a derived value, computed once when created and again after a source it read has changed.
// Its readers wake only when the new value differs under the memo's equality (a NaN always differs).
// Memos are eager: a changed source re-runs the memo in the next update even when nobody reads it, so a
// body with side effects keeps working. A body may write a signal it reads; the memo then runs again
// right after and settles (a bound stops a body that never settles).
// Engine thread only; disposed with the owner that was current when it was made.

#include "framework/core/fatal.h"
#include "framework/reactive/equality.h"
#include "framework/reactive/node_access.h"

#include <functional>
#include <optional>
#include <source_location>
#include <type_traits>
#include <utility>
#include <variant>

namespace framework::reactive {

namespace detail {
inline constexpr const char* MEMO_READ_ITSELF_MESSAGE = "a memo read its own value before it had one";

template <class T>
struct MemoValueBox : ComputeBox {
    explicit MemoValueBox(Equality<T> equality) : eq(std::move(equality)) {}
    std::optional<T> value;
    Equality<T> eq;
};

template <class T, class F>
struct MemoBox final : MemoValueBox<T> {
    MemoBox(F body, Equality<T> equality) : MemoValueBox<T>(std::move(equality)), fn(std::move(body)) {}

    bool compute() override {
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            std::invoke(fn);
            if (this->value)
                return false;
            this->value.emplace();
            return true;
        } else {
            T next = std::invoke(fn);
            if (this->value && this->eq.equal(*this->value, next))
                return false;
            this->value = std::move(next);
            return true;
        }
    }

    F fn;
};

template <class F>
using MemoValue = std::conditional_t<std::is_void_v<std::invoke_result_t<F&>>, std::monostate,
                                     std::decay_t<std::invoke_result_t<F&>>>;
}  // namespace detail

template <class T>
class Memo {
public:
    Memo() = default;  // names no node; using it stops with the disposed message

    T get() const { return value_of(detail::read(m_id, NodeKind::Memo, true)); }
    T get_untracked() const { return value_of(detail::read(m_id, NodeKind::Memo, false)); }

    // Read by const reference without copying; the memo is not recomputed while f runs.
    template <class F>
    decltype(auto) with(F&& f) const {
        detail::BorrowScope scope(m_id, NodeKind::Memo, true);
        return std::invoke(std::forward<F>(f), std::as_const(value_of(scope.box())));
    }
    template <class F>
    decltype(auto) with_untracked(F&& f) const {
        detail::BorrowScope scope(m_id, NodeKind::Memo, false);
        return std::invoke(std::forward<F>(f), std::as_const(value_of(scope.box())));
    }

    void track() const { detail::track(m_id, NodeKind::Memo); }

    // How many times the body ran (the first run at creation included).
    std::uint64_t run_count() const { return detail::run_count(m_id, NodeKind::Memo); }

    bool is_alive() const { return detail::is_alive(m_id); }
    NodeId id() const { return m_id; }
    static Memo from_id(NodeId id) {
        Memo memo;
        memo.m_id = id;
        return memo;
    }

    bool operator==(const Memo&) const = default;

private:
    static T& value_of(detail::Box& b) {
        auto& memo = static_cast<detail::MemoValueBox<T>&>(b);
        if (!memo.value)
            core::fatal(detail::MEMO_READ_ITSELF_MESSAGE);
        return *memo.value;
    }

    NodeId m_id;
};

// A new memo under the current owner, computed at once. A body returning void gives a Memo of
// std::monostate whose readers are never woken (a watcher kept for its side effects).
template <class F>
Memo<detail::MemoValue<F>> create_memo(F&& body, std::type_identity_t<Equality<detail::MemoValue<F>>> equality = {},
                                       std::source_location where = std::source_location::current()) {
    using T = detail::MemoValue<F>;
    auto box = std::make_unique<detail::MemoBox<T, std::decay_t<F>>>(std::forward<F>(body), std::move(equality));
    return Memo<T>::from_id(detail::create_computation(NodeKind::Memo, std::move(box), where));
}

}  // namespace framework::reactive
