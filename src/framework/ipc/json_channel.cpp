/*
 * Carries JSON values over a local socket. adopt() checks the peer's user and wraps the descriptor
 * in a QLocalSocket, whose readyRead signal drives read_available(): bytes go through the
 * FrameReader and the resulting values to the message handler. A fault in the frames, a disconnect
 * and a caller's own request all end in close(), which takes effect once and gives the reason to
 * the closed handler.
 */
#include "framework/ipc/json_channel.h"

#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace framework::ipc {

std::expected<std::pair<int, int>, ChannelError> make_socket_pair() {
    int fds[2] = {-1, -1};
    // Both descriptors close on exec, so a started program keeps an end only if it is duplicated
    // for it or the flag is cleared.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
        return std::unexpected(
            ChannelError{ChannelErrorKind::Unusable, std::string("socketpair: ") + std::strerror(errno)});
    return std::pair{fds[0], fds[1]};
}

bool is_peer_same_user(int fd) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    // A failed query counts as another user, so adopt() then refuses the descriptor.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    return credentials.uid == ::getuid();
}

std::expected<std::unique_ptr<JsonChannel>, ChannelError> JsonChannel::adopt(int fd) {
    if (!is_peer_same_user(fd)) {
        ::close(fd);
        return std::unexpected(ChannelError{ChannelErrorKind::OtherUser, "the channel's peer is not this user"});
    }
    auto socket = std::make_unique<QLocalSocket>();
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        return std::unexpected(ChannelError{ChannelErrorKind::Unusable, "the channel's socket cannot be used"});
    }
    return std::unique_ptr<JsonChannel>(new JsonChannel(std::move(socket)));
}

JsonChannel::JsonChannel(std::unique_ptr<QLocalSocket> socket) : m_socket(std::move(socket)) {
    QObject::connect(m_socket.get(), &QLocalSocket::readyRead, m_socket.get(), [this] { read_available(); });
    QObject::connect(m_socket.get(), &QLocalSocket::disconnected, m_socket.get(),
                     [this] { close("the other end closed the channel"); });
}

JsonChannel::~JsonChannel() {
    // Destruction is silent: the handlers are dropped and the signals disconnected before abort(),
    // which could otherwise call back into this object.
    m_on_closed = nullptr;
    m_on_message = nullptr;
    if (m_socket) {
        m_socket->disconnect();
        m_socket->abort();
    }
}

bool JsonChannel::is_open() const {
    return !m_closed;
}

bool JsonChannel::send(const nlohmann::json& value) {
    if (m_closed)
        return false;
    auto frame = write_frame(value);
    if (!frame)
        return false;
    m_socket->write(frame->data(), static_cast<qint64>(frame->size()));
    return true;
}

void JsonChannel::close(const std::string& why) {
    if (m_closed)
        return;
    // Set before abort(), which may emit disconnected and so enter close() again; the second entry
    // returns at once.
    m_closed = true;
    m_socket->abort();
    // The handler runs from a local, so it stays alive even if it sets a new one while running.
    if (auto handler = std::move(m_on_closed))
        handler(why);
}

void JsonChannel::read_available() {
    while (!m_closed && m_socket->bytesAvailable() > 0) {
        const QByteArray bytes = m_socket->read(64 * 1024);
        auto values = m_reader.feed(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        if (!values) {
            close(values.error());
            return;
        }
        for (auto& value : *values) {
            // A message handler may close the channel; the rest of the batch is then dropped.
            if (m_closed)
                return;
            if (m_on_message)
                m_on_message(std::move(value));
        }
    }
}

}  // namespace framework::ipc
