#pragma once
// HttpClient: the program's one way to the network. Every request is checked first (http and https
// only, well-formed method and headers), runs under a connect time-out and a total time-out, may not
// bring back more than its byte cap, verifies https certificates, and follows redirects only to http
// and https addresses (never from https down to http), a few at most, never carrying credentials or a
// body to another origin. A transfer that failed is an error whatever status came. Every answer, including a
// refusal found before sending, arrives later through the engine thread's event loop, never from
// inside send(). Cancelled requests and requests still running when the client goes are never answered.
// Engine thread only.

#include "framework/net/http_request.h"
#include "framework/net/public_address.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>

class QNetworkAccessManager;
class QObject;

namespace framework::net {

class HttpTransfer;

class HttpClient {
public:
    using RequestId = std::uint64_t;
    using AnswerCallback = std::function<void(HttpAnswer)>;

    // `resolver` finds the public addresses of requests that want one (tests give their own).
    explicit HttpClient(std::shared_ptr<HostResolver> resolver = system_host_resolver());
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request; `answer` runs once on the engine thread unless the request is cancelled.
    RequestId send(HttpRequest request, AnswerCallback answer);
    // Stops the request and drops its answer; unknown or finished ids are ignored.
    void cancel(RequestId id);
    // Requests sent and not yet answered or cancelled.
    std::size_t pending_count() const { return m_transfers.size(); }

private:
    std::unique_ptr<QObject> m_context;  // queued answers run through it
    std::unique_ptr<QNetworkAccessManager> m_manager;
    std::shared_ptr<HostResolver> m_resolver;
    std::unordered_map<RequestId, std::unique_ptr<HttpTransfer>> m_transfers;
    RequestId m_next_id = 1;
};

}  // namespace framework::net
