#pragma once
// BridgeEndpoint: the one object a view publishes to its page over Qt WebChannel. Its only method
// takes a message's JSON text; its only signal carries the host's messages to the page. It checks
// nothing itself: the view that owns it checks the frame, the origin and the size of what arrives.
// Main thread; owned by its view.

#include <QObject>
#include <QString>

#include <functional>

namespace framework::web {

// The name the page-side bridge finds the endpoint under.
inline constexpr const char* BRIDGE_OBJECT_NAME = "hostBridge";

class BridgeEndpoint final : public QObject {
    Q_OBJECT

public:
    using Receiver = std::function<void(const QString& text)>;

    explicit BridgeEndpoint(Receiver receiver, QObject* parent = nullptr);

    // Sends one JSON text to the page's listeners.
    void deliver(const QString& text) { emit delivered(text); }

public slots:
    // Called by the page, through the channel, with one message's JSON text.
    void post(const QString& text);

signals:
    void delivered(const QString& text);

private:
    Receiver m_receiver;
};

}  // namespace framework::web
