#pragma once
// DesktopServices: the program's door to the desktop. It checks every request before the backend
// sees it (picker filters, addresses: only http, https and local folders or plain files), refuses
// what the backend cannot do, and delivers every answer later through the engine thread's event
// loop, never from inside the call, so an awaiting task can always register before it is woken.
// Answers still queued when the services are destroyed are dropped.
// Engine thread only.

#include "framework/desktop/desktop_backend.h"

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace framework::desktop {

class DesktopServices {
public:
    template <typename T>
    using Answer = std::function<void(std::expected<T, DesktopError>)>;
    using ListenerId = std::uint64_t;
    using EnvironmentListener = std::function<void(const EnvironmentValues&)>;

    explicit DesktopServices(std::unique_ptr<DesktopBackend> backend);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    DesktopCapabilities capabilities() const { return m_backend->capabilities(); }
    DesktopBackend& backend() { return *m_backend; }

    // One picker at a time: a second request while one is open answers `busy`. The answer holds only
    // existing paths of the requested kind (one unless multiple); a choice of none is cancelled.
    void pick(PickRequest request, std::function<void(PickAnswer)> answer);

    // Plain text on the clipboard, empty when none; writing answers `unavailable` or `system` on failure.
    std::string clipboard_text();
    [[nodiscard]] std::expected<void, DesktopError> set_clipboard_text(const std::string& text);

    // Opens an http or https address in the browser, or a local folder or plain file by its file
    // address, with the desktop's default program. Other schemes answer `refused`.
    void open_address(const std::string& address, Answer<void> answer);
    // Shows a local folder in the file manager.
    void open_folder(const std::filesystem::path& folder, Answer<void> answer);

    // Opening at login: the current state, and turning it on or off.
    void query_login_item(Answer<bool> answer);
    void set_login_item(bool enabled, Answer<void> answer);

    // The environment as last reported; listeners hear each change after it happened.
    const EnvironmentValues& environment() const { return m_environment; }
    ListenerId add_environment_listener(EnvironmentListener listener);
    void remove_environment_listener(ListenerId id);

private:
    void post(std::function<void()> work);
    void refresh_environment();

    std::unique_ptr<DesktopBackend> m_backend;
    std::unique_ptr<QObject> m_context;  // queued answers run through it; destroyed first, dropping them
    bool m_is_picking = false;
    EnvironmentValues m_environment;
    std::vector<std::pair<ListenerId, std::shared_ptr<EnvironmentListener>>> m_listeners;
    ListenerId m_next_listener = 1;
    std::shared_ptr<bool> m_is_alive;
};

}  // namespace framework::desktop
