#pragma once
// JsonChannel: a connected local stream socket (one end of a socket pair shared with a helper process)
// carrying framed JSON values both ways. It is adopted only when the process at the other end runs as
// the same user. A fault in what arrives (see frame_reader.h) closes it; so does the other end going.
// Handlers run from the event loop, never inside send().
// Main thread only (the thread that adopted it).

#include "framework/ipc/frame_reader.h"

#include <nlohmann/json.hpp>

#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class QLocalSocket;

namespace framework::ipc {

// Both ends of a new socket pair, closed on exec: the caller hands one to the helper it starts.
[[nodiscard]] std::expected<std::pair<int, int>, ChannelError> make_socket_pair();

// True when the process at the other end of the socket runs as this process's user.
[[nodiscard]] bool is_peer_same_user(int fd);

class JsonChannel {
public:
    using MessageHandler = std::function<void(nlohmann::json message)>;
    using ClosedHandler = std::function<void(const std::string& why)>;

    // Takes ownership of the descriptor; refused when the peer is another user or the socket is unusable.
    [[nodiscard]] static std::expected<std::unique_ptr<JsonChannel>, ChannelError> adopt(int fd);
    ~JsonChannel();
    JsonChannel(const JsonChannel&) = delete;
    JsonChannel& operator=(const JsonChannel&) = delete;

    void set_message_handler(MessageHandler handler) { m_on_message = std::move(handler); }
    void set_closed_handler(ClosedHandler handler) { m_on_closed = std::move(handler); }

    // Queues one value; false when the channel is closed or the value is over the frame cap.
    bool send(const nlohmann::json& value);
    bool is_open() const;
    void close(const std::string& why);

private:
    explicit JsonChannel(std::unique_ptr<QLocalSocket> socket);
    void read_available();

    std::unique_ptr<QLocalSocket> m_socket;
    FrameReader m_reader;
    MessageHandler m_on_message;
    ClosedHandler m_on_closed;
    bool m_closed = false;
};

}  // namespace framework::ipc
