/*
 * Exports the MPRIS player object on a session bus connection and announces what is published.
 * create() builds the shared state, the adaptors that read it and the connection, in that order,
 * then starts the connection. attach() exports the object and takes a bus name on the connection
 * it is given. After that, publish() replaces the shared state and sends signals for the parts
 * that changed.
 */
#include "framework/desktop/mpris_backend.h"

#include "framework/desktop/mpris_adaptors.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QObject>

#include <algorithm>
#include <optional>
#include <unistd.h>

namespace framework::desktop {

namespace {

const QString OBJECT_PATH = QStringLiteral("/org/mpris/MediaPlayer2");
const QString BUS_NAME_PREFIX = QStringLiteral("org.mpris.MediaPlayer2.");
const QString PLAYER_INTERFACE = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString PROPERTIES_INTERFACE = QStringLiteral("org.freedesktop.DBus.Properties");

// A bus name element and an object path element share these characters (and may not start with a digit).
bool is_name_element(const std::string& text) {
    // The text serves in both the bus name and the track paths, so "my-app" is refused: a bus name
    // may hold a hyphen, an object path may not.
    if (text.empty() || text.size() > 64 || (text.front() >= '0' && text.front() <= '9'))
        return false;
    // Plain ASCII ranges keep the result independent of the locale, unlike isalnum.
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Not queueing makes a taken name fail at once, so the caller can try another; refusing
// replacement keeps a later player from taking the name over.
bool try_take_name(QDBusConnection& bus, const QString& name) {
    const auto reply = bus.interface()->registerService(name, QDBusConnectionInterface::DontQueueService,
                                                        QDBusConnectionInterface::DontAllowReplacement);
    return reply.isValid() && reply.value() == QDBusConnectionInterface::ServiceRegistered;
}

}  // namespace

MprisBackend::MprisBackend() : m_shared(std::make_unique<MprisShared>()) {}

// There is no connection until create() makes one. The name goes before the object, so clients do
// not find the name with nothing behind it.
MprisBackend::~MprisBackend() {
    if (!m_connection)
        return;
    if (!m_bus_name.empty())
        m_connection->bus().unregisterService(QString::fromStdString(m_bus_name));
    m_connection->bus().unregisterObject(OBJECT_PATH);
}

std::expected<std::shared_ptr<MprisBackend>, DesktopError> MprisBackend::create(QDBusConnection bus,
                                                                                const MprisIdentity& identity,
                                                                                MediaCommandQueue& commands) {
    // Shared so that copies of the closure see the same one-shot state: the first call takes the
    // connection and empties the optional.
    auto given = std::make_shared<std::optional<QDBusConnection>>(std::move(bus));
    return create(
        [given](const QString& name) {
            if (!given->has_value())
                return QDBusConnection(name);  // not connected: the one connection is not made again
            QDBusConnection first = std::move(**given);
            given->reset();
            return first;
        },
        identity, commands);
}

std::expected<std::shared_ptr<MprisBackend>, DesktopError> MprisBackend::create(MprisConnection::Connect connect,
                                                                                const MprisIdentity& identity,
                                                                                MediaCommandQueue& commands) {
    if (!is_name_element(identity.bus_name_suffix))
        return std::unexpected(
            DesktopError{DesktopErrorKind::Invalid, "the media player name is not a bus name element"});

    // The constructor is private, which rules out make_shared.
    std::shared_ptr<MprisBackend> backend(new MprisBackend());
    MprisShared& shared = *backend->m_shared;
    // Only borrowed: the queue must outlive the backend.
    shared.commands = &commands;
    shared.identity = QString::fromStdString(identity.identity);
    shared.desktop_entry = QString::fromStdString(identity.desktop_entry);
    shared.track_path_prefix = "/" + QString::fromStdString(identity.bus_name_suffix) + "/track/";
    backend->m_wanted_name = BUS_NAME_PREFIX + QString::fromStdString(identity.bus_name_suffix);

    backend->m_object = std::make_unique<QObject>();
    // The parent object owns both adaptors, hence the bare new. They must exist before attach()
    // exports the object with its adaptors, and they keep a pointer to `shared`, which must
    // outlive them.
    new MprisRootAdaptor(backend->m_object.get(), &shared);
    backend->m_player = new MprisPlayerAdaptor(backend->m_object.get(), &shared);
    // A raw pointer, because a shared one held by the backend's own connection could form a cycle
    // and keep the backend alive.
    MprisBackend* self = backend.get();
    backend->m_connection = std::make_unique<MprisConnection>(
        std::move(connect), [self](QDBusConnection& bus) { return self->attach(bus); });
    // A missing bus is told apart first, since m_attach_error describes only an attach that ran.
    if (!backend->m_connection->start()) {
        if (!backend->m_connection->bus().isConnected())
            return std::unexpected(
                DesktopError{DesktopErrorKind::Unavailable, "no session bus for the media controls"});
        return std::unexpected(DesktopError{DesktopErrorKind::Unavailable, backend->m_attach_error});
    }
    return backend;
}

bool MprisBackend::attach(QDBusConnection& bus) {
    // Forgets the name held on an earlier connection, so a failed attach does not leave a stale
    // one. Each error text is set before its step, so a false return leaves the reason for the
    // step that failed.
    m_bus_name.clear();
    m_attach_error = "the media player object is already exported";
    if (!bus.registerObject(OBJECT_PATH, m_object.get(), QDBusConnection::ExportAdaptors))
        return false;
    m_attach_error = "cannot take the media player's bus name";
    // With process id 4321 the fallback ends in ".instance4321"; the word in front is needed
    // because a name element may not start with a digit.
    const QString fallback = m_wanted_name + ".instance" + QString::number(::getpid());
    for (const QString& candidate : {m_wanted_name, fallback}) {
        if (try_take_name(bus, candidate)) {
            m_bus_name = candidate.toStdString();
            return true;
        }
    }
    return false;
}

void MprisBackend::set_position_source(std::function<std::int64_t()> source) {
    m_shared->position_source = std::move(source);
}

void MprisBackend::publish(const MediaSessionState& state, MediaChanges changes) {
    // Stored first, because changed_properties() reads the values from the shared state.
    m_shared->state = state;
    const QVariantMap changed = m_player->changed_properties(changes);
    if (!changed.isEmpty()) {
        // QtDBus does not send PropertiesChanged for adaptor properties by itself, so it is built
        // by hand: the interface, the new values, and an empty list of invalidated names because
        // each change carries its value.
        QDBusMessage signal =
            QDBusMessage::createSignal(OBJECT_PATH, PROPERTIES_INTERFACE, QStringLiteral("PropertiesChanged"));
        signal << PLAYER_INTERFACE << changed << QStringList();
        m_connection->bus().send(signal);
    }
    // Sent after the properties; for a publish that is only a seek, this is the sole signal.
    // QtDBus relays the exported adaptor's signal to the bus.
    if (has_change(changes, MediaChange::Seeked))
        emit m_player->Seeked(static_cast<qlonglong>(state.position_us));
}

}  // namespace framework::desktop
