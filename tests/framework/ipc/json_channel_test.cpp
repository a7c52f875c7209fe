// The helper channel's peer check: a socket whose other end runs as this user is adopted, one whose other
// end runs as another user is refused with that kind, whatever the message says. The other user is a child
// that drops to "nobody" before it connects, so the refusal is only tried where the test may change user.

#include "framework/ipc/json_channel.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace framework::ipc {
namespace {

constexpr uid_t NOBODY = 65534;
constexpr int CHILD_CANNOT_CHANGE_USER = 3;

// A listening socket in the abstract namespace, which has no file modes to keep the other user out.
int listen_abstract(sockaddr_un& address, socklen_t& length) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    address = {};
    address.sun_family = AF_UNIX;
    const std::string name = "tolvex-channel-test-" + std::to_string(::getpid());
    std::memcpy(address.sun_path + 1, name.data(), name.size());
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(fd, 1) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

TEST(JsonChannelPeer, a_peer_of_this_user_is_adopted) {
    auto pair = make_socket_pair();
    ASSERT_TRUE(pair) << pair.error();
    auto channel = JsonChannel::adopt(pair->first);
    ASSERT_TRUE(channel) << channel.error();
    EXPECT_TRUE((*channel)->is_open());
    ::close(pair->second);
}

TEST(JsonChannelPeer, a_peer_of_another_user_is_refused_as_such) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only a process that may change user can be the other user";
    sockaddr_un address{};
    socklen_t length = 0;
    const int listening = listen_abstract(address, length);
    ASSERT_GE(listening, 0) << std::strerror(errno);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only calls that are safe after fork: the child becomes the other user, connects and waits for
        // the parent's end to close. One that could not change user still connects, so the parent never
        // waits for nothing, and says so by its exit.
        const bool is_other_user = ::setgid(NOBODY) == 0 && ::setuid(NOBODY) == 0;
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0)
            ::_exit(1);
        if (!is_other_user)
            ::_exit(CHILD_CANNOT_CHANGE_USER);
        char byte = 0;
        (void)::read(fd, &byte, 1);
        ::_exit(0);
    }
    const int accepted = ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listening);
    ASSERT_GE(accepted, 0) << std::strerror(errno);
    std::optional<ChannelErrorKind> refusal;
    {
        auto channel = JsonChannel::adopt(accepted);  // takes the descriptor, adopted or not
        if (!channel)
            refusal = channel.error().kind;
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == CHILD_CANNOT_CHANGE_USER)
        GTEST_SKIP() << "the child could not become another user";
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(refusal, ChannelErrorKind::OtherUser);
}

}  // namespace
}  // namespace framework::ipc
