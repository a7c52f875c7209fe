#pragma once
// A tiny HTTP/1.1 server on 127.0.0.1 for the client's tests, in the test's own thread and event loop.
// Each path has a scripted behaviour: answer with a status, headers and body (declared length, a
// length the body does not reach, or chunked), redirect, or accept the request and never answer. It records what each
// request carried. Test thread only.

#include <QTcpServer>

#include <cstdint>
#include <map>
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

    // "http://127.0.0.1:<port>" followed by `path`.
    std::string address(const std::string& path) const;
    void script(const std::string& path, ScriptedAnswer answer) { m_scripts[path] = std::move(answer); }
    const std::vector<ReceivedRequest>& received() const { return m_received; }

private:
    void serve(QTcpSocket* socket);

    QTcpServer m_server;
    std::map<std::string, ScriptedAnswer> m_scripts;
    std::vector<ReceivedRequest> m_received;
};

}  // namespace tolvex::testing
