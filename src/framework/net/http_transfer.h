#pragma once
// HttpTransfer: one request on the wire, with its two timers, its byte count and the first failure
// that ended it. It owns its QNetworkReply and aborts it when a limit is hit; the reply's finish, real
// or forced, produces exactly one answer, handed to `done`.
// Engine thread only.

#include "framework/net/http_request.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QUrl;

namespace framework::net {

class HttpTransfer {
public:
    // Sends a request that passed check_http_request.
    HttpTransfer(QNetworkAccessManager& manager, const HttpRequest& request, std::function<void(HttpAnswer)> done);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Ends the transfer without an answer.
    void abandon();

private:
    void fail(HttpErrorKind kind, std::string message);
    void on_redirected(const QUrl& target);
    void on_metadata();
    void on_ready_read();
    void on_finished();

    HttpOptions m_options;
    std::string m_host;
    bool m_is_https = false;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QTimer> m_connect_timer;
    std::unique_ptr<QTimer> m_total_timer;
    std::string m_body;
    std::optional<HttpError> m_failure;
    std::function<void(HttpAnswer)> m_done;
};

}  // namespace framework::net
