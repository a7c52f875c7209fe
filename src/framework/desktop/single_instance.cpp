#include "framework/desktop/single_instance.h"

#include "framework/desktop/instance_message.h"
#include "framework/log/log.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <system_error>

namespace framework::desktop {

namespace {

constexpr const char* LOG_TARGET = "framework::desktop";
constexpr const char* LOCK_FILE_NAME = "instance.lock";
constexpr const char* SOCKET_FILE_NAME = "instance.socket";
constexpr const char* ACCEPTED_REPLY = "ok\n";
// sun_path holds 108 bytes on Linux; stay below with room for the terminating zero.
constexpr std::size_t MAX_SOCKET_PATH = 100;
// The first instance may hold the lock a moment before it listens (or be busy starting up):
// ask up to 20 times, 250 ms apart, before giving up.
constexpr int FORWARD_ATTEMPTS = 20;
constexpr int FORWARD_PAUSE_MS = 250;
constexpr int CONNECT_WAIT_MS = 1000;
constexpr int REPLY_WAIT_MS = 3000;

}  // namespace

SingleInstance::SingleInstance(std::filesystem::path folder)
    : m_folder(std::move(folder)), m_handler(std::make_shared<std::function<void(std::vector<std::string>)>>()) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

std::string SingleInstance::socket_name() const {
    const std::string path = (m_folder / SOCKET_FILE_NAME).string();
    if (path.size() <= MAX_SOCKET_PATH)
        return path;
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(m_folder.string()), QCryptographicHash::Sha256).toHex();
    return (QDir::tempPath() + "/instance-" + QString::fromLatin1(digest.left(24)) + ".socket").toStdString();
}

void SingleInstance::set_message_handler(std::function<void(std::vector<std::string>)> handler) {
    *m_handler = std::move(handler);
}

std::expected<SingleInstance::Role, DesktopError> SingleInstance::claim(const std::vector<std::string>& arguments) {
    std::error_code error;
    std::filesystem::create_directories(m_folder, error);
    if (error)
        return std::unexpected(DesktopError{
            DesktopErrorKind::System, "cannot create the data folder " + m_folder.string() + ": " + error.message()});

    m_lock = std::make_unique<QLockFile>(QString::fromStdString((m_folder / LOCK_FILE_NAME).string()));
    // A running program may hold the lock for days: only a lock whose process is gone is stale.
    m_lock->setStaleLockTime(0);
    for (int attempt = 0; attempt < FORWARD_ATTEMPTS; ++attempt) {
        if (m_lock->tryLock(0)) {
            // Qt makes the lock file with the creation mask's mode; the program's files are private.
            ::chmod((m_folder / LOCK_FILE_NAME).c_str(), 0600);
            auto listening = listen();
            if (!listening)
                return std::unexpected(listening.error());
            return Role::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return std::unexpected(
                DesktopError{DesktopErrorKind::System, "cannot take the instance lock in " + m_folder.string()});
        if (forward(arguments))
            return Role::Forwarded;
        QThread::msleep(FORWARD_PAUSE_MS);
    }
    return std::unexpected(DesktopError{DesktopErrorKind::Unavailable, "another instance holds the lock in " +
                                                                           m_folder.string() + " but does not answer"});
}

std::expected<void, DesktopError> SingleInstance::listen() {
    const QString name = QString::fromStdString(socket_name());
    // We hold the lock, so a socket file left here belongs to a process that is gone.
    QLocalServer::removeServer(name);
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(name))
        return std::unexpected(DesktopError{
            DesktopErrorKind::System, "cannot listen for later launches: " + m_server->errorString().toStdString()});
    QObject::connect(m_server.get(), &QLocalServer::newConnection, m_server.get(), [this] { accept_connections(); });
    return {};
}

bool SingleInstance::forward(const std::vector<std::string>& arguments) const {
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(socket_name()));
    if (!socket.waitForConnected(CONNECT_WAIT_MS))
        return false;
    const std::string message = encode_instance_message(arguments);
    socket.write(message.data(), static_cast<qint64>(message.size()));
    if (!socket.waitForBytesWritten(CONNECT_WAIT_MS))
        return false;
    QByteArray reply;
    while (!reply.contains('\n') && reply.size() < 16) {
        if (!socket.waitForReadyRead(REPLY_WAIT_MS))
            return false;
        reply += socket.readAll();
    }
    return reply == ACCEPTED_REPLY;
}

void SingleInstance::accept_connections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // The socket, its buffer and its deadline live together and go together.
        auto buffer = std::make_shared<std::string>();
        auto* deadline = new QTimer(socket);
        deadline->setSingleShot(true);
        QObject::connect(deadline, &QTimer::timeout, socket, [socket] {
            log::warn(LOG_TARGET, "a later launch did not finish its message in time");
            socket->abort();
        });
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, buffer, handler = m_handler] {
            const QByteArray chunk = socket->readAll();
            buffer->append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
            auto parsed = parse_instance_message(*buffer, MAX_MESSAGE_BYTES, MAX_ARGUMENTS);
            if (parsed.state == InstanceMessageState::Incomplete)
                return;
            if (parsed.state == InstanceMessageState::Malformed) {
                log::warn(LOG_TARGET, "dropped a malformed message from a later launch");
                socket->abort();
                return;
            }
            socket->write(ACCEPTED_REPLY);
            socket->flush();
            socket->disconnectFromServer();
            if (*handler)
                (*handler)(std::move(parsed.arguments));
        });
        deadline->start(MESSAGE_DEADLINE_MS);
    }
}

}  // namespace framework::desktop
