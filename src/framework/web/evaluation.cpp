/*
 * Checks the variant a page script answered and turns it into a JSON value or an error, and keeps
 * the evaluations still waiting for an end. start() stores the callback under a new id and arms a
 * timer; a reply, the timer or fail_all() then goes through finish(), where the first to arrive
 * removes the entry and later ones find nothing.
 */
#include "framework/web/evaluation.h"

#include "framework/web/page_message.h"

#include <QTimer>

namespace framework::web {

EvaluationResult read_evaluation_reply(const QVariant& reply) {
    // A syntax error in the expression, or a page between documents, answers nothing at all.
    if (!reply.isValid() || reply.isNull())
        return std::unexpected(WebError{WebErrorKind::ScriptError, "script error: the script did not run"});
    if (reply.typeId() != QMetaType::QString)
        return std::unexpected(WebError{WebErrorKind::Malformed, "evaluation reply is not text"});
    const QString text = reply.toString();
    // One UTF-16 unit is at least one UTF-8 byte: a reply past the cap here is past it in bytes too.
    if (static_cast<std::size_t>(text.size()) > EVALUATION_REPLY_CAP)
        return std::unexpected(WebError{
            WebErrorKind::TooLarge, "evaluation reply larger than " + std::to_string(EVALUATION_REPLY_CAP) + " bytes"});
    const QByteArray bytes = text.toUtf8();
    return decode_evaluation_reply(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

Evaluations::Evaluations(Deliver deliver) : m_timers(std::make_unique<QObject>()), m_deliver(std::move(deliver)) {}

// Pending callbacks are destroyed uncalled; fail_all() must run first when they are to be
// answered.
Evaluations::~Evaluations() = default;

std::uint64_t Evaluations::start(EvaluationCallback done, std::chrono::milliseconds timeout) {
    const std::uint64_t id = m_next_id++;
    auto* timer = new QTimer(m_timers.get());
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, m_timers.get(), [this, id, timeout] {
        finish(id, std::unexpected(WebError{WebErrorKind::TimedOut,
                                            "evaluation timed out after " + std::to_string(timeout.count()) + " ms"}));
    });
    m_pending.emplace(id, Pending{std::move(done), timer});
    timer->start(timeout);
    return id;
}

void Evaluations::finish(std::uint64_t id, EvaluationResult result) {
    auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    // Taken out before delivery: a second finish() for this id, even from within the deliver
    // function, finds nothing.
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    pending.timer->stop();
    // finish() may be running inside this timer's own timeout signal, so the timer is deleted
    // later, from the event loop.
    pending.timer->deleteLater();
    m_deliver(std::move(pending.done), std::move(result));
}

void Evaluations::fail_all(const WebError& error) {
    while (!m_pending.empty())
        finish(m_pending.begin()->first, std::unexpected(error));
}

}  // namespace framework::web
