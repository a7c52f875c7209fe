#pragma once
// ViewHandle: the program's handle on one source's hidden web view, made empty at start and attached by
// whatever hosts the view (the web host process's link). Through it scripts are evaluated in the page;
// a page's promise answers later over the bridge as {"rpc": id, "ok": value} or {"rpc": id, "err": text},
// matched here to the pending call of that id: a message with an unknown id, or of another form, is
// dropped. Every call ends exactly once: with the value, the page's error, or the bound's error.
// Engine thread only. Copies share one handle.

#include "framework/json/error.h"
#include "plugins/source/source_error.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>

namespace tolvex::plugins::webapp {

// The error's kind: Unreachable when no view or host could answer (none attached, closed before it
// answered, no answer in time, the host not running), Refused for the page's own error (its words),
// Unreadable for an answer of another form.
using Reply = std::expected<framework::json::Value, SourceError>;
using ReplyCallback = std::function<void(Reply)>;
// Evaluates an expression in the page and answers once with its JSON value or an error.
using Evaluator = std::function<void(const std::string& expression, ReplyCallback done)>;

// An error text from a page is kept to this many bytes.
inline constexpr std::size_t PAGE_ERROR_CAP = 1024;

class ViewHandle {
public:
    ViewHandle();

    void attach(Evaluator evaluator) const;
    // Ends every call waiting for a later answer with "view closed".
    void detach() const;
    bool is_attached() const;

    // Runs `expression` in the page. A promise is awaited by the page and its answer comes as a bridge
    // message; `done` gets either. Without a view: "no view". Gives the call's id (for abandon).
    std::uint64_t call(const std::string& expression, ReplyCallback done) const;

    // A message the page's top frame posted at the source's origin (the host checked both).
    void receive_message(const framework::json::Value& message) const;

    // Ends a pending call (the caller's bound passed); nothing when it has ended.
    void abandon(std::uint64_t rpc_id) const;
    std::size_t pending_calls() const;

    bool operator==(const ViewHandle& other) const { return m_state == other.m_state; }

    struct State;

private:
    std::shared_ptr<State> m_state;
};

// The expression a call runs in the page for `expression`, answering {"value": v} or, for a promise,
// {"rpc": id} at once and the bridge message later.
[[nodiscard]] std::string call_script(const std::string& expression, std::uint64_t rpc_id);

}  // namespace tolvex::plugins::webapp
