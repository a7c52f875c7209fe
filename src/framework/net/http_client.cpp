#include "framework/net/http_client.h"

#include "framework/core/engine_thread.h"
#include "framework/net/http_transfer.h"

#include <QNetworkAccessManager>
#include <QObject>

namespace framework::net {

HttpClient::HttpClient(std::shared_ptr<HostResolver> resolver)
    : m_context(std::make_unique<QObject>()),
      m_manager(std::make_unique<QNetworkAccessManager>()),
      m_resolver(std::move(resolver)) {
    // Redirect policy is set per request; HSTS upgrades http to https for hosts that asked for it.
    m_manager->setStrictTransportSecurityEnabled(true);
}

HttpClient::~HttpClient() {
    // Transfers first (they abort their replies), then the queued answers, then the manager.
    m_transfers.clear();
    m_context.reset();
    m_manager.reset();
}

HttpClient::RequestId HttpClient::send(HttpRequest request, AnswerCallback answer) {
    core::require_engine_thread();
    const RequestId id = m_next_id++;
    // The transfer slot exists from now until the answer is delivered or the request cancelled;
    // a request refused before sending keeps an empty slot.
    auto& slot = m_transfers[id];
    auto shared_answer = std::make_shared<AnswerCallback>(std::move(answer));
    auto finish = [this, id, shared_answer](HttpAnswer result) {
        // Queued: the transfer that calls this must not be destroyed under its own feet.
        QMetaObject::invokeMethod(
            m_context.get(),
            [this, id, shared_answer, result = std::move(result)]() mutable {
                auto found = m_transfers.find(id);
                if (found == m_transfers.end())
                    return;  // cancelled meanwhile
                m_transfers.erase(found);
                (*shared_answer)(std::move(result));
            },
            Qt::QueuedConnection);
    };
    if (auto checked = check_http_request(request); !checked) {
        finish(std::unexpected(checked.error()));
        return id;
    }
    slot = std::make_unique<HttpTransfer>(*m_manager, m_resolver, request, std::move(finish));
    return id;
}

void HttpClient::cancel(RequestId id) {
    core::require_engine_thread();
    m_transfers.erase(id);
}

}  // namespace framework::net
