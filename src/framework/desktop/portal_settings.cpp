#include "framework/desktop/portal_settings.h"

#include "framework/desktop/desktop_log.h"
#include "framework/log/log.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace framework::desktop {

namespace {

const QString PORTAL_SERVICE = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PORTAL_PATH = QStringLiteral("/org/freedesktop/portal/desktop");
const QString SETTINGS_INTERFACE = QStringLiteral("org.freedesktop.portal.Settings");
const QString APPEARANCE_NAMESPACE = QStringLiteral("org.freedesktop.appearance");
const QString GNOME_INTERFACE_NAMESPACE = QStringLiteral("org.gnome.desktop.interface");
const QString COLOR_SCHEME_KEY = QStringLiteral("color-scheme");
const QString REDUCED_MOTION_KEY = QStringLiteral("reduced-motion");
const QString ENABLE_ANIMATIONS_KEY = QStringLiteral("enable-animations");
constexpr uint PREFER_DARK = 1;
constexpr uint REDUCED_MOTION = 1;
// A portal that is activated on demand may take a moment; after this the read is dropped.
constexpr int READ_TIMEOUT_MS = 3000;

// Read answers the value boxed in a second variant; SettingChanged and newer portals box it once.
QVariant unbox(QVariant value) {
    for (int depth = 0; depth < 3 && value.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

// The portal types these settings as uint32; a desktop that sends another integer type is taken too.
std::optional<uint> as_unsigned(const QVariant& value) {
    switch (value.metaType().id()) {
        case QMetaType::UInt:
        case QMetaType::Int:
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::Short:
            return value.toUInt();
        default:
            return std::nullopt;
    }
}

}  // namespace

PortalSettings::PortalSettings(QDBusConnection bus) : m_bus(std::move(bus)) {}

std::optional<bool> PortalSettings::prefers_reduced_motion() const {
    return m_portal_reduced_motion ? m_portal_reduced_motion : m_gnome_reduced_motion;
}

void PortalSettings::start(std::function<void()> changed) {
    m_changed = std::move(changed);
    if (!m_bus.isConnected())
        return;
    // The slot names QDBusVariant: until its type is registered in the process, the bus refuses the
    // connection, and no change of the desktop's settings would reach the program.
    qRegisterMetaType<QDBusVariant>();
    m_follows_changes = m_bus.connect(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, QStringLiteral("SettingChanged"),
                                      this, SLOT(on_setting_changed(QString, QString, QDBusVariant)));
    if (!m_follows_changes)
        log::warn(DESKTOP_LOG_TARGET, "the desktop portal's setting changes cannot be followed");
    read(APPEARANCE_NAMESPACE, COLOR_SCHEME_KEY);
    read(APPEARANCE_NAMESPACE, REDUCED_MOTION_KEY);
    read(GNOME_INTERFACE_NAMESPACE, ENABLE_ANIMATIONS_KEY);
}

void PortalSettings::read(const QString& name_space, const QString& key) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(PORTAL_SERVICE, PORTAL_PATH, SETTINGS_INTERFACE, QStringLiteral("Read"));
    call << name_space << key;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, READ_TIMEOUT_MS), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, name_space, key](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        const QDBusMessage reply = done->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;  // no portal, or a desktop without this setting
        m_has_answered = true;
        if (apply(name_space, key, unbox(reply.arguments().constFirst())) && m_changed)
            m_changed();
    });
}

void PortalSettings::on_setting_changed(const QString& name_space, const QString& key, const QDBusVariant& value) {
    if (apply(name_space, key, unbox(value.variant())) && m_changed)
        m_changed();
}

bool PortalSettings::apply(const QString& name_space, const QString& key, const QVariant& value) {
    const auto reduced_before = prefers_reduced_motion();
    const Appearance appearance_before = m_appearance;
    const auto number = as_unsigned(value);
    if (name_space == APPEARANCE_NAMESPACE && key == COLOR_SCHEME_KEY && number) {
        m_appearance = *number == PREFER_DARK ? Appearance::Dark : Appearance::Light;
    } else if (name_space == APPEARANCE_NAMESPACE && key == REDUCED_MOTION_KEY && number) {
        m_portal_reduced_motion = *number == REDUCED_MOTION;
    } else if (name_space == GNOME_INTERFACE_NAMESPACE && key == ENABLE_ANIMATIONS_KEY &&
               value.metaType() == QMetaType::fromType<bool>()) {
        m_gnome_reduced_motion = !value.toBool();
    } else {
        return false;
    }
    return appearance_before != m_appearance || reduced_before != prefers_reduced_motion();
}

}  // namespace framework::desktop
