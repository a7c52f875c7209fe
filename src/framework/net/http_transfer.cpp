/*
 * Carries one HTTP request through its redirect hops to one answer. send starts a hop, after a
 * checked name lookup when the options ask for one, and start_reply connects Qt's signals; headers
 * and bytes then flow through on_metadata and take_body into m_body, until on_finished either
 * sends the next hop or delivers a response or failure. fail records the first failure and aborts
 * the reply, so that a limit hit on the wire also ends in on_finished. deliver empties m_done
 * before calling it, which keeps the answer to one.
 */
#include "framework/net/http_transfer.h"

#include "framework/net/body_decoder.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

namespace framework::net {

namespace {

constexpr const char* ACCEPTED_ENCODINGS = "gzip, deflate";

// The header's name is lowered before comparing, the candidates are not: a candidate written with
// capitals would match nothing.
bool is_named(const HttpHeader& header, std::initializer_list<const char*> names) {
    const QByteArray name = QByteArray::fromStdString(header.name).toLower();
    return std::any_of(names.begin(), names.end(), [&](const char* candidate) { return name == candidate; });
}

// Builds a fresh Qt request for each hop. Setting Accept-Encoding by hand also switches off Qt's
// own decompression, so the bytes and Content-Length seen later are those of the compressed body.
QNetworkRequest make_request(const HttpRequest& request) {
    QNetworkRequest network_request(QUrl(QString::fromStdString(request.address), QUrl::StrictMode));
    // Qt keeps one value per header name: repeated names are joined as HTTP allows.
    for (const auto& header : request.headers) {
        // The caller's own value is dropped, because the server may use just the encodings that
        // BodyDecoder is asked to undo.
        if (is_named(header, {"accept-encoding"}))
            continue;
        const QByteArray name = QByteArray::fromStdString(header.name);
        const QByteArray value = QByteArray::fromStdString(header.value);
        if (network_request.hasRawHeader(name))
            network_request.setRawHeader(name, network_request.rawHeader(name) + ", " + value);
        else
            network_request.setRawHeader(name, value);
    }
    // Bodies are decoded here, not by Qt, which cannot tell a compressed body cut short from a whole one.
    network_request.setRawHeader("Accept-Encoding", QByteArray(ACCEPTED_ENCODINGS));
    const HttpOptions& options = request.options;
    // Every redirect comes back to the transfer, which decides what the next hop carries.
    network_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Manual keeps the manager's cookie jar out of both directions: nothing is added from it and
    // Set-Cookie is not stored. A Cookie header given in the request itself still goes out.
    if (!options.keep_cookies) {
        network_request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        network_request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    // Certificates are always verified; nothing in the program turns that off.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    network_request.setSslConfiguration(tls);
    // Our own timers bound the transfer; Qt's idle time-out would only add a second, different rule.
    network_request.setTransferTimeout(0);
    return network_request;
}

QNetworkReply* start(QNetworkAccessManager& manager, const QNetworkRequest& network_request,
                     const HttpRequest& request) {
    const QByteArray method = QByteArray::fromStdString(request.method);
    // A missing body and an empty one differ: an empty string still takes the path below, which
    // hands Qt a body of zero bytes. A GET with a body goes there too, since get() is called here
    // without one.
    if (!request.body) {
        if (method == "GET")
            return manager.get(network_request);
        if (method == "HEAD")
            return manager.head(network_request);
        return manager.sendCustomRequest(network_request, method);
    }
    return manager.sendCustomRequest(network_request, method, QByteArray::fromStdString(*request.body));
}

// Picks what redirect removes when a hop leaves its origin: headers the caller scoped to the
// origin, and the three well-known credential headers whatever their scope says.
bool is_credential(const HttpHeader& header) {
    return header.scope == HeaderScope::SameOrigin ||
           is_named(header, {"authorization", "proxy-authorization", "cookie"});
}

// The headers that describe a body, which go with it when a redirect drops it.
bool describes_body(const HttpHeader& header) {
    return is_named(header,
                    {"content-type", "content-length", "content-encoding", "content-language", "content-location"});
}

bool same_origin(const QUrl& a, const QUrl& b) {
    const auto default_port = [](const QUrl& url) { return url.scheme().toLower() == "https" ? 443 : 80; };
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower() &&
           a.port(default_port(a)) == b.port(default_port(b));
}

// Qt reports an error for every status from 400 up; those statuses are answers all the same. Any other
// error, with or without a status, means the transfer itself failed.
bool is_status_error(QNetworkReply::NetworkError error, int status) {
    // Below 400 an error cannot stem from the status: a 200 whose connection dropped is a failed
    // transfer.
    if (status < 400)
        return false;
    switch (error) {
        case QNetworkReply::ContentAccessDenied:
        case QNetworkReply::ContentOperationNotPermittedError:
        case QNetworkReply::ContentNotFoundError:
        case QNetworkReply::AuthenticationRequiredError:
        case QNetworkReply::ContentConflictError:
        case QNetworkReply::ContentGoneError:
        case QNetworkReply::UnknownContentError:
        case QNetworkReply::ProtocolInvalidOperationError:
        case QNetworkReply::ProxyAuthenticationRequiredError:
        case QNetworkReply::InternalServerError:
        case QNetworkReply::OperationNotImplementedError:
        case QNetworkReply::ServiceUnavailableError:
        case QNetworkReply::UnknownServerError:
            return true;
        // A 404 that arrives with RemoteHostClosedError lands here, so the broken connection
        // outweighs the status and response reports a failure.
        default:
            return false;
    }
}

// Whether the bytes that came must number Content-Length (compressed bytes for a compressed body): not
// for answers that never carry a body.
// What kind of failure Qt's error is, for a transfer that failed before a status came or whatever came.
HttpErrorKind failure_kind(QNetworkReply::NetworkError error) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
            return HttpErrorKind::NoConnection;
        case QNetworkReply::SslHandshakeFailedError:
            return HttpErrorKind::Tls;
        case QNetworkReply::TimeoutError:
        case QNetworkReply::ProxyTimeoutError:
            return HttpErrorKind::TimedOut;
        // An aborted reply's OperationCanceledError would fall here too, but on_finished answers
        // with m_failure before it asks for a kind, so a time-out of ours stays TimedOut.
        default:
            return HttpErrorKind::Transport;
    }
}

bool has_checkable_length(const HttpRequest& request, int status) {
    // An answer to HEAD, or a 304, may state the length of a body it does not carry; comparing
    // that with zero received bytes would call a whole answer truncated.
    return request.method != "HEAD" && status != 204 && status != 304 && status >= 200;
}

constexpr std::string_view REDIRECT_SCHEME_TEXT = "redirect refused: only http and https addresses are followed";

}  // namespace

HttpTransfer::HttpTransfer(QNetworkAccessManager& manager, std::shared_ptr<HostResolver> resolver,
                           const HttpRequest& request, std::function<void(HttpAnswer)> done)
    : m_manager(manager),
      m_resolver(std::move(resolver)),
      m_request(request),
      m_options(request.options),
      m_connect_timer(std::make_unique<QTimer>()),
      m_total_timer(std::make_unique<QTimer>()),
      m_stall_timer(std::make_unique<QTimer>()),
      m_origin(QUrl(QString::fromStdString(request.address))),
      m_done(std::move(done)) {
    m_connect_timer->setSingleShot(true);
    m_total_timer->setSingleShot(true);
    m_stall_timer->setSingleShot(true);
    // Each timer is also the context of its own connection, and the transfer owns the timers, so
    // these lambdas cannot run after `this` is gone.
    QObject::connect(m_connect_timer.get(), &QTimer::timeout, m_connect_timer.get(), [this] {
        fail(HttpErrorKind::TimedOut, "connect time-out: no connection to " + m_host + " within " +
                                          std::to_string(m_options.connect_timeout_ms) + " ms");
    });
    QObject::connect(m_total_timer.get(), &QTimer::timeout, m_total_timer.get(), [this] {
        fail(HttpErrorKind::TimedOut, "time-out: no complete answer from " + m_host + " within " +
                                          std::to_string(m_options.total_timeout_ms) + " ms");
    });
    QObject::connect(m_stall_timer.get(), &QTimer::timeout, m_stall_timer.get(), [this] {
        fail(HttpErrorKind::TimedOut,
             "time-out: nothing came from " + m_host + " for " + std::to_string(m_options.stall_timeout_ms) + " ms");
    });
    send();
    // Started once and not touched by send, so the lookup, all redirects and the body share this
    // one allowance. The connect and stall timers start afresh with each hop.
    m_total_timer->start(m_options.total_timeout_ms);
}

void HttpTransfer::moved() {
    // Starting a running single-shot timer restarts its countdown. A stall limit of 0 or less
    // leaves the timer off, and the total limit still applies.
    if (m_options.stall_timeout_ms > 0)
        m_stall_timer->start(m_options.stall_timeout_ms);
}

HttpTransfer::~HttpTransfer() {
    // The signal handlers capture `this`, so the reply must be disconnected before the members go.
    abandon();
}

void HttpTransfer::send() {
    // Taken from the hop's own address, so lookups and error messages name the current server, not
    // the first one.
    m_host = QUrl(QString::fromStdString(m_request.address)).host().toStdString();
    // The body, byte count and decoder belong to one hop: leftovers from a redirect's own body
    // would spoil the next answer and its Content-Length check. m_failure and m_redirects belong
    // to the whole transfer and stay.
    m_body.clear();
    m_received_bytes = 0;
    m_decoder.reset();
    m_decoder_chosen = false;
    // Runs before the lookup, so a slow name lookup uses up the connect time-out as well.
    m_connect_timer->start(m_options.connect_timeout_ms);
    moved();
    if (m_options.host_addresses == HostAddresses::Any) {
        start_reply(std::nullopt);
        return;
    }
    // The name is looked up here, once: the connection goes to the address that was checked.
    if (!m_lookup)
        m_lookup = std::make_unique<QObject>();
    // Each lookup remembers its number. If round 1 is pending and fail raises the counter to 2,
    // the late result finds 1 != 2 and is dropped instead of starting a reply for a transfer that
    // has already answered.
    const std::uint64_t round = ++m_lookup_round;
    m_resolver->resolve_public(m_host, m_lookup.get(), [this, round](PublicAddress address) {
        if (round != m_lookup_round)
            return;  // the transfer ended meanwhile
        if (!address) {
            // No reply exists yet, so fail delivers this error directly.
            fail(address.error().kind, "refused: " + address.error().message);
            return;
        }
        start_reply(*address);
    });
}

// With `pinned`, the URL's host becomes the checked address, so that Qt has no name to look up
// again and no chance to get a different address. The name then has to be put back wherever the
// server or TLS expects it.
void HttpTransfer::start_reply(const std::optional<QHostAddress>& pinned) {
    QNetworkRequest network_request = make_request(m_request);
    if (pinned) {
        QUrl url = network_request.url();
        const QString name = url.host(QUrl::FullyEncoded);
        // An IPv6 literal keeps the brackets it has in the address, which also set it apart from the port.
        QByteArray host = name.contains(':') ? "[" + name.toLatin1() + "]" : name.toLatin1();
        // QUrl gives -1 when the address names no port. With port 8443 the header becomes
        // "host:8443"; without one it is the bare host.
        if (url.port() != -1)
            host += ":" + QByteArray::number(url.port());
        url.setHost(pinned->toString());
        network_request.setUrl(url);
        network_request.setRawHeader("Host", host);
        // The certificate is checked against the name, which TLS also sends (SNI).
        network_request.setPeerVerifyName(name);
        // HTTP/2 would name the address instead of the host in the request.
        network_request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // The cookie jar would file the host's cookies under the address, for every other host there.
        network_request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        network_request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    m_reply = start(m_manager, network_request, m_request);
    auto stop_connect_timer = [this] { m_connect_timer->stop(); };
    // Whichever sign of a connection comes first stops the timer: the request sent, TLS set up,
    // headers or body bytes. Stopping it again does nothing.
    QObject::connect(m_reply, &QNetworkReply::requestSent, m_reply, stop_connect_timer);
    QObject::connect(m_reply, &QNetworkReply::encrypted, m_reply, stop_connect_timer);
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [this] { on_metadata(); });
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { on_ready_read(); });
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { on_finished(); });
}

void HttpTransfer::abandon() {
    // The order matters: the callback goes first, and the reply is disconnected before abort,
    // because abort emits finished and would otherwise lead back into on_finished.
    m_done = nullptr;
    m_lookup.reset();
    m_connect_timer->stop();
    m_total_timer->stop();
    m_stall_timer->stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        // deleteLater, because abandon may be running inside one of this reply's own signals.
        reply->deleteLater();
    }
}

void HttpTransfer::fail(HttpErrorKind kind, std::string message) {
    // The first failure wins: a later one, such as an error caused by the abort itself, must not
    // replace the real reason.
    if (!m_failure)
        m_failure = HttpError{kind, std::move(message)};
    if (m_reply) {
        // The abort emits finished, so on_finished and the caller's callback may have run by the
        // time fail returns. Code after a fail should do no more than return.
        m_reply->abort();  // finishes the reply, which answers with the failure
        return;
    }
    // Still looking the name up: nothing else will answer, and the lookup's result is not wanted.
    ++m_lookup_round;
    // Also reached when take_body fails inside on_finished, which has already cleared m_reply. The
    // second deliver there finds m_done empty and does nothing.
    deliver(std::unexpected(*m_failure));
}

void HttpTransfer::deliver(HttpAnswer answer) {
    m_connect_timer->stop();
    m_total_timer->stop();
    m_stall_timer->stop();
    // m_done is emptied before the call, so a callback that leads back into this transfer cannot
    // cause a second answer.
    if (auto done = std::exchange(m_done, nullptr))
        done(std::move(answer));
}

void HttpTransfer::on_metadata() {
    if (!m_reply)
        return;
    m_connect_timer->stop();
    moved();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    // Refuses an oversized body by its announced length, before reading it. Without a
    // Content-Length, or when a small compressed body grows, the cap is enforced in take_body.
    if (length.isValid() && length.toULongLong() > m_options.max_response_bytes) {
        fail(HttpErrorKind::TooLarge,
             "response too large: more than " + std::to_string(m_options.max_response_bytes) + " bytes");
        return;
    }
}

void HttpTransfer::on_ready_read() {
    if (!m_reply)
        return;
    m_connect_timer->stop();
    moved();
    take_body(*m_reply, m_reply->readAll());
}

void HttpTransfer::take_body(QNetworkReply& reply, const QByteArray& chunk) {
    // Once a failure is recorded, the bytes still in the buffer are dropped, since no response
    // will be built from them.
    if (m_failure || chunk.isEmpty())
        return;
    // Chosen at the hop's first non-empty chunk, when the headers are known. A null decoder means
    // the body is kept as it comes; an answer without a body gets none, so response does not
    // expect a finished stream.
    if (!m_decoder_chosen) {
        m_decoder_chosen = true;
        auto decoder =
            BodyDecoder::for_encoding(reply.rawHeader("Content-Encoding").toStdString(), m_options.max_response_bytes);
        if (!decoder) {
            fail(HttpErrorKind::Transport, decoder.error().message);
            return;
        }
        m_decoder = std::move(*decoder);
    }
    // Counted before decoding, because Content-Length measures the bytes on the wire and not the
    // decoded text.
    m_received_bytes += static_cast<std::size_t>(chunk.size());
    const std::string_view bytes(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    if (m_decoder) {
        // The decoder was given the cap when it was made and reports TooLarge itself, so a short
        // compressed body cannot expand without limit.
        if (auto decoded = m_decoder->append(bytes, m_body); !decoded)
            fail(decoded.error().kind == BodyDecodeFault::TooLarge ? HttpErrorKind::TooLarge : HttpErrorKind::Transport,
                 decoded.error().message);
        return;
    }
    // Checked before appending, so m_body stays within the cap. With a cap of 1000 and 900 bytes
    // held, a chunk of 100 is kept and one of 101 fails.
    if (m_body.size() + bytes.size() > m_options.max_response_bytes) {
        fail(HttpErrorKind::TooLarge,
             "response too large: more than " + std::to_string(m_options.max_response_bytes) + " bytes");
        return;
    }
    m_body.append(bytes);
}

std::optional<std::expected<HttpRequest, HttpError>> HttpTransfer::redirect(QNetworkReply& reply) const {
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool is_redirect = status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
    const QByteArray location = reply.rawHeader("Location");
    // None means the reply is the final answer: a 302 without Location, or with following turned
    // off, reaches the caller as an ordinary response.
    if (!m_options.follow_redirects || !is_redirect || location.isEmpty())
        return std::nullopt;
    const auto refused = [](std::string message) {
        return std::unexpected(HttpError{HttpErrorKind::Refused, std::move(message)});
    };
    // m_redirects counts the hops already followed. With a maximum of 5 the fifth redirect is
    // followed and the sixth fails; with 0 the first one fails.
    if (m_redirects >= m_options.max_redirects)
        return std::unexpected(HttpError{HttpErrorKind::Transport, "too many redirects (more than " +
                                                                       std::to_string(m_options.max_redirects) + ")"});
    // The address asked for, not the reply's: that one holds the checked address in place of the name.
    const QUrl from(QString::fromStdString(m_request.address));
    const QUrl target = from.resolved(QUrl::fromEncoded(location, QUrl::StrictMode));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != "http" && scheme != "https") || target.host().isEmpty())
        return refused(std::string(REDIRECT_SCHEME_TEXT));
    // Refused whatever the options say, even on the same host.
    if (from.scheme().toLower() == "https" && scheme == "http")
        return refused("redirect refused: from https down to http");
    // Measured against the first address, not the previous hop, so a chain cannot drift to another
    // plain HTTP server step by step.
    if (scheme == "http" && m_options.plain_http_redirects == PlainHttpRedirects::WithinOrigin &&
        !same_origin(m_origin, target))
        return refused("redirect refused: " + target.toString(QUrl::FullyEncoded).toStdString() +
                       " is plain HTTP on another server");

    HttpRequest next = m_request;
    next.address = target.toString(QUrl::FullyEncoded).toStdString();
    const bool keeps_body = status == 307 || status == 308;
    // Here the previous hop counts, since its headers and body are what would be handed on.
    if (!same_origin(from, target)) {
        if (m_options.cross_origin_redirects == CrossOriginRedirects::Refuse)
            return refused("redirect refused: " + target.host().toStdString() + " is another origin");
        if (keeps_body && next.body)
            return refused("redirect refused: a " + std::to_string(status) + " would send the request's body to " +
                           target.host().toStdString());
        // Removed from the request that later hops are copied from, so the credentials do not
        // return even if a further redirect leads back to the first origin.
        std::erase_if(next.headers, is_credential);
    }
    // After 301, 302 or 303 a POST goes on as a GET without its body or the headers describing it.
    // HEAD stays HEAD, and 307 and 308 repeat the method and body unchanged.
    if (!keeps_body && next.method != "HEAD") {
        next.method = "GET";
        next.body.reset();
        std::erase_if(next.headers, describes_body);
    }
    // The constructor expects a checked request, and the rewritten address and headers must meet
    // the same rules.
    if (auto checked = check_http_request(next); !checked)
        return std::unexpected(checked.error());
    return next;
}

std::expected<HttpResponse, HttpError> HttpTransfer::response(QNetworkReply& reply) {
    const QVariant status_value = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const int status = status_value.isValid() ? status_value.toInt() : 0;
    const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
    // Tested before Qt's own error, so a connection dropped after 640 of 1000 bytes is reported as
    // Truncated with both numbers rather than as a general connection failure.
    if (status > 0 && length.isValid() && has_checkable_length(m_request, status) &&
        length.toULongLong() != m_received_bytes)
        return std::unexpected(
            HttpError{HttpErrorKind::Truncated, "the answer ended after " + std::to_string(m_received_bytes) + " of " +
                                                    std::to_string(length.toULongLong()) + " bytes"});
    // Covers what the length cannot: a chunked answer has no Content-Length, but its compressed
    // stream still has to reach its end.
    if (status > 0 && has_checkable_length(m_request, status) && m_decoder && !m_decoder->is_complete())
        return std::unexpected(
            HttpError{HttpErrorKind::Truncated, "the answer ended before the end of its compressed body, after " +
                                                    std::to_string(m_received_bytes) + " bytes"});
    if (const QNetworkReply::NetworkError failure = reply.error();
        failure != QNetworkReply::NoError && !is_status_error(failure, status))
        return std::unexpected(HttpError{failure_kind(failure), reply.errorString().toStdString()});
    // Any status the server sent is an answer, 404 and 500 included; only no status is an error.
    if (status <= 0 || status > 999)
        return std::unexpected(HttpError{HttpErrorKind::Transport, reply.errorString().toStdString()});
    HttpResponse response;
    response.status = static_cast<std::uint16_t>(status);
    for (const auto& [name, value] : reply.rawHeaderPairs())
        response.headers.push_back(HttpHeader{name.toStdString(), value.toStdString()});
    // Moves the body out, so response can be called once per transfer.
    response.body = std::move(m_body);
    return response;
}

void HttpTransfer::on_finished() {
    m_connect_timer->stop();
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    // Cleared before take_body runs, so a failure there does not abort a reply that has already
    // finished.
    m_reply = nullptr;
    // Qt may still report late metadata of a finished reply; nobody listens.
    reply->disconnect();
    reply->deleteLater();
    if (!m_done)
        return;
    // Bytes may still be waiting without a readyRead of their own. They must be counted before
    // response compares lengths.
    take_body(*reply, reply->readAll());
    // A reply that failed is not followed, even if it carried a redirect status and a Location.
    if (const QNetworkReply::NetworkError failure = reply->error(); !m_failure && failure == QNetworkReply::NoError) {
        if (auto next = redirect(*reply)) {
            if (!*next) {
                m_failure = next->error();
            } else {
                ++m_redirects;
                m_request = std::move(**next);
                // The redirect's own body is thrown away here, without the truncation checks that
                // response makes.
                send();
                return;
            }
        }
    }
    if (m_failure) {
        deliver(std::unexpected(*m_failure));
        return;
    }
    deliver(response(*reply));
}

}  // namespace framework::net
