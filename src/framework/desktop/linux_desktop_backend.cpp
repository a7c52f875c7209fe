/*
 * Answers each desktop request through Qt, the autostart entry or the portal settings. Clipboard
 * and address calls check for a GUI application first and fail softly without one. Portal changes
 * reach the program through a shared listener slot, while environment() reads the current values
 * afresh on each call, so a listener is told only that something changed.
 */
#include "framework/desktop/linux_desktop_backend.h"

#include "framework/desktop/environment_reader.h"
#include "framework/desktop/file_picker_dialog.h"
#include "framework/desktop/portal_settings.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace framework::desktop {

namespace {

// The cast of a null instance is null too, so this is false both before any application exists and
// under a plain QCoreApplication.
bool has_gui_application() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

// The portal starts before anyone can have set a listener, so its callback holds the shared slot,
// not a function. It looks into the slot at each change: an empty slot is skipped, and a listener
// set later is found. Sharing ownership also keeps the slot alive for as long as the callback
// exists.
LinuxDesktopBackend::LinuxDesktopBackend(LoginItemSpec login_item, QDBusConnection bus)
    : m_autostart(std::move(login_item)),
      m_portal(std::make_unique<PortalSettings>(std::move(bus))),
      m_listener(std::make_shared<std::function<void()>>()) {
    m_portal->start([listener = m_listener] {
        if (*listener)
            (*listener)();
    });
}

// Defined here because the header only forward-declares PortalSettings, and the unique_ptr needs
// the complete type to delete it.
LinuxDesktopBackend::~LinuxDesktopBackend() = default;

DesktopCapabilities LinuxDesktopBackend::capabilities() const {
    DesktopCapabilities capabilities;
    // The pickers are widgets and need a full QApplication; a QGuiApplication is enough for the
    // clipboard and for addresses.
    capabilities.has_pickers = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    capabilities.has_clipboard = has_gui_application();
    capabilities.can_open_addresses = has_gui_application();
    capabilities.has_login_item = m_autostart.path().has_value();
    capabilities.watches_environment = m_portal->has_answered() && m_portal->follows_changes();
    return capabilities;
}

void LinuxDesktopBackend::pick(const PickRequest& request, std::function<void(PickAnswer)> answer) {
    open_file_picker(request, std::move(answer));
}

std::string LinuxDesktopBackend::clipboard_text() {
    if (!has_gui_application())
        return {};
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard).toStdString();
}

bool LinuxDesktopBackend::set_clipboard_text(const std::string& text) {
    if (!has_gui_application())
        return false;
    const QString value = QString::fromStdString(text);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(value, QClipboard::Clipboard);
    // The clipboard gives no answer of its own; what reads back is what the desktop took.
    return clipboard->text(QClipboard::Clipboard) == value;
}

std::expected<void, DesktopError> LinuxDesktopBackend::open_address(const std::string& address) {
    if (!has_gui_application())
        return std::unexpected(
            DesktopError{DesktopErrorKind::Unavailable, "opening addresses needs the desktop application"});
    // Strict parsing leaves a malformed address as an invalid URL instead of repairing it into a
    // different one.
    if (!QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode)))
        return std::unexpected(DesktopError{DesktopErrorKind::System, "no program of the desktop opened the address"});
    return {};
}

std::expected<bool, DesktopError> LinuxDesktopBackend::is_login_item() {
    return m_autostart.is_enabled();
}

std::expected<void, DesktopError> LinuxDesktopBackend::set_login_item(bool enabled) {
    return m_autostart.set_enabled(enabled);
}

EnvironmentValues LinuxDesktopBackend::environment() const {
    EnvironmentValues values;
    values.locale = locale_from_environment();
    // An override wins over the portal for both settings; reduced motion falls back to false when
    // neither gives a value.
    values.appearance = appearance_override().value_or(m_portal->appearance());
    values.prefers_reduced_motion =
        reduced_motion_override().value_or(m_portal->prefers_reduced_motion().value_or(false));
    values.platform_kind = PlatformKind::Desktop;
    return values;
}

void LinuxDesktopBackend::set_environment_listener(std::function<void()> listener) {
    *m_listener = std::move(listener);
}

}  // namespace framework::desktop
