// A peer on the session bus that sends the media controls a huge argument (a 100 MB OpenUri, which the
// bus forwards: it takes messages up to 1 GB): the player goes on answering, and its commands still
// arrive, over a connection made again when the bus library dropped the one that met the message.

#include "engine_test.h"
#include "framework/desktop/media_command_queue.h"
#include "framework/desktop/mpris_backend.h"
#include "framework/log/log.h"
#include "private_session_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using namespace framework::desktop;
using tolvex::testing::spin_until;

const QString PLAYER_NAME = QStringLiteral("org.mpris.MediaPlayer2.tolvex");
const QString PLAYER_PATH = QStringLiteral("/org/mpris/MediaPlayer2");
const QString PLAYER_INTERFACE = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisLargeArgument : public tolvex::testing::EngineThreadTest {
protected:
    void SetUp() override {
        EngineThreadTest::SetUp();
        bus = std::make_unique<tolvex::testing::PrivateSessionBus>();
        ASSERT_TRUE(bus->is_running()) << "dbus-daemon did not start";
        auto created = MprisBackend::create(
            [this](const QString& name) { return QDBusConnection::connectToBus(bus->address(), name); },
            MprisIdentity{"tolvex", "Tolvex", "app.tolvex.player"}, queue);
        ASSERT_TRUE(created) << created.error().message;
        backend = *created;
    }

    void TearDown() override {
        backend.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("peer"));
        bus.reset();
        EngineThreadTest::TearDown();
    }

    // Sends `call` without waiting; the reply, if any, is not wanted.
    static void send(QDBusConnection& peer, QDBusMessage call) {
        call.setAutoStartService(false);
        ASSERT_TRUE(peer.send(call));
    }

    std::unique_ptr<tolvex::testing::PrivateSessionBus> bus;
    MediaCommandQueue queue;
    std::shared_ptr<MprisBackend> backend;
};

TEST_F(MprisLargeArgument, a_huge_open_uri_leaves_the_controls_answering) {
    framework::log::Capture log;
    QDBusConnection peer = bus->connect(QStringLiteral("peer"));
    ASSERT_TRUE(peer.isConnected());
    QDBusMessage open = QDBusMessage::createMethodCall(PLAYER_NAME, PLAYER_PATH, PLAYER_INTERFACE, "OpenUri");
    open << QString(100 * 1000 * 1000, QLatin1Char('a'));
    send(peer, open);

    // Then an ordinary command, as a shell sends one at each press of a media key, until it arrives.
    const QDBusMessage stop = QDBusMessage::createMethodCall(PLAYER_NAME, PLAYER_PATH, PLAYER_INTERFACE, "Stop");
    std::vector<MediaCommand> received;
    QElapsedTimer since_sent;
    const bool arrived = spin_until(
        [&] {
            for (const auto& command : queue.drain())
                received.push_back(command);
            if (received.empty() && (!since_sent.isValid() || since_sent.elapsed() > 250)) {
                send(peer, stop);
                since_sent.start();
            }
            return !received.empty();
        },
        30000);
    ASSERT_TRUE(arrived) << "the media controls stopped answering";
    EXPECT_EQ(received.front().kind, MediaCommandKind::Stop);
    QDBusMessage identity =
        QDBusMessage::createMethodCall(PLAYER_NAME, PLAYER_PATH, "org.freedesktop.DBus.Properties", "Get");
    identity << QStringLiteral("org.mpris.MediaPlayer2") << QStringLiteral("Identity");
    const QDBusMessage reply = peer.call(identity, QDBus::BlockWithGui, 10000);
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    EXPECT_TRUE(log.contains(framework::log::Level::Info, "framework::desktop", "media controls: connected again"));
}

}  // namespace
