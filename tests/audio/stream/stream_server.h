#pragma once
// A small Icecast-like HTTP server on 127.0.0.1 for the stream player's tests, living in the test's
// own thread and event loop (the player's network side runs on its own thread, so the test only has
// to keep the loop turning). Each path has a scripted route: a live stream (no length, the body sent
// in a loop at a steady pace, ICY metadata blocks every icy-metaint bytes to clients that ask for
// them, optionally dropped after some bytes), a finite file (with its length and byte ranges), an
// error status, a redirect, a raw answer, or a connection that is accepted and never answered; any of
// them may answer its first requests with an error status instead. It
// speaks https instead when given a certificate and its key.
// Test thread only.

#include "support/test_authority.h"

#include <QTcpServer>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;

namespace tolvex::testing {

struct StreamRoute {
    enum class Kind { Live, File, Status, Redirect, Raw, Silent };
    Kind kind = Kind::Live;
    std::string body;  // the audio bytes (live, file) or the whole answer (raw)
    std::string content_type = "audio/mpeg";
    double body_seconds = 1.0;         // live: how long the body plays, for the pace
    double pace = 2.0;                 // live: sent this many times faster than it plays
    std::size_t icy_metaint = 0;       // live: > 0 interleaves metadata blocks
    std::vector<std::string> titles;   // live: one per block, in turn
    std::size_t drop_after_bytes = 0;  // live: > 0 closes the connection after this much audio ...
    bool is_gone_after_drop = true;    // ... and the server stops listening, so a reconnect fails
    int status = 404;                  // status, and the answer to the first `failures` requests of any kind
    std::size_t failures = 0;
    std::string location;  // redirect
};

class StreamServer {
public:
    StreamServer();
    explicit StreamServer(const ServerCertificate& certificate);
    ~StreamServer();

    // "http://127.0.0.1:<port>" (https with a certificate) followed by `path`.
    std::string address(const std::string& path) const;
    void route(const std::string& path, StreamRoute route) { m_routes[path] = std::move(route); }

    // Requests seen so far: "GET /path" with the Icy-MetaData header's value appended when sent.
    const std::vector<std::string>& requests() const { return m_requests; }
    int connections() const { return m_connections; }
    // Stops accepting connections (those open stay open).
    void stop_listening() { m_server->close(); }

    struct Connection;

private:
    void accept(QTcpSocket* socket);
    void answer(Connection& connection, const std::string& head);
    void send_live(Connection& connection);

    std::unique_ptr<QTcpServer> m_server;
    bool m_is_https = false;
    std::map<std::string, StreamRoute> m_routes;
    std::vector<std::string> m_requests;
    std::vector<std::shared_ptr<Connection>> m_live;
    int m_connections = 0;
};

}  // namespace tolvex::testing
