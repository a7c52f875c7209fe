#pragma once
// PortalSettings: the desktop's appearance and motion settings, read over the XDG desktop portal
// (org.freedesktop.portal.Settings) and followed through its SettingChanged signal. Colour scheme 1
// ("prefer dark") is dark and anything else light; reduced motion comes from the portal's own key
// when the desktop has it, else from GNOME's "enable-animations". Reads are asynchronous, so a slow
// or missing portal never holds up start-up: until it answers, the values are light and not reduced.
// Engine thread.

#include "framework/desktop/environment_values.h"

#include <QDBusConnection>
#include <QObject>

#include <functional>
#include <optional>

class QDBusVariant;
class QString;

namespace framework::desktop {

class PortalSettings : public QObject {
    Q_OBJECT

public:
    explicit PortalSettings(QDBusConnection bus);

    // Starts the reads and the watch; `changed` runs on the engine thread after a value changed.
    void start(std::function<void()> changed);

    Appearance appearance() const { return m_appearance; }
    // Nothing while the desktop has not said.
    std::optional<bool> prefers_reduced_motion() const;
    // Whether a portal answered at least one read.
    bool has_answered() const { return m_has_answered; }
    // Whether the desktop's later changes reach the program.
    bool follows_changes() const { return m_follows_changes; }

private slots:
    void on_setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& name_space, const QString& key);
    // Applies one setting's value; true when a value the program sees changed.
    bool apply(const QString& name_space, const QString& key, const QVariant& value);

    QDBusConnection m_bus;
    std::function<void()> m_changed;
    Appearance m_appearance = Appearance::Light;
    std::optional<bool> m_portal_reduced_motion;
    std::optional<bool> m_gnome_reduced_motion;
    bool m_has_answered = false;
    bool m_follows_changes = false;
};

}  // namespace framework::desktop
