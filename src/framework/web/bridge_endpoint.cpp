/*
 * Hands each text the page posts straight to the receiver given at construction.
 */
#include "framework/web/bridge_endpoint.h"

namespace framework::web {

BridgeEndpoint::BridgeEndpoint(Receiver receiver, QObject* parent) : QObject(parent), m_receiver(std::move(receiver)) {}

void BridgeEndpoint::post(const QString& text) {
    // Calling an empty std::function throws, so without a receiver the text is dropped.
    if (m_receiver)
        m_receiver(text);
}

}  // namespace framework::web
