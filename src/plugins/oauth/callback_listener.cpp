/*
 * Waits on a loopback port for the HTTP request that ends a browser sign-in and hands its code or
 * error to one callback. open() binds the port; accept_pending() then records each new socket in
 * m_connections with a deadline task, and read() gathers bytes until the head is complete and
 * read_callback_request() can parse it. A request passes on to m_done only if its state matches;
 * otherwise answer() sends an error page and the wait goes on. forget() is the shared step that
 * takes a socket out of the map, so it runs before a socket is answered or aborted. m_finished
 * marks that the result is settled.
 */
#include "plugins/oauth/callback_listener.h"

#include "framework/log/log.h"
#include "framework/reactive/owner.h"
#include "framework/tasks/sleep.h"
#include "plugins/oauth/oauth_callback.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace tolvex::plugins::oauth {

namespace {

const char* reason_phrase(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 404:
            return "Not Found";
        default:
            // The remaining status used here is 431, for a head over the size limit.
            return "Request Header Fields Too Large";
    }
}

}  // namespace

// Creates the server without listening; open() does that, so a port that cannot be taken comes
// back as an error value.
CallbackListener::CallbackListener(std::string state, Done done)
    : m_server(std::make_unique<QTcpServer>()), m_state(std::move(state)), m_done(std::move(done)) {}

std::expected<std::unique_ptr<CallbackListener>, SourceError> CallbackListener::open(std::uint16_t port,
                                                                                     std::string state, Done done) {
    std::unique_ptr<CallbackListener> listener(new CallbackListener(std::move(state), std::move(done)));
    // Bounds the connections Qt queues before accept_pending() takes them; those already taken are
    // bounded separately there.
    listener->m_server->setMaxPendingConnections(static_cast<int>(MAX_CALLBACK_CONNECTIONS));
    if (!listener->m_server->listen(QHostAddress(QHostAddress::LocalHost), port)) {
        if (listener->m_server->serverError() == QAbstractSocket::AddressInUseError)
            return std::unexpected(SourceError{SourceErrorKind::Local,
                                               "port " + std::to_string(port) +
                                                   " of 127.0.0.1, where the sign-in's answer comes back, is taken by "
                                                   "another program: close that program and try again"});
        return std::unexpected(
            SourceError{SourceErrorKind::Local, "port " + std::to_string(port) + " of 127.0.0.1 cannot be used (" +
                                                    listener->m_server->errorString().toStdString() + ")"});
    }
    // The raw pointer stays valid when the unique_ptr is moved to the caller, because the object
    // itself does not move. The server is the context of the connection, so the handler goes when
    // the destructor deletes the server.
    CallbackListener* self = listener.get();
    QObject::connect(listener->m_server.get(), &QTcpServer::newConnection, listener->m_server.get(),
                     [self] { self->accept_pending(); });
    return listener;
}

CallbackListener::~CallbackListener() {
    // The sockets still being read go with the server; their handlers must not reach this object then.
    for (auto& [socket, connection] : m_connections) {
        // Deleting a connected socket can emit disconnected, whose handler would call forget() and
        // change the map during this loop.
        QObject::disconnect(socket, nullptr, nullptr, nullptr);
        // The deadline tasks run under the root owner and hold this object's pointer, so they have
        // to be cancelled here.
        connection.deadline.cancel();
    }
    m_connections.clear();
    m_server->close();
    m_server.reset();
}

bool CallbackListener::is_listening() const {
    return m_server->isListening();
}

std::uint16_t CallbackListener::port() const {
    // Qt reports 0 once the server no longer listens, so the port has to be read before the
    // sign-in is answered.
    return m_server->serverPort();
}

void CallbackListener::accept_pending() {
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        if (m_finished) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Room is made before the insertion, so the map never holds more than eight. With orders 1
        // to 8 present, the next connection drops order 1 and gets order 9.
        if (m_connections.size() >= MAX_CALLBACK_CONNECTIONS) {
            // The oldest connection has had the longest to send its request: it makes way.
            const auto oldest =
                std::ranges::min_element(m_connections, {}, [](const auto& entry) { return entry.second.order; });
            drop(oldest->first);
        }
        Connection& connection = m_connections[socket];
        connection.order = ++m_accepted;
        // The time runs from acceptance and is not extended by arriving bytes, so a client that
        // sends its head slowly is cut off too.
        connection.deadline = framework::tasks::spawn_local(
            [this, socket]() -> framework::tasks::Task<> {
                co_await framework::tasks::sleep(CALLBACK_HEAD_DEADLINE);
                drop(socket);
            },
            framework::reactive::root_owner());
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        // The peer closed first: the record and its deadline go before the socket is deleted, so
        // the deadline cannot act on a dead pointer.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            forget(socket);
            socket->deleteLater();
        });
    }
}

void CallbackListener::forget(QTcpSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    // The handle is copied out because erase destroys the Connection that holds it. An unknown
    // socket returns earlier, which makes a second call harmless.
    const framework::tasks::TaskHandle deadline = found->second.deadline;
    m_connections.erase(found);
    deadline.cancel();
}

// Closes a connection without an answer. The handlers are disconnected before abort(), which would
// otherwise emit disconnected and run the cleanup a second time.
void CallbackListener::drop(QTcpSocket* socket) {
    forget(socket);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
}

void CallbackListener::read(QTcpSocket* socket) {
    const auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    std::string& received = found->second.received;
    // Reads at most one byte past the limit: with 8000 bytes held, up to 193 more. That extra byte
    // tells a head of exactly 8192 bytes from one that is too long, and the subtraction cannot
    // wrap because an oversized connection is forgotten at once.
    const QByteArray bytes = socket->read(static_cast<qint64>(MAX_CALLBACK_HEAD_BYTES + 1 - received.size()));
    received.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    if (received.size() > MAX_CALLBACK_HEAD_BYTES) {
        // answer() erases the map entry that `received` refers to, so nothing may use it
        // afterwards.
        answer(socket, 431, "The request is too large.");
        return;
    }
    // The rest arrives with a later readyRead; the bytes so far stay in the connection's record.
    if (!is_callback_head_complete(received))
        return;
    const auto query = read_callback_request(received);
    if (!query) {
        framework::log::warn(OAUTH_LOG_TARGET, "oauth callback: a request is refused: " + query.error());
        answer(socket, query.error().kind == CallbackErrorKind::WrongPath ? 404 : 400,
               "This address only takes a sign-in's answer.");
        return;
    }
    // The expected state is wrapped in an optional so that a request without a state compares
    // unequal and is refused as well.
    if (m_finished || query->state != std::optional<std::string>(m_state)) {
        framework::log::warn(OAUTH_LOG_TARGET, "oauth callback: a request without this sign-in's state is refused");
        answer(socket, 400, "This answer does not belong to the sign-in that is waiting.");
        return;
    }
    if (!query->code && !query->error) {
        answer(socket, 400, "The answer holds neither a code nor an error.");
        return;
    }
    m_finished = true;
    // The answered socket leaves m_connections here, so the loop below aborts the other
    // connections but not this one.
    answer(socket, 200,
           query->code ? "Signed in. You can close this window and return to Tolvex."
                       : "The sign-in did not finish. You can close this window.");
    m_server->close();
    // drop() erases the entry, so the loop starts from begin() each time instead of keeping an
    // iterator.
    while (!m_connections.empty())
        drop(m_connections.begin()->first);
    // Called last, once the port is closed and the map is empty, because the owner may end the
    // listener as soon as it has the outcome.
    m_done(CallbackOutcome{query->code, query->error});
}

// Sends a page and lets the socket finish on its own. Forgetting it cancels the deadline, which
// could otherwise cut the page off, and disconnecting removes the handlers that point to this
// listener.
void CallbackListener::answer(QTcpSocket* socket, int status, const char* text) {
    forget(socket);
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    const std::string body =
        std::string("<!doctype html><meta charset=\"utf-8\"><title>Tolvex</title><p>") + text + "</p>\n";
    const std::string head =
        "HTTP/1.1 " + std::to_string(status) + " " + reason_phrase(status) +
        "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n";
    // The answer outlives the listener: the page reaches the browser even when the sign-in ends at once.
    socket->setParent(nullptr);
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->write((head + body).c_str(), static_cast<qint64>(head.size() + body.size()));
    // Qt closes the connection only after the buffered bytes are written.
    socket->disconnectFromHost();
    // If the peer is already gone, no later disconnected signal will delete the socket; a second
    // deleteLater() does no harm.
    if (socket->state() == QAbstractSocket::UnconnectedState)
        socket->deleteLater();
}

}  // namespace tolvex::plugins::oauth
