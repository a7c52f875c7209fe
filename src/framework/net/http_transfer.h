#pragma once
// HttpTransfer: one request on the wire, with its timers, its byte count and the first failure
// that ended it. It owns its QNetworkReply and aborts it when a limit is hit; the reply's finish, real
// or forced, produces exactly one answer, handed to `done`. Redirects are followed here, not by Qt,
// which would carry the request's credentials and body to any origin: each hop is a new request made
// from the last one by the rules of HttpOptions. Compressed bodies (gzip, deflate) are decoded here, so
// that one cut short is seen. A transfer error (the connection dropped, a body that could not be
// decoded or whose compressed stream did not end, fewer bytes than Content-Length) fails the request
// whatever status arrived.
// Engine thread only.

#include "framework/net/http_request.h"
#include "framework/net/public_address.h"

#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QByteArray;
class QNetworkAccessManager;
class QObject;
class QNetworkReply;
class QTimer;

namespace framework::net {

class BodyDecoder;

class HttpTransfer {
public:
    // Sends a request that passed check_http_request.
    HttpTransfer(QNetworkAccessManager& manager, std::shared_ptr<HostResolver> resolver, const HttpRequest& request,
                 std::function<void(HttpAnswer)> done);
    ~HttpTransfer();
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    // Ends the transfer without an answer.
    void abandon();

private:
    // Sends m_request as the next hop, first finding its public address when the options ask for one.
    void send();
    // Puts the hop on the wire, to `pinned` in place of the host name when given.
    void start_reply(const std::optional<QHostAddress>& pinned);
    // Hands the answer over once.
    void deliver(HttpAnswer answer);
    void fail(HttpErrorKind kind, std::string message);
    // Bytes or headers came: the stall time-out starts again.
    void moved();
    void on_metadata();
    void on_ready_read();
    // Counts, decodes and keeps the next bytes of the body, under the cap.
    void take_body(QNetworkReply& reply, const QByteArray& chunk);
    void on_finished();
    // The next hop when `reply` is a redirect to follow, an error when it is refused, none otherwise.
    std::optional<std::expected<HttpRequest, HttpError>> redirect(QNetworkReply& reply) const;
    std::expected<HttpResponse, HttpError> response(QNetworkReply& reply);

    QNetworkAccessManager& m_manager;
    std::shared_ptr<HostResolver> m_resolver;
    std::unique_ptr<QObject> m_lookup;  // the context of name lookups
    std::uint64_t m_lookup_round = 0;   // the lookup whose result is wanted
    HttpRequest m_request;              // the hop on the wire
    HttpOptions m_options;
    std::string m_host;
    int m_redirects = 0;
    QNetworkReply* m_reply = nullptr;
    std::unique_ptr<QTimer> m_connect_timer;
    std::unique_ptr<QTimer> m_total_timer;
    std::unique_ptr<QTimer> m_stall_timer;
    QUrl m_origin;                     // the first hop's address
    std::string m_body;                // decoded
    std::size_t m_received_bytes = 0;  // as they came, compressed or not
    std::unique_ptr<BodyDecoder> m_decoder;
    bool m_decoder_chosen = false;
    std::optional<HttpError> m_failure;
    std::function<void(HttpAnswer)> m_done;
};

}  // namespace framework::net
