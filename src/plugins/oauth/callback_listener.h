#pragma once
// The loopback listener of one browser sign-in: 127.0.0.1 only, open only while the sign-in waits. A
// request to the callback path with the sign-in's own `state` ends it (once: the listener then stops
// taking connections); any other request (a wrong or missing state, another path, a malformed or
// oversized head) gets an error page and changes nothing, so another local process can neither end
// nor steer the sign-in. At most a few connections are read at a time, each for a few seconds: a new
// one takes the place of the oldest, so connections left idle cannot keep the browser's answer out.
// Engine thread only (Qt sockets, deadlines on the executor's clock); destroying it closes the port.

#include "framework/tasks/spawn.h"
#include "plugins/source/source_error.h"

#include <chrono>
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
// A connection's request line and headers must be in within this time.
inline constexpr std::chrono::seconds CALLBACK_HEAD_DEADLINE{5};

// What the service handed back: a code, or its error word.
struct CallbackOutcome {
    std::optional<std::string> code;
    std::optional<std::string> error;
};

class CallbackListener {
public:
    using Done = std::function<void(CallbackOutcome)>;

    // Listens on 127.0.0.1:`port` (0: a port the system chooses); the error (kind Local) says why the
    // port could not be taken.
    [[nodiscard]] static std::expected<std::unique_ptr<CallbackListener>, SourceError> open(std::uint16_t port,
                                                                                            std::string state,
                                                                                            Done done);
    ~CallbackListener();
    CallbackListener(const CallbackListener&) = delete;
    CallbackListener& operator=(const CallbackListener&) = delete;

    bool is_listening() const;
    // The port listened on.
    std::uint16_t port() const;

private:
    struct Connection {
        std::uint64_t order = 0;  // accepted before those with a higher one
        std::string received;
        framework::tasks::TaskHandle deadline;
    };

    CallbackListener(std::string state, Done done);
    void accept_pending();
    void read(QTcpSocket* socket);
    void answer(QTcpSocket* socket, int status, const char* text);
    // Stops reading the connection: its deadline and the listener's record of it go.
    void forget(QTcpSocket* socket);
    void drop(QTcpSocket* socket);

    std::unique_ptr<QTcpServer> m_server;
    std::string m_state;
    Done m_done;
    bool m_finished = false;
    std::uint64_t m_accepted = 0;
    std::map<QTcpSocket*, Connection> m_connections;
};

}  // namespace tolvex::plugins::oauth
