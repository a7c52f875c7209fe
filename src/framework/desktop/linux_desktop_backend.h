#pragma once
// LinuxDesktopBackend: the desktop services on a Linux desktop: Qt's file dialogs, Qt's clipboard,
// QDesktopServices for addresses (it starts the desktop's opener directly, never through a shell),
// an XDG autostart entry for the login item, and the environment from the process environment and
// the desktop portal.
// Engine thread, with a QApplication present for pickers and a QGuiApplication for the rest.

#include "framework/desktop/autostart_entry.h"
#include "framework/desktop/desktop_backend.h"

#include <QDBusConnection>

#include <functional>
#include <memory>

namespace framework::desktop {

class PortalSettings;

class LinuxDesktopBackend final : public DesktopBackend {
public:
    // `bus` is where the desktop portal answers: the session bus in the program, a private one in tests.
    LinuxDesktopBackend(LoginItemSpec login_item, QDBusConnection bus);
    ~LinuxDesktopBackend() override;

    DesktopCapabilities capabilities() const override;
    void pick(const PickRequest& request, std::function<void(PickAnswer)> answer) override;
    std::string clipboard_text() override;
    [[nodiscard]] bool set_clipboard_text(const std::string& text) override;
    [[nodiscard]] std::expected<void, DesktopError> open_address(const std::string& address) override;
    [[nodiscard]] std::expected<bool, DesktopError> is_login_item() override;
    [[nodiscard]] std::expected<void, DesktopError> set_login_item(bool enabled) override;
    EnvironmentValues environment() const override;
    void set_environment_listener(std::function<void()> listener) override;

private:
    AutostartEntry m_autostart;
    std::unique_ptr<PortalSettings> m_portal;
    std::shared_ptr<std::function<void()>> m_listener;
};

}  // namespace framework::desktop
