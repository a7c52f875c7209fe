// The appearance and motion settings of the Linux backend against a stand-in desktop portal on a
// private session bus: the colour scheme and reduced motion are read at start, their changes reach
// environment listeners, and the environment variable still overrides the desktop's motion setting.

#include "engine_test.h"
#include "framework/desktop/desktop_services.h"
#include "framework/desktop/environment_reader.h"
#include "framework/desktop/linux_desktop_backend.h"
#include "private_session_bus.h"

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusVariant>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>

namespace {

using namespace framework::desktop;
using tolvex::testing::spin_until;

// org.freedesktop.portal.Settings as xdg-desktop-portal offers it: Read answers the value boxed twice.
class FakePortalSettings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // The parent does two jobs: it deletes the adaptor, and it is the object registered on the
    // bus, where ExportAdaptors makes its adaptors visible.
    explicit FakePortalSettings(QObject* parent) : QDBusAbstractAdaptor(parent) {}

    std::map<std::pair<QString, QString>, QVariant> values;

    // Stores the value before signalling, so a Read made in answer to the signal gets the new one.
    // The signal boxes the value once, where Read boxes it twice.
    void change(const QString& name_space, const QString& key, const QVariant& value) {
        values[{name_space, key}] = value;
        emit SettingChanged(name_space, key, QDBusVariant(value));
    }

public slots:
    QDBusVariant Read(const QString& name_space, const QString& key) {
        const auto found = values.find({name_space, key});
        // A key that was not set answers with an empty string rather than a D-Bus error, so the
        // reader gets a value that is neither number nor flag.
        const QVariant value = found == values.end() ? QVariant(QString()) : found->second;
        return QDBusVariant(QVariant::fromValue(QDBusVariant(value)));
    }

signals:
    void SettingChanged(const QString& name_space, const QString& key, const QDBusVariant& value);
};

class PortalPeer : public tolvex::testing::EngineThreadTest {
protected:
    void SetUp() override {
        EngineThreadTest::SetUp();
        bus = std::make_unique<tolvex::testing::PrivateSessionBus>();
        ASSERT_TRUE(bus->is_running());
        portal_connection = bus->connect(QStringLiteral("portal"));
        portal_object = std::make_unique<QObject>();
        portal = new FakePortalSettings(portal_object.get());
        // The object is exported before the service name is claimed, so whoever sees the name
        // finds the settings already there.
        ASSERT_TRUE(portal_connection.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                     portal_object.get(), QDBusConnection::ExportAdaptors));
        ASSERT_TRUE(portal_connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void TearDown() override {
        // The services go first, while the portal and the connection they use still exist. This
        // also ends the listener before heard is destroyed: heard is declared last and so would
        // otherwise go before services.
        services.reset();
        portal_object.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
        QDBusConnection::disconnectFromBus(QStringLiteral("program"));
        bus.reset();
        EngineThreadTest::TearDown();
    }

    // Called by each test rather than by SetUp, because the portal's values, or its absence, must
    // be in place before the backend reads them at start. The listener is added after
    // construction, so heard holds only what is reported from then on.
    void start_services() {
        services = std::make_unique<DesktopServices>(
            std::make_unique<LinuxDesktopBackend>(LoginItemSpec{"app.tolvex.player", "Tolvex", "/usr/bin/tolvex", {}},
                                                  bus->connect(QStringLiteral("program"))));
        services->add_environment_listener([this](const EnvironmentValues& values) { heard.push_back(values); });
    }

    std::unique_ptr<tolvex::testing::PrivateSessionBus> bus;
    QDBusConnection portal_connection{QStringLiteral("unset")};
    std::unique_ptr<QObject> portal_object;
    // Not owned here: it is deleted with portal_object, its parent.
    FakePortalSettings* portal = nullptr;
    std::unique_ptr<DesktopServices> services;
    std::vector<EnvironmentValues> heard;
};

const QString APPEARANCE = QStringLiteral("org.freedesktop.appearance");
const QString GNOME_INTERFACE = QStringLiteral("org.gnome.desktop.interface");

TEST_F(PortalPeer, a_dark_desktop_is_dark_and_its_change_reaches_listeners) {
    // The setting is an unsigned number: 1 gives dark here, and the 2 sent later gives light.
    portal->values[{APPEARANCE, QStringLiteral("color-scheme")}] = QVariant(uint(1));
    start_services();
    ASSERT_TRUE(spin_until([&] { return services->environment().appearance == Appearance::Dark; }));
    EXPECT_TRUE(services->capabilities().watches_environment);

    portal->change(APPEARANCE, QStringLiteral("color-scheme"), QVariant(uint(2)));
    ASSERT_TRUE(spin_until([&] { return services->environment().appearance == Appearance::Light; }));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back().appearance, Appearance::Light);
}

TEST_F(PortalPeer, reduced_motion_comes_from_the_desktop_unless_the_variable_says_otherwise) {
    // Takes the variable out of the environment for this scope, so that a value set where the
    // tests run cannot decide the result.
    tolvex::testing::ScopedVariable no_override(REDUCED_MOTION_VARIABLE, std::nullopt);
    // The sense is reversed: animations switched off means reduced motion is preferred.
    portal->values[{GNOME_INTERFACE, QStringLiteral("enable-animations")}] = QVariant(false);
    start_services();
    ASSERT_TRUE(spin_until([&] { return services->environment().prefers_reduced_motion; }));

    // The desktop's own key, where it has one, wins over GNOME's.
    portal->change(APPEARANCE, QStringLiteral("reduced-motion"), QVariant(uint(0)));
    // enable-animations is still false and would keep reduced motion on, so only the precedence of
    // the other key can turn it off.
    ASSERT_TRUE(spin_until([&] { return !services->environment().prefers_reduced_motion; }));

    tolvex::testing::ScopedVariable forced(REDUCED_MOTION_VARIABLE, "1");
    // Changing an environment variable sends no signal, so the backend is asked directly instead
    // of waiting for the services to hear of it.
    EXPECT_TRUE(services->backend().environment().prefers_reduced_motion);
}

TEST_F(PortalPeer, without_a_portal_the_desktop_is_light_and_not_watched) {
    // Only the name is given up, but clients look for the portal by that name, so to them it is
    // gone.
    portal_connection.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    start_services();
    // There is no change to wait for, so pending events are run once and the defaults are checked
    // afterwards.
    tolvex::testing::drain_events();
    EXPECT_EQ(services->environment().appearance, Appearance::Light);
    EXPECT_TRUE(heard.empty());
}

}  // namespace

#include "portal_peer_test.moc"
