#include "framework/desktop/single_instance.h"

#include "framework/core/private_check.h"
#include "framework/core/private_file.h"
#include "framework/desktop/desktop_log.h"
#include "framework/desktop/instance_message.h"
#include "framework/log/log.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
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
// The record of the socket's folder is one path and a line end.
constexpr std::uint64_t MAX_RECORD_BYTES = 4096;

}  // namespace

SingleInstance::SingleInstance(core::FolderHandle folder)
    : m_folder(std::move(folder)), m_handler(std::make_shared<std::function<void(std::vector<std::string>)>>()) {}

SingleInstance::SingleInstance(std::filesystem::path folder)
    : SingleInstance(core::FolderHandle(-1, std::move(folder))) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close();
    release_lock();
}

namespace {

// A real folder (not a link) owned by this user that no one else can enter. Only looked at, never
// tightened: someone who could enter it may already have put a socket of their own there.
bool is_private_folder(const std::filesystem::path& folder) {
    struct stat status {};
    return folder.is_absolute() && ::lstat(folder.c_str(), &status) == 0 &&
           core::privacy_fault(status, core::EntryType::Folder, S_IRWXG | S_IRWXO) == core::PrivacyFault::None;
}

// $XDG_RUNTIME_DIR when it is what the XDG rules promise: absolute, ours and private.
std::filesystem::path runtime_folder() {
    const char* value = std::getenv("XDG_RUNTIME_DIR");
    if (!value || !*value)
        return {};
    const std::filesystem::path folder(value);
    return is_private_folder(folder) ? folder : std::filesystem::path();
}

// The lines an earlier version's lock file holds (process, program, host), so that one started after a
// crash of this one can tell the lock is stale.
std::string lock_record() {
    return std::to_string(::getpid()) + "\n" +
           QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString() + "\n" +
           QSysInfo::machineHostName().toStdString() + "\n";
}

// Why the lock file cannot be used: it must be a regular file of ours that no one else can write.
DesktopError unsafe_lock_file(const core::FileError& error, const std::filesystem::path& path) {
    using enum core::FileErrorKind;
    switch (error.kind) {
        case Link:
            return {DesktopErrorKind::System, path.string() + " is a link"};
        case NotRegular:
            return {DesktopErrorKind::System, path.string() + " is not a regular file"};
        case OtherOwner:
            return {DesktopErrorKind::System,
                    path.string() + " belongs to another user (uid " + std::to_string(error.owner) + ")"};
        case OpenToOthers:
            return {DesktopErrorKind::System, path.string() + " can be written by others"};
        default:
            return {DesktopErrorKind::System, core::folder_error_text("cannot open", path, error.system_error)};
    }
}

}  // namespace

std::string SingleInstance::socket_leaf() const {
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray::fromStdString(m_folder.path().string()), QCryptographicHash::Sha256)
            .toHex();
    return "tolvex-" + digest.left(24).toStdString() + ".socket";
}

std::filesystem::path SingleInstance::recorded_socket_folder() const {
    auto record = core::read_private_file_at(m_folder.fd(), SOCKET_FOLDER_RECORD, MAX_RECORD_BYTES);
    if (!record)
        return {};
    const std::filesystem::path folder(record->substr(0, record->find('\n')));
    return is_private_folder(folder) ? folder : std::filesystem::path();
}

std::string SingleInstance::socket_in_folder() const {
    // The same folder through this process's descriptor: a path that no later swap of a parent changes, and
    // short enough for a socket whatever the folder's own path.
    const std::string through = "/proc/self/fd/" + std::to_string(m_folder.fd());
    struct stat by_path {};
    struct stat by_handle {};
    if (m_folder.fd() >= 0 && ::stat(through.c_str(), &by_path) == 0 && ::fstat(m_folder.fd(), &by_handle) == 0 &&
        by_path.st_dev == by_handle.st_dev && by_path.st_ino == by_handle.st_ino)
        return through + "/" + SOCKET_FILE_NAME;
    return (m_folder.path() / SOCKET_FILE_NAME).string();
}

std::string SingleInstance::socket_name() const {
    // Where the socket lives follows from the folder's own path, so that every launch agrees on it.
    if ((m_folder.path() / SOCKET_FILE_NAME).string().size() <= MAX_SOCKET_PATH)
        return socket_in_folder();
    // The first instance records where it listens: later launches may see another environment.
    const std::filesystem::path folder = recorded_socket_folder();
    return folder.empty() ? std::string() : (folder / socket_leaf()).string();
}

std::expected<std::string, DesktopError> SingleInstance::make_socket_folder() const {
    const auto fits = [&](const std::filesystem::path& folder) {
        return !folder.empty() && (folder / socket_leaf()).string().size() <= MAX_SOCKET_PATH;
    };
    // Never a fixed name in a shared folder: another user could take it first and stop us starting.
    const std::filesystem::path recorded = recorded_socket_folder();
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
        ::unlinkat(m_folder.fd(), SOCKET_FOLDER_RECORD, 0);
        const int fd =
            ::openat(m_folder.fd(), SOCKET_FOLDER_RECORD, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        const std::string line = folder.string() + "\n";
        const bool is_written = fd >= 0 && ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        if (fd >= 0)
            ::close(fd);
        if (!is_written)
            return std::unexpected(DesktopError{
                DesktopErrorKind::System, "cannot record the instance socket's folder in " + m_folder.path().string()});
    }
    return (folder / socket_leaf()).string();
}

void SingleInstance::set_message_handler(std::function<void(std::vector<std::string>)> handler) {
    *m_handler = std::move(handler);
}

std::expected<void, DesktopError> SingleInstance::open_folder() {
    const std::filesystem::path path = m_folder.path();
    if (m_folder.fd() < 0) {
        auto opened = core::open_checked_folder(path, "the data folder", true);
        if (!opened)
            return std::unexpected(DesktopError{DesktopErrorKind::System, std::move(opened.error().message)});
        m_folder = std::move(*opened);
        return {};
    }
    // Checked again by the handle, also one the start checked: the guard must not live in a folder
    // another user has been given since.
    if (auto checked = core::check_folder_handle(m_folder.fd(), path, "the data folder",
                                                 core::FolderRule::NotWritableByOthers);
        !checked)
        return std::unexpected(DesktopError{DesktopErrorKind::System, std::move(checked.error().message)});
    return {};
}

std::expected<bool, DesktopError> SingleInstance::take_lock() {
    const std::filesystem::path path = m_folder.path() / LOCK_FILE_NAME;
    auto opened = core::open_private_file_at(m_folder.fd(), LOCK_FILE_NAME, core::FileOpening{.access = O_RDWR | O_CREAT});
    if (!opened)
        return std::unexpected(unsafe_lock_file(opened.error(), path));
    const int fd = opened->handle.get();
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            return false;
        return std::unexpected(DesktopError{DesktopErrorKind::System, core::folder_error_text("cannot lock", path, errno)});
    }
    // A copy on its way out removes the file it held: a lock on a file no longer under the name guards
    // nothing, and the next attempt makes the name anew.
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0 || ::fstatat(m_folder.fd(), LOCK_FILE_NAME, &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        held.st_dev != named.st_dev || held.st_ino != named.st_ino)
        return false;
    // Only for an earlier version's reading: the lock is the flock, whether or not a full disk takes these.
    const std::string record = lock_record();
    if (::ftruncate(fd, 0) == 0)
        (void)!::pwrite(fd, record.data(), record.size(), 0);
    m_lock_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_lock_fd < 0)
        return std::unexpected(DesktopError{DesktopErrorKind::System, core::folder_error_text("cannot keep", path, errno)});
    return true;
}

void SingleInstance::release_lock() {
    if (m_lock_fd < 0)
        return;
    // Removed while still locked, so that no later launch locks the file this one leaves behind.
    ::unlinkat(m_folder.fd(), LOCK_FILE_NAME, 0);
    ::close(m_lock_fd);
    m_lock_fd = -1;
}

std::expected<SingleInstance::Role, DesktopError> SingleInstance::claim(const std::vector<std::string>& arguments) {
    if (auto opened = open_folder(); !opened)
        return std::unexpected(opened.error());
    for (int attempt = 0; attempt < FORWARD_ATTEMPTS; ++attempt) {
        auto taken = take_lock();
        if (!taken)
            return claim_without_lock(arguments, taken.error());
        if (*taken) {
            // Without the socket a later launch still finds the lock and leaves; it cannot hand over.
            if (auto listening = listen(); !listening)
                log::warn(DESKTOP_LOG_TARGET, "single instance: " + listening.error().message +
                                                  "; later launches cannot hand their arguments over");
            return Role::First;
        }
        if (forward(arguments))
            return Role::Forwarded;
        QThread::msleep(FORWARD_PAUSE_MS);
    }
    return std::unexpected(
        DesktopError{DesktopErrorKind::Unavailable,
                     "another instance holds the lock in " + m_folder.path().string() + " but does not answer"});
}

std::expected<SingleInstance::Role, DesktopError> SingleInstance::claim_without_lock(
    const std::vector<std::string>& arguments, const DesktopError& why) {
    // A folder that takes no file (a read-only disk) must not stop the start: a copy already listening
    // still gets the arguments, and otherwise this one listens, or runs unguarded.
    log::warn(DESKTOP_LOG_TARGET, "single instance: cannot take the instance lock in " + m_folder.path().string() +
                                      " (" + why + "); the instance socket alone keeps one copy running");
    if (forward(arguments))
        return Role::Forwarded;
    if (auto listening = listen(); !listening)
        log::warn(DESKTOP_LOG_TARGET,
                  "single instance: " + listening.error().message + "; running without a guard against a second copy");
    return Role::First;
}

std::expected<void, DesktopError> SingleInstance::listen() {
    std::string path = socket_in_folder();
    if ((m_folder.path() / SOCKET_FILE_NAME).string().size() > MAX_SOCKET_PATH) {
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
