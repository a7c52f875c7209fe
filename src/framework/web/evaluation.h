#pragma once
// Evaluations in flight: each ends exactly once, with the page's JSON value, an error text from the
// page, its time-out, or the view going away, whichever comes first; a late reply after a time-out
// is dropped. Replies are untrusted page output and are read under the caps of page_message.h.
// Main thread; owned by its view.

#include "framework/web/web_error.h"

#include <QObject>
#include <QVariant>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace framework::web {

using EvaluationResult = std::expected<nlohmann::json, WebError>;
using EvaluationCallback = std::function<void(EvaluationResult)>;

inline constexpr std::chrono::milliseconds DEFAULT_EVALUATION_TIMEOUT{10'000};

// Reads what QWebEnginePage::runJavaScript answered for an evaluation_script().
[[nodiscard]] EvaluationResult read_evaluation_reply(const QVariant& reply);

class Evaluations {
public:
    // Hands a finished evaluation's callback and result to the caller, who queues the call.
    using Deliver = std::function<void(EvaluationCallback, EvaluationResult)>;

    explicit Evaluations(Deliver deliver);
    ~Evaluations();
    Evaluations(const Evaluations&) = delete;
    Evaluations& operator=(const Evaluations&) = delete;

    // Registers an evaluation and arms its time-out; the id is what finish() takes.
    std::uint64_t start(EvaluationCallback done, std::chrono::milliseconds timeout);
    // Ends an evaluation; does nothing when it has already ended.
    void finish(std::uint64_t id, EvaluationResult result);
    // Ends every evaluation in flight with the error.
    void fail_all(const WebError& error);

    std::size_t in_flight() const { return m_pending.size(); }

private:
    struct Pending {
        EvaluationCallback done;
        QTimer* timer;
    };

    // Parent and connection context of the time-out timers: they die with this object.
    std::unique_ptr<QObject> m_timers;
    Deliver m_deliver;
    std::uint64_t m_next_id = 1;
    std::map<std::uint64_t, Pending> m_pending;
};

}  // namespace framework::web
