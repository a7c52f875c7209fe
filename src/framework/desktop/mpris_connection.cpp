/*
 * Keeps one numbered bus connection at a time and replaces it when it drops. A successful start
 * sets the timer going; each tick runs check, which goes back through connect_and_attach while the
 * connection is down or the attach has not succeeded.
 */
#include "framework/desktop/mpris_connection.h"

#include "framework/desktop/desktop_log.h"
#include "framework/log/log.h"

#include <QTimer>

#include <dbus/dbus.h>

namespace framework::desktop {

void limit_message_size(QDBusConnection& bus, std::size_t max_bytes) {
    // The pointer is null when the bus has no connection underneath, and the cap is then skipped.
    if (auto* connection = static_cast<DBusConnection*>(bus.internalPointer()))
        dbus_connection_set_max_message_size(connection, static_cast<long>(max_bytes));
}

MprisConnection::MprisConnection(Connect connect, Attach attach)
    : m_connect(std::move(connect)), m_attach(std::move(attach)), m_watch(std::make_unique<QTimer>()) {
    QObject::connect(m_watch.get(), &QTimer::timeout, m_watch.get(), [this] { check(); });
}

MprisConnection::~MprisConnection() {
    m_watch->stop();
    if (m_count > 0)
        QDBusConnection::disconnectFromBus(m_bus.name());
}

bool MprisConnection::start() {
    const bool ok = connect_and_attach();
    // After a failed first attempt the timer stays off, so nothing retries until start is called
    // again.
    if (ok)
        m_watch->start(RECONNECT_CHECK);
    return ok;
}

bool MprisConnection::connect_and_attach() {
    if (m_count > 0)
        QDBusConnection::disconnectFromBus(m_bus.name());
    // The count goes up even when connecting fails, so no name is used twice: media-controls-1,
    // then media-controls-2.
    m_bus = m_connect(QStringLiteral("media-controls-") + QString::number(++m_count));
    m_attached = false;
    if (!m_bus.isConnected())
        return false;
    // Set before the attach, so the cap already holds when the player is exported.
    limit_message_size(m_bus, MAX_MPRIS_MESSAGE_BYTES);
    m_attached = m_attach(m_bus);
    return m_attached;
}

void MprisConnection::check() {
    if (m_bus.isConnected() && m_attached)
        return;
    // One warning per outage: later failed ticks stay silent until a reconnect clears the flag.
    if (!m_lost_reported) {
        log::warn(DESKTOP_LOG_TARGET,
                  "media controls: the session bus connection was lost (a peer may have sent a "
                  "message over the size limit); connecting again");
        m_lost_reported = true;
    }
    if (connect_and_attach()) {
        log::info(DESKTOP_LOG_TARGET, "media controls: connected again");
        m_lost_reported = false;
    }
}

}  // namespace framework::desktop
