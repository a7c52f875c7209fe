/*
 * Answers HTTP requests on a loopback port from a table of scripted answers, driven by Qt signals,
 * so connections are served only while the caller's event loop runs. Each connection gets its own
 * buffer, where bytes gather until they form a whole request; that request is recorded and then
 * matched by its path. The answer goes out at once or piece by piece on a timer, and the
 * connection is closed afterwards unless the script leaves it open.
 */
#include "support/loopback_server.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace tolvex::testing {

namespace {

// Parses a whole request once its head and declared body are in; false while more is needed.
bool parse_request(const std::string& bytes, ReceivedRequest& request) {
    // The blank line ends the head; until it arrives the request is left untouched, and the caller
    // tries again with a longer buffer.
    const auto head_end = bytes.find("\r\n\r\n");
    if (head_end == std::string::npos)
        return false;
    const std::string head = bytes.substr(0, head_end);
    std::size_t line_end = head.find("\r\n");
    const std::string request_line = head.substr(0, line_end);
    const auto first_space = request_line.find(' ');
    const auto second_space = request_line.find(' ', first_space + 1);
    request.method = request_line.substr(0, first_space);
    request.path = request_line.substr(first_space + 1, second_space - first_space - 1);
    request.headers.clear();
    std::size_t content_length = 0;
    // line_end stands on the CRLF before the next header, so that header starts two bytes further
    // on. A request without headers has npos here and skips the loop.
    while (line_end != std::string::npos && line_end < head.size()) {
        const std::size_t next = head.find("\r\n", line_end + 2);
        const std::string line =
            head.substr(line_end + 2, next == std::string::npos ? std::string::npos : next - line_end - 2);
        const auto colon = line.find(':');
        if (colon != std::string::npos) {
            std::string name = line.substr(0, colon);
            std::string value = line.substr(colon + 1);
            while (!value.empty() && value.front() == ' ')
                value.erase(0, 1);
            // The name is compared without regard to case but recorded as the client spelled it.
            if (QByteArray::fromStdString(name).toLower() == "content-length")
                content_length = std::stoul(value);
            request.headers.emplace_back(std::move(name), std::move(value));
        }
        line_end = next;
    }
    // With the blank line found at byte 40 and a declared length of 5, 49 bytes must be in.
    // Without a Content-Length the body counts as empty.
    if (bytes.size() < head_end + 4 + content_length)
        return false;
    request.body = bytes.substr(head_end + 4, content_length);
    return true;
}

std::string reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 302:
            return "Found";
        case 404:
            return "Not Found";
        default:
            return "Status";
    }
}

}  // namespace

LoopbackServer::LoopbackServer() : m_server(std::make_unique<QTcpServer>()) {
    listen();
}

LoopbackServer::LoopbackServer(const ServerCertificate& certificate) : m_is_https(true) {
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(server_tls_configuration(certificate));
    m_server = std::move(server);
    listen();
}

LoopbackServer::~LoopbackServer() {
    // Direct children only: an https socket owns a plain socket of its own, which goes with it.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        // Deleting a connected socket emits disconnected, so its handlers are cut off first. Left
        // to m_server, the sockets would go only after the scripts and records that their handlers
        // use.
        socket->disconnect();
        delete socket;
    }
}

void LoopbackServer::listen() {
    // Port 0 lets the system pick a free port, which address() reads back from the server.
    m_server->listen(QHostAddress::LocalHost, 0);
    const auto take = [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            serve(socket);
    };
    // An https connection becomes pending once its handshake is through.
    if (m_is_https)
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), take);
    else
        QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), take);
}

std::string LoopbackServer::address(const std::string& path) const {
    return std::string(m_is_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_server->serverPort()) + path;
}

void LoopbackServer::serve(QTcpSocket* socket) {
    // Shared with the readyRead handler, so a request split over several reads survives between
    // calls and the buffer goes away with the connection.
    auto buffer = std::make_shared<std::string>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        const QByteArray chunk = socket->readAll();
        buffer->append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        ReceivedRequest request;
        if (!parse_request(*buffer, request))
            return;
        buffer->clear();
        // Recorded before the script is looked up, so requests that get a 404 or no answer are in
        // received() too.
        m_received.push_back(request);
        const auto found = m_scripts.find(request.path);
        const ScriptedAnswer answer =
            found == m_scripts.end() ? ScriptedAnswer{404, {}, "no script", false, false} : found->second;
        if (answer.never_answers)
            return;
        std::string response = "HTTP/1.1 " + std::to_string(answer.status) + " " + reason(answer.status) + "\r\n";
        for (const auto& [name, value] : answer.headers)
            response += name + ": " + value + "\r\n";
        response += "Connection: close\r\n";
        // This branch sends the whole body at once; the declared length, pacing and stall settings
        // apply only to answers with a length. A body of 5000 bytes becomes chunks sized 1000 and
        // 388 in hex (4096 and 904), then the closing 0.
        if (answer.is_chunked) {
            response += "Transfer-Encoding: chunked\r\n\r\n";
            constexpr std::size_t CHUNK = 4096;
            for (std::size_t at = 0; at < answer.body.size(); at += CHUNK) {
                const std::string piece = answer.body.substr(at, CHUNK);
                response += QByteArray::number(static_cast<qulonglong>(piece.size()), 16).toStdString() + "\r\n" +
                            piece + "\r\n";
            }
            response += "0\r\n\r\n";
            socket->write(response.data(), static_cast<qint64>(response.size()));
            socket->disconnectFromHost();
            return;
        }
        response +=
            "Content-Length: " + std::to_string(answer.declared_length.value_or(answer.body.size())) + "\r\n\r\n";
        socket->write(response.data(), static_cast<qint64>(response.size()));
        // A stall cuts only what is sent: the head above still declares the full length, so the
        // client goes on waiting for the rest.
        send_body(socket, answer, answer.body.substr(0, answer.stall_after.value_or(answer.body.size())));
    });
}

void LoopbackServer::send_body(QTcpSocket* socket, const ScriptedAnswer& answer, const std::string& body) {
    const bool stalls = answer.stall_after.has_value();
    if (answer.piece_bytes == 0) {
        socket->write(body.data(), static_cast<qint64>(body.size()));
        if (!stalls)
            socket->disconnectFromHost();
        return;
    }
    // The socket owns the timer, so a client that hangs up midway ends the pacing as well.
    auto* pacer = new QTimer(socket);
    auto sent = std::make_shared<std::size_t>(0);
    // The body and piece size are captured by value because the answer is gone once the readyRead
    // handler returns, long before the last tick.
    QObject::connect(pacer, &QTimer::timeout, socket, [socket, pacer, sent, body, stalls, piece = answer.piece_bytes] {
        // A body of 10 bytes in pieces of 4 goes out as 4, 4 and 2, and the third tick stops the
        // timer. The first piece waits one interval too.
        const std::string next = body.substr(*sent, piece);
        *sent += next.size();
        socket->write(next.data(), static_cast<qint64>(next.size()));
        if (*sent < body.size())
            return;
        pacer->stop();
        if (!stalls)
            socket->disconnectFromHost();
    });
    pacer->start(answer.piece_interval_ms);
}

}  // namespace tolvex::testing
