#pragma once
// SingleInstance: keeps one running copy of the program per data folder. The first launch locks the file
// "instance.lock" in the folder (flock, which ends with the process however it ends) and listens on a
// local socket beside it; a later launch finds the lock taken, hands its command-line arguments to the
// first over the socket and is told to exit. Two copies writing one storage file would lose data, so a
// later launch never runs when the first does not answer. The socket sits in the private (0700) data
// folder, or, when that path is too long for a socket, in $XDG_RUNTIME_DIR or a private folder of ours
// with an unguessable name recorded in the data folder (never at a fixed name in a shared folder, which
// another user could take first); it is only open to this user, and its messages are capped in size,
// argument count and time. The lock, the record and the socket are reached through the data folder's
// descriptor (the socket through /proc/self/fd where the system has it), so a parent swapped for a link
// after the start leads nowhere new; a lock file that is a link, another user's or one others can write is
// not used. A folder where the lock file cannot be made (a read-only disk) leaves the socket alone as the
// guard, or none, with a warning: such a copy cannot write the storage anyway.
// Engine thread, with a Qt application present; claim() blocks briefly at start-up.

#include "framework/core/private_folder.h"
#include "framework/desktop/desktop_error.h"

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;

namespace framework::desktop {

class SingleInstance {
public:
    // A message from a later launch larger than this, or with more arguments, is dropped.
    static constexpr std::size_t MAX_MESSAGE_BYTES = 64 * 1024;
    static constexpr std::size_t MAX_ARGUMENTS = 256;
    // A later launch that has not sent a whole message by then is dropped.
    static constexpr int MESSAGE_DEADLINE_MS = 5000;

    enum class Role {
        First,      // this process holds the lock; later launches reach the message handler
        Forwarded,  // the running instance took this launch's arguments; exit with status 0
    };

    // The data folder through the descriptor the start opened and checked (one without a descriptor is
    // opened by its path at claim(), made when missing, and checked as the data folder is).
    explicit SingleInstance(core::FolderHandle folder);
    explicit SingleInstance(std::filesystem::path folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock or forwards `arguments` to the holder. Fails when no folder for the socket can be
    // found, or when the holder of the lock does not take the message within a few seconds.
    [[nodiscard]] std::expected<Role, DesktopError> claim(const std::vector<std::string>& arguments);

    // Called on the engine thread with the arguments of each later launch (first instance only).
    void set_message_handler(std::function<void(std::vector<std::string>)> handler);

    // The local socket's path: inside the folder, or, when that would be too long for a Unix socket,
    // a hashed name in the private folder the first instance recorded in the data folder; empty when
    // none is recorded yet.
    std::string socket_name() const;

private:
    std::string socket_leaf() const;
    [[nodiscard]] std::expected<void, DesktopError> open_folder();
    // True once this process holds the lock, false while another one does; the error says why there is no
    // lock to be had here.
    [[nodiscard]] std::expected<bool, DesktopError> take_lock();
    void release_lock();
    [[nodiscard]] std::expected<Role, DesktopError> claim_without_lock(const std::vector<std::string>& arguments,
                                                                       const DesktopError& why);
    // The folder the first instance recorded for its socket, when it is still a private folder of ours.
    std::filesystem::path recorded_socket_folder() const;
    // The socket's path inside the data folder, through its descriptor where the system allows.
    std::string socket_in_folder() const;
    // $XDG_RUNTIME_DIR, else the private folder recorded by an earlier run, else a new one in the
    // temporary folder; recorded in the data folder for later launches. The socket's path in it.
    [[nodiscard]] std::expected<std::string, DesktopError> make_socket_folder() const;
    [[nodiscard]] std::expected<void, DesktopError> listen();
    bool forward(const std::vector<std::string>& arguments) const;
    void accept_connections();

    core::FolderHandle m_folder;
    int m_lock_fd = -1;  // the locked "instance.lock", held for the run
    std::unique_ptr<QLocalServer> m_server;
    std::shared_ptr<std::function<void(std::vector<std::string>)>> m_handler;
};

}  // namespace framework::desktop
