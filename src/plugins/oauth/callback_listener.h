#pragma once
// The loopback listener of one browser sign-in: 127.0.0.1 only, open only while the sign-in waits. A
// request to the callback path with the sign-in's own `state` ends it (once: the listener then stops
// taking connections); any other request (a wrong or missing state, another path, a malformed or
// oversized head) gets an error page and changes nothing, so another local process can neither end
// nor steer the sign-in. At most a few connections are read at a time.
// Engine thread only (Qt sockets); destroying it closes the port.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QTcpServer;
class QTcpSocket;

namespace tolvex::plugins::oauth {

inline constexpr std::string_view OAUTH_LOG_TARGET = "kyv_app_tolvex::plugins::oauth";
inline constexpr std::size_t MAX_CALLBACK_CONNECTIONS = 8;

// What the service handed back: a code, or its error word.
struct CallbackOutcome {
    std::optional<std::string> code;
    std::optional<std::string> error;
};

class CallbackListener {
public:
    using Done = std::function<void(CallbackOutcome)>;

    // Listens on 127.0.0.1:`port`; the error says why the port could not be taken.
    [[nodiscard]] static std::expected<std::unique_ptr<CallbackListener>, std::string> open(std::uint16_t port,
                                                                                            std::string state,
                                                                                            Done done);
    ~CallbackListener();
    CallbackListener(const CallbackListener&) = delete;
    CallbackListener& operator=(const CallbackListener&) = delete;

    bool is_listening() const;

private:
    CallbackListener(std::string state, Done done);
    void accept_pending();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, int status, const char* text);

    std::unique_ptr<QTcpServer> m_server;
    std::string m_state;
    Done m_done;
    bool m_finished = false;
    std::map<QTcpSocket*, std::string> m_received;
};

}  // namespace tolvex::plugins::oauth
