#pragma once
// A tiny HTTP/1.0 server on 127.0.0.1 for web-view tests: fixed bodies by path (at once or after a
// delay), one request per connection, and a count of the requests each path received (to prove a
// blocked request never left).
// Test thread (the Qt main thread) only.

#include <QTcpServer>

#include <chrono>
#include <map>
#include <string>
#include <string_view>

namespace tolvex::testing {

class TestHttpServer {
public:
    TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>", the origin of every page this server gives.
    std::string origin() const;
    // An address on this server under another host name (mapped to 127.0.0.1 by the resolver rules).
    std::string address(std::string_view host, std::string_view path) const;

    void serve(const std::string& path, std::string body, std::string content_type = "text/html; charset=utf-8");
    // The same, answered only `delay` after the request came.
    void serve_late(const std::string& path, std::string body, std::chrono::milliseconds delay);
    int requests(const std::string& path) const;

private:
    struct Page {
        std::string body;
        std::string content_type;
        std::chrono::milliseconds delay{0};
    };

    void answer(class QTcpSocket* socket);

    QTcpServer m_server;
    std::map<std::string, Page> m_pages;
    std::map<std::string, int> m_requests;
};

}  // namespace tolvex::testing
