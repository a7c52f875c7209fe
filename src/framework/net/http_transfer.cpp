#include "framework/net/http_transfer.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace framework::net {

namespace {

QNetworkRequest make_request(const HttpRequest& request) {
    QNetworkRequest network_request(QUrl(QString::fromStdString(request.address), QUrl::StrictMode));
    // Qt keeps one value per header name: repeated names are joined as HTTP allows.
    for (const auto& header : request.headers) {
        const QByteArray name = QByteArray::fromStdString(header.name);
        const QByteArray value = QByteArray::fromStdString(header.value);
        if (network_request.hasRawHeader(name))
            network_request.setRawHeader(name, network_request.rawHeader(name) + ", " + value);
        else
            network_request.setRawHeader(name, value);
    }
    const HttpOptions& options = request.options;
    network_request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute,
        options.follow_redirects ? QNetworkRequest::UserVerifiedRedirectPolicy : QNetworkRequest::ManualRedirectPolicy);
    network_request.setMaximumRedirectsAllowed(options.max_redirects);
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
    if (!request.body) {
        if (method == "GET")
            return manager.get(network_request);
        if (method == "HEAD")
            return manager.head(network_request);
        return manager.sendCustomRequest(network_request, method);
    }
    return manager.sendCustomRequest(network_request, method, QByteArray::fromStdString(*request.body));
}

}  // namespace

HttpTransfer::HttpTransfer(QNetworkAccessManager& manager, const HttpRequest& request,
                           std::function<void(HttpAnswer)> done)
    : m_options(request.options),
      m_connect_timer(std::make_unique<QTimer>()),
      m_total_timer(std::make_unique<QTimer>()),
      m_done(std::move(done)) {
    const QNetworkRequest network_request = make_request(request);
    m_host = network_request.url().host().toStdString();
    m_is_https = network_request.url().scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;

    m_connect_timer->setSingleShot(true);
    m_total_timer->setSingleShot(true);
    QObject::connect(m_connect_timer.get(), &QTimer::timeout, m_connect_timer.get(), [this] {
        fail(HttpErrorKind::TimedOut, "connect time-out: no connection to " + m_host + " within " +
                                          std::to_string(m_options.connect_timeout_ms) + " ms");
    });
    QObject::connect(m_total_timer.get(), &QTimer::timeout, m_total_timer.get(), [this] {
        fail(HttpErrorKind::TimedOut, "time-out: no complete answer from " + m_host + " within " +
                                          std::to_string(m_options.total_timeout_ms) + " ms");
    });

    m_reply = start(manager, network_request, request);
    auto stop_connect_timer = [this] { m_connect_timer->stop(); };
    QObject::connect(m_reply, &QNetworkReply::requestSent, m_reply, stop_connect_timer);
    QObject::connect(m_reply, &QNetworkReply::encrypted, m_reply, stop_connect_timer);
    QObject::connect(m_reply, &QNetworkReply::redirected, m_reply,
                     [this](const QUrl& target) { on_redirected(target); });
    QObject::connect(m_reply, &QNetworkReply::metaDataChanged, m_reply, [this] { on_metadata(); });
    QObject::connect(m_reply, &QNetworkReply::readyRead, m_reply, [this] { on_ready_read(); });
    QObject::connect(m_reply, &QNetworkReply::finished, m_reply, [this] { on_finished(); });
    m_connect_timer->start(m_options.connect_timeout_ms);
    m_total_timer->start(m_options.total_timeout_ms);
}

HttpTransfer::~HttpTransfer() {
    abandon();
}

void HttpTransfer::abandon() {
    m_done = nullptr;
    m_connect_timer->stop();
    m_total_timer->stop();
    if (m_reply) {
        QNetworkReply* reply = m_reply;
        m_reply = nullptr;
        reply->disconnect();
        reply->abort();
        reply->deleteLater();
    }
}

void HttpTransfer::fail(HttpErrorKind kind, std::string message) {
    if (!m_failure)
        m_failure = HttpError{kind, std::move(message)};
    if (m_reply)
        m_reply->abort();  // finishes the reply, which answers with the failure
}

void HttpTransfer::on_redirected(const QUrl& target) {
    if (!m_reply)
        return;
    const QString scheme = target.scheme().toLower();
    const bool is_web =
        (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) && !target.host().isEmpty();
    if (!is_web) {
        fail(HttpErrorKind::Refused, "redirect refused: only http and https addresses are followed");
        return;
    }
    if (m_is_https && scheme == QStringLiteral("http")) {
        fail(HttpErrorKind::Refused, "redirect refused: from https down to http");
        return;
    }
    m_is_https = scheme == QStringLiteral("https");
    m_host = target.host().toStdString();
    emit m_reply->redirectAllowed();
}

void HttpTransfer::on_metadata() {
    if (!m_reply)
        return;
    m_connect_timer->stop();
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toULongLong() > m_options.max_response_bytes)
        fail(HttpErrorKind::TooLarge,
             "response too large: more than " + std::to_string(m_options.max_response_bytes) + " bytes");
}

void HttpTransfer::on_ready_read() {
    if (!m_reply)
        return;
    m_connect_timer->stop();
    const QByteArray chunk = m_reply->readAll();
    if (m_body.size() + static_cast<std::size_t>(chunk.size()) > m_options.max_response_bytes) {
        fail(HttpErrorKind::TooLarge,
             "response too large: more than " + std::to_string(m_options.max_response_bytes) + " bytes");
        return;
    }
    m_body.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
}

void HttpTransfer::on_finished() {
    m_connect_timer->stop();
    m_total_timer->stop();
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    m_reply = nullptr;
    // Qt may still report late metadata of a finished reply (after too many redirects); nobody listens.
    reply->disconnect();
    reply->deleteLater();
    if (!m_done)
        return;
    auto done = std::move(m_done);
    m_done = nullptr;
    if (!m_failure) {
        const QByteArray rest = reply->readAll();
        if (m_body.size() + static_cast<std::size_t>(rest.size()) > m_options.max_response_bytes)
            m_failure = HttpError{HttpErrorKind::TooLarge, "response too large: more than " +
                                                               std::to_string(m_options.max_response_bytes) + " bytes"};
        else
            m_body.append(rest.constData(), static_cast<std::size_t>(rest.size()));
    }
    if (m_failure) {
        done(std::unexpected(*m_failure));
        return;
    }
    if (reply->error() == QNetworkReply::TooManyRedirectsError) {
        done(std::unexpected(HttpError{HttpErrorKind::Transport, "too many redirects (more than " +
                                                                     std::to_string(m_options.max_redirects) + ")"}));
        return;
    }
    // Qt turns down a redirect to a scheme it cannot fetch before our check sees it; it is still a refusal.
    if (m_options.follow_redirects && (reply->error() == QNetworkReply::ProtocolUnknownError ||
                                       reply->error() == QNetworkReply::InsecureRedirectError)) {
        done(std::unexpected(
            HttpError{HttpErrorKind::Refused, "redirect refused: only http and https addresses are followed"}));
        return;
    }
    // Any status the server sent is an answer, 404 and 500 included; only no status is an error.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() <= 0 || status.toInt() > 999) {
        done(std::unexpected(HttpError{HttpErrorKind::Transport, reply->errorString().toStdString()}));
        return;
    }
    HttpResponse response;
    response.status = static_cast<std::uint16_t>(status.toInt());
    for (const auto& [name, value] : reply->rawHeaderPairs())
        response.headers.push_back(HttpHeader{name.toStdString(), value.toStdString()});
    response.body = std::move(m_body);
    done(std::move(response));
}

}  // namespace framework::net
