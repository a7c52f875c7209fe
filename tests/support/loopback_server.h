#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the client's tests, in the test's own thread and event loop.
// Each path has a scripted behaviour: answer with a status, headers and body (declared length, a
// length the body does not reach, or chunked; all at once or in pieces at a pace, or stopping part
// way with the connection left open), redirect, or accept the request and never answer. It records
// what each request carried. Given a certificate it speaks https. Test thread only.

#include "support/test_authority.h"

#include <QTcpServer>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvex::testing {

struct ScriptedAnswer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    bool is_chunked = false;     // send the body in chunks without a length
    bool never_answers = false;  // read the request, then stay silent
    // Declared as the body's length instead of its true size (then the connection closes): an answer
    // cut short.
    std::optional<std::size_t> declared_length = std::nullopt;
    // The body in pieces of this many bytes, one every piece_interval_ms (0: all at once).
    std::size_t piece_bytes = 0;
    int piece_interval_ms = 0;
    // After this many bytes of the body nothing more is sent, and the connection stays open.
    std::optional<std::size_t> stall_after = std::nullopt;
};

struct ReceivedRequest {
    std::string method;
    std::string path;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

class LoopbackServer {
public:
    LoopbackServer();
    explicit LoopbackServer(const ServerCertificate& certificate);
    ~LoopbackServer();

    // "http://127.0.0.1:<port>" (https with a certificate) followed by `path`.
    std::string address(const std::string& path) const;
    void script(const std::string& path, ScriptedAnswer answer) { m_scripts[path] = std::move(answer); }
    const std::vector<ReceivedRequest>& received() const { return m_received; }

private:
    void listen();
    void serve(QTcpSocket* socket);
    void send_body(QTcpSocket* socket, const ScriptedAnswer& answer, const std::string& body);

    std::unique_ptr<QTcpServer> m_server;
    bool m_is_https = false;
    std::map<std::string, ScriptedAnswer> m_scripts;
    std::vector<ReceivedRequest> m_received;
};

}  // namespace tolvex::testing
