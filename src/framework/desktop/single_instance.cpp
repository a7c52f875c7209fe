#include "framework/desktop/single_instance.h"

#include "framework/desktop/desktop_log.h"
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

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace framework::desktop {

namespace {

constexpr const char* LOCK_FILE_NAME = "instance.lock";
constexpr const char* SOCKET_FILE_NAME = "instance.socket";
// Names the private folder the socket sits in when the data folder's path is too long for it.
constexpr const char* SOCKET_FOLDER_RECORD = "instance.socket-folder";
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

namespace {

// A real folder (not a link) owned by this user that no one else can enter.
bool is_private_folder(const std::filesystem::path& folder) {
    struct stat status {};
    return folder.is_absolute() && ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

// $XDG_RUNTIME_DIR when it is what the XDG rules promise: absolute, ours and private.
std::filesystem::path runtime_folder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (!value || !*value)
        return {};
    const std::filesystem::path folder(value);
    return is_private_folder(folder) ? folder : std::filesystem::path();
}

std::filesystem::path recorded_socket_folder(const std::filesystem::path& data_folder) {
    std::ifstream record(data_folder / SOCKET_FOLDER_RECORD);
    std::string line;
    if (!record || !std::getline(record, line))
        return {};
    const std::filesystem::path folder(line);
    return is_private_folder(folder) ? folder : std::filesystem::path();
}

}  // namespace

std::string SingleInstance::socket_leaf() const {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(m_folder.string()), QCryptographicHash::Sha256).toHex();
    return "tolvex-" + digest.left(24).toStdString() + ".socket";
}

std::string SingleInstance::socket_name() const {
    const std::string path = (m_folder / SOCKET_FILE_NAME).string();
    if (path.size() <= MAX_SOCKET_PATH)
        return path;
    // The first instance records where it listens: later launches may see another environment.
    const std::filesystem::path folder = recorded_socket_folder(m_folder);
    return folder.empty() ? std::string() : (folder / socket_leaf()).string();
}

std::expected<std::string, DesktopError> SingleInstance::make_socket_folder() const {
    const auto fits = [&](const std::filesystem::path& folder) {
        return !folder.empty() && (folder / socket_leaf()).string().size() <= MAX_SOCKET_PATH;
    };
    // Never a fixed name in a shared folder: another user could take it first and stop us starting.
    const std::filesystem::path recorded = recorded_socket_folder(m_folder);
    std::filesystem::path folder = runtime_folder();
    if (!fits(folder))
        folder = fits(recorded) ? recorded : std::filesystem::path();
    if (folder.empty()) {
        std::string pattern = QDir::tempPath().toStdString() + "/tolvex-XXXXXX";
        if (!fits(pattern))
            return std::unexpected(DesktopError{DesktopErrorKind::System,
                                                "no folder for the instance socket: the data folder's path and the "
                                                "temporary folder's are too long, and XDG_RUNTIME_DIR is not set"});
        if (!::mkdtemp(pattern.data()))  // made 0700 under a name no one can guess
            return std::unexpected(
                DesktopError{DesktopErrorKind::System,
                             "cannot make a folder for the instance socket in " + QDir::tempPath().toStdString()});
        folder = pattern;
    }
    if (folder != recorded) {
        const std::filesystem::path record = m_folder / SOCKET_FOLDER_RECORD;
        ::unlink(record.c_str());
        const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const std::string line = folder.string() + "\n";
        const bool is_written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (fd >= 0)
            ::close(fd);
        if (!is_written)
            return std::unexpected(DesktopError{DesktopErrorKind::System,
                                                "cannot record the instance socket's folder in " + m_folder.string()});
    }
    return (folder / socket_leaf()).string();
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
            // Without the socket a later launch still finds the lock and leaves; it cannot hand over.
            if (auto listening = listen(); !listening)
                log::warn(DESKTOP_LOG_TARGET, "single instance: " + listening.error().message +
                                                  "; later launches cannot hand their arguments over");
            return Role::First;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return claim_without_lock(arguments);
        if (forward(arguments))
            return Role::Forwarded;
        QThread::msleep(FORWARD_PAUSE_MS);
    }
    return std::unexpected(DesktopError{DesktopErrorKind::Unavailable, "another instance holds the lock in " +
                                                                           m_folder.string() + " but does not answer"});
}

std::expected<SingleInstance::Role, DesktopError> SingleInstance::claim_without_lock(
    const std::vector<std::string>& arguments) {
    // A folder that takes no file (a full or read-only disk) must not stop the start: a copy already
    // listening still gets the arguments, and otherwise this one listens, or runs unguarded.
    m_lock.reset();
    log::warn(DESKTOP_LOG_TARGET, "single instance: cannot take the instance lock in " + m_folder.string() +
                                      "; the instance socket alone keeps one copy running");
    if (forward(arguments))
        return Role::Forwarded;
    if (auto listening = listen(); !listening)
        log::warn(DESKTOP_LOG_TARGET,
                  "single instance: " + listening.error().message + "; running without a guard against a second copy");
    return Role::First;
}

std::expected<void, DesktopError> SingleInstance::listen() {
    std::string path = (m_folder / SOCKET_FILE_NAME).string();
    if (path.size() > MAX_SOCKET_PATH) {
        auto made = make_socket_folder();
        if (!made)
            return std::unexpected(made.error());
        path = *made;
    }
    const QString name = QString::fromStdString(path);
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
    const std::string name = socket_name();
    if (name.empty())  // the first instance has not recorded its socket's folder yet
        return false;
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(name));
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
            log::warn(DESKTOP_LOG_TARGET, "a later launch did not finish its message in time");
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
                log::warn(DESKTOP_LOG_TARGET, "dropped a malformed message from a later launch");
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
