#pragma once
// MprisConnection: the media controls' own connection to the session bus, apart from the program's
// other desktop services, and held to small messages. MPRIS calls are a few hundred bytes; the bus
// library, though, stops reading a connection for good once a message larger than its live limit
// (63 MiB) is in, and the session bus forwards messages up to 1 GB, so one peer's huge argument would
// silence the controls for the rest of the run. Here a message over MAX_MPRIS_MESSAGE_BYTES is refused
// by its header, before its body is read or copied; the bus library then drops the connection, and it
// is made again (looked at every RECONNECT_CHECK), the player exported on it anew.
// Engine thread.

#include <QDBusConnection>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>

class QTimer;

namespace framework::desktop {

inline constexpr std::size_t MAX_MPRIS_MESSAGE_BYTES = 1024 * 1024;
inline constexpr std::chrono::milliseconds RECONNECT_CHECK{2000};

class MprisConnection {
public:
    // A new connection to the bus under `name` (not connected when there is no bus).
    using Connect = std::function<QDBusConnection(const QString& name)>;
    // Exports the player on a fresh connection; false when it could not.
    using Attach = std::function<bool(QDBusConnection& bus)>;

    MprisConnection(Connect connect, Attach attach);
    ~MprisConnection();
    MprisConnection(const MprisConnection&) = delete;
    MprisConnection& operator=(const MprisConnection&) = delete;

    // Connects and attaches the first time; false when either failed. From then on a lost connection
    // is made again.
    bool start();
    QDBusConnection& bus() { return m_bus; }
    // Connections made so far.
    int connections() const { return m_count; }

private:
    bool connect_and_attach();
    void check();

    Connect m_connect;
    Attach m_attach;
    QDBusConnection m_bus{QStringLiteral("media-controls-unset")};
    int m_count = 0;
    bool m_attached = false;
    bool m_lost_reported = false;
    std::unique_ptr<QTimer> m_watch;
};

// Caps what `bus` takes in one message; a larger one ends the connection unread.
void limit_message_size(QDBusConnection& bus, std::size_t max_bytes);

}  // namespace framework::desktop
