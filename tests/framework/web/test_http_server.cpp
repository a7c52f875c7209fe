/*
 * Answers the web-view tests' requests on 127.0.0.1. Pages lie in a map by path, and data arriving
 * on a connection leads to answer, which gathers the request head, counts the path and sends the
 * stored body or a 404. The Host header is not looked at, so a path gives the same page under
 * every host name. All of it is driven by Qt signals, so replies go out only while the event loop
 * runs.
 */
#include "framework/web/test_http_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <stdexcept>

namespace tolvex::testing {

namespace {

// A request head larger than this is answered with 400: the tests send small requests.
constexpr qsizetype REQUEST_HEAD_CAP = 64 * 1024;

}  // namespace

TestHttpServer::TestHttpServer() {
    // Port 0 lets the system pick a free port, so test processes can run side by side; port()
    // tells which one it was.
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("test http server: cannot listen on 127.0.0.1");
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        // One signal may stand for several waiting connections, so all of them are taken here.
        while (QTcpSocket* socket = m_server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

std::string TestHttpServer::origin() const {
    return "http://127.0.0.1:" + std::to_string(port());
}

std::string TestHttpServer::address(std::string_view host, std::string_view path) const {
    return "http://" + std::string(host) + ":" + std::to_string(port()) + std::string(path);
}

void TestHttpServer::serve(const std::string& path, std::string body, std::string content_type) {
    m_pages[path] = Page{std::move(body), std::move(content_type)};
}

void TestHttpServer::serve_late(const std::string& path, std::string body, std::chrono::milliseconds delay) {
    m_pages[path] = Page{std::move(body), "text/html; charset=utf-8", delay};
}

int TestHttpServer::requests(const std::string& path) const {
    auto found = m_requests.find(path);
    return found == m_requests.end() ? 0 : found->second;
}

void TestHttpServer::answer(QTcpSocket* socket) {
    // More data may arrive after the reply was chosen; without this mark the request would be
    // counted and answered twice.
    if (socket->property("answered").toBool())
        return;
    // A head can arrive in pieces, so what came so far is kept on the socket until the blank line
    // is seen.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    if (!head.contains("\r\n\r\n") && head.size() < REQUEST_HEAD_CAP) {
        socket->setProperty("head", head);
        return;
    }
    socket->setProperty("answered", true);

    const QList<QByteArray> request_line = head.left(head.indexOf("\r\n")).split(' ');
    std::string path = request_line.size() >= 2 ? request_line[1].toStdString() : std::string();
    // "/a?b=1" is looked up and counted as "/a".
    if (const auto query = path.find('?'); query != std::string::npos)
        path.resize(query);
    // Counted before the lookup, so requests that end in a 404 show up in requests() too.
    ++m_requests[path];

    QByteArray reply;
    auto page = m_pages.find(path);
    if (page == m_pages.end()) {
        reply = "HTTP/1.0 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    } else {
        reply = "HTTP/1.0 200 OK\r\nContent-Type: " + QByteArray::fromStdString(page->second.content_type) +
                "\r\nContent-Length: " + QByteArray::number(static_cast<qsizetype>(page->second.body.size())) +
                "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" +
                QByteArray::fromStdString(page->second.body);
    }
    // The reply is captured by value because a delayed send runs after this method has returned.
    const auto send = [socket, reply] {
        socket->write(reply);
        socket->disconnectFromHost();
    };
    // The socket is the timer's context: if it is deleted during the delay, send is not called.
    if (page != m_pages.end() && page->second.delay.count() > 0)
        QTimer::singleShot(page->second.delay, socket, send);
    else
        send();
}

}  // namespace tolvex::testing
