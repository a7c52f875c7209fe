/*
 * Answers HTTP requests on a loopback port from scripted routes, driven by Qt signals on one event
 * loop. A new socket goes to accept, which gathers bytes until the blank line that ends the
 * headers, then hands the head to answer. That records the request, picks the route and either
 * writes one reply and closes, leaves the client waiting, or starts a timer that keeps feeding a
 * looping live body. Per-client state is shared between m_live and the socket's readyRead handler,
 * so it lasts until both let go.
 */
#include "stream_server.h"

#include <QHostAddress>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cctype>

namespace tolvex::testing {

namespace {

constexpr int PACE_TICK_MS = 50;
// A live stream starts with a burst, as Icecast sends, so that playback can begin at once.
constexpr double BURST_SECONDS = 1.0;
// What may wait in the socket's buffer before the pace holds back (a paused client reads nothing).
constexpr qint64 MAX_QUEUED_BYTES = 256 * 1024;

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which a plain char can hold.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Finds a header by name in any letter case and returns its value without leading spaces, or an
// empty string when absent. The search includes the line break before the name, so the request
// line can't match. The value is cut from the original head, keeping its case.
std::string header_value(const std::string& head, const std::string& name) {
    const std::string lower_head = lower(head);
    const std::string lower_name = lower(name);
    const auto at = lower_head.find("\r\n" + lower_name + ":");
    if (at == std::string::npos)
        return {};
    // The 3 covers the two line-break characters before the name and the colon after it.
    const auto start = at + 3 + lower_name.size();
    const auto end = head.find("\r\n", start);
    std::string value = head.substr(start, end - start);
    while (!value.empty() && value.front() == ' ')
        value.erase(0, 1);
    return value;
}

// Builds a metadata block: a length byte counting units of 16, then the text padded with zeros.
// For the title "Song" the text is 19 bytes, so units is (19 + 15) / 16 = 2 and the block is 33
// bytes.
std::string icy_block(const std::string& title) {
    const std::string text = "StreamTitle='" + title + "';";
    const std::size_t units = (text.size() + 15) / 16;
    std::string block(1, static_cast<char>(units));
    block += text;
    block.resize(1 + units * 16, '\0');
    return block;
}

}  // namespace

struct StreamServer::Connection {
    QTcpSocket* socket = nullptr;
    std::string request;
    StreamRoute route;
    bool wants_icy = false;
    std::size_t body_at = 0;      // next byte of the body (looping)
    std::size_t sent_audio = 0;   // audio bytes sent so far
    std::size_t since_block = 0;  // audio bytes since the last metadata block
    std::size_t next_title = 0;
    bool answered = false;
    std::unique_ptr<QTimer> pace;
};

StreamServer::StreamServer() : m_server(std::make_unique<QTcpServer>()) {
    // Port 0 lets the system choose a free port, which address() reads back.
    m_server->listen(QHostAddress::LocalHost, 0);
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

StreamServer::StreamServer(const ServerCertificate& certificate) : m_is_https(true) {
    auto server = std::make_unique<QSslServer>();
    server->setSslConfiguration(server_tls_configuration(certificate));
    m_server = std::move(server);
    m_server->listen(QHostAddress::LocalHost, 0);
    // Handshakes that fail (a client that refuses the certificate) never become connections.
    QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection())
            accept(socket);
    });
}

StreamServer::~StreamServer() {
    // The sockets go first, with none of our handlers attached, while the connections still exist. Direct
    // children only: an https socket owns a plain socket of its own, which goes with it.
    for (QTcpSocket* socket : m_server->findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly)) {
        // Deleting an open socket can emit disconnected, whose handler would edit m_live and call
        // deleteLater on a socket already being destroyed.
        socket->disconnect();
        delete socket;
    }
    m_live.clear();
}

std::string StreamServer::address(const std::string& path) const {
    return std::string(m_is_https ? "https" : "http") + "://127.0.0.1:" + std::to_string(m_server->serverPort()) + path;
}

void StreamServer::accept(QTcpSocket* socket) {
    ++m_connections;
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    m_live.push_back(connection);
    // Erasing drops only m_live's share. The readyRead handler holds another until the socket is
    // deleted, and deleteLater puts that off until control is back in the event loop, so code that
    // closes a socket can still use its connection afterwards.
    QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
        std::erase_if(m_live, [socket](const auto& live) { return live->socket == socket; });
        socket->deleteLater();
    });
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, connection] {
        const QByteArray chunk = connection->socket->readAll();
        if (connection->answered)
            return;  // a client sends nothing more after its request
        // A request may arrive in several pieces, so they are joined before looking for its end.
        connection->request.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
        const auto head_end = connection->request.find("\r\n\r\n");
        if (head_end != std::string::npos) {
            connection->answered = true;
            // The extra 2 keeps the last header's line break, which header_value needs to find
            // where the value ends.
            answer(*connection, connection->request.substr(0, head_end + 2));
        }
    });
}

void StreamServer::answer(Connection& connection, const std::string& head) {
    const auto first_space = head.find(' ');
    const auto second_space = head.find(' ', first_space + 1);
    const std::string path = head.substr(first_space + 1, second_space - first_space - 1);
    const std::string icy = header_value(head, "Icy-MetaData");
    m_requests.push_back("GET " + path + (icy.empty() ? "" : " icy=" + icy));
    const auto found = m_routes.find(path);
    // An unknown path gets the default status, 404. The route is a copy, so changing its kind
    // below leaves the script intact; only the failure count is lowered in the map. With failures
    // at 2, the third request gets the scripted kind.
    StreamRoute route = found == m_routes.end() ? StreamRoute{StreamRoute::Kind::Status} : found->second;
    if (found != m_routes.end() && found->second.failures > 0) {
        --found->second.failures;
        route.kind = StreamRoute::Kind::Status;
    }
    QTcpSocket* socket = connection.socket;
    std::string response;
    switch (route.kind) {
        case StreamRoute::Kind::Silent:
            connection.route = route;
            return;
        case StreamRoute::Kind::Raw:
            response = route.body;
            break;
        case StreamRoute::Kind::Status:
            response = "HTTP/1.1 " + std::to_string(route.status) +
                       " Status\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            break;
        case StreamRoute::Kind::Redirect:
            response = "HTTP/1.1 302 Found\r\nLocation: " + route.location +
                       "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            break;
        case StreamRoute::Kind::File: {
            std::size_t from = 0;
            const std::string range = header_value(head, "Range");
            if (range.starts_with("bytes="))
                from = std::min<std::size_t>(std::stoull(range.substr(6)), route.body.size());
            const std::string part = route.body.substr(from);
            const bool partial = !range.empty();
            response = std::string(partial ? "HTTP/1.1 206 Partial Content\r\n" : "HTTP/1.1 200 OK\r\n") +
                       "Content-Type: " + route.content_type +
                       "\r\nAccept-Ranges: bytes\r\nContent-Length: " + std::to_string(part.size()) + "\r\n";
            if (partial)
                response += "Content-Range: bytes " + std::to_string(from) + "-" +
                            std::to_string(route.body.size() - 1) + "/" + std::to_string(route.body.size()) + "\r\n";
            response += "Connection: close\r\n\r\n" + part;
            break;
        }
        case StreamRoute::Kind::Live: {
            // The timer goes on reading the route after this call returns, so the connection keeps
            // its own copy.
            connection.route = route;
            connection.wants_icy = icy == "1" && route.icy_metaint > 0;
            response = "HTTP/1.0 200 OK\r\nContent-Type: " + route.content_type + "\r\nicy-name: Loopback Radio\r\n";
            if (connection.wants_icy)
                response += "icy-metaint: " + std::to_string(route.icy_metaint) + "\r\n";
            response += "Connection: close\r\n\r\n";
            socket->write(response.data(), static_cast<qint64>(response.size()));
            // Made before the burst, since send reaches for it through the connection.
            connection.pace = std::make_unique<QTimer>();
            // A 32000-byte body lasting 2 seconds at pace 2 gives 32000 bytes a second: 1601 per
            // tick, and a burst of 16000, one second of playing time. The body must not be empty,
            // as its size is a divisor in send.
            const double bytes_per_second = static_cast<double>(route.body.size()) / route.body_seconds * route.pace;
            const auto per_tick = static_cast<std::size_t>(bytes_per_second * PACE_TICK_MS / 1000.0) + 1;
            const auto burst = static_cast<std::size_t>(bytes_per_second / route.pace * BURST_SECONDS);
            // A shared pointer held by the timer's handler would keep alive the very connection
            // that owns the timer.
            Connection* raw = &connection;
            auto send = [this, raw](std::size_t budget) {
                Connection& c = *raw;
                std::string out;
                while (budget > 0) {
                    if (c.route.drop_after_bytes > 0 && c.sent_audio >= c.route.drop_after_bytes)
                        break;
                    // Each piece ends at the nearest of the budget, the body's end and the next
                    // metadata block. With an interval of 1000, 900 bytes since the last block and
                    // a budget of 300, it sends 100, a block, then 200. Blocks don't count against
                    // the budget.
                    std::size_t take = std::min(budget, c.route.body.size() - c.body_at);
                    if (c.wants_icy)
                        take = std::min(take, c.route.icy_metaint - c.since_block);
                    out.append(c.route.body, c.body_at, take);
                    budget -= take;
                    c.sent_audio += take;
                    c.body_at = (c.body_at + take) % c.route.body.size();
                    c.since_block += take;
                    if (c.wants_icy && c.since_block == c.route.icy_metaint) {
                        const std::string title = c.route.titles.empty()
                                                      ? std::string()
                                                      : c.route.titles[c.next_title++ % c.route.titles.size()];
                        // A client that asked for metadata expects a length byte at every
                        // interval, so an empty title still sends a single zero.
                        out += title.empty() ? std::string(1, '\0') : icy_block(title);
                        c.since_block = 0;
                    }
                }
                c.socket->write(out.data(), static_cast<qint64>(out.size()));
                if (c.route.drop_after_bytes > 0 && c.sent_audio >= c.route.drop_after_bytes) {
                    c.pace->stop();
                    // Listening stops before the client is cut off, so its reconnect finds no
                    // server.
                    if (c.route.is_gone_after_drop)
                        m_server->close();
                    c.socket->disconnectFromHost();
                }
            };
            send(burst);
            QObject::connect(connection.pace.get(), &QTimer::timeout, socket, [raw, send, per_tick] {
                // A tick skipped here is not made up later.
                if (raw->socket->bytesToWrite() < MAX_QUEUED_BYTES)
                    send(per_tick);
            });
            connection.pace->start(PACE_TICK_MS);
            return;
        }
    }
    // Status, redirect, file and raw replies end here; disconnectFromHost lets the buffered bytes
    // go out before closing.
    socket->write(response.data(), static_cast<qint64>(response.size()));
    socket->disconnectFromHost();
}

}  // namespace tolvex::testing
