#include "framework/media/unavailable_video_element.h"

#include "framework/media/video_event.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <cstdint>
#include <utility>

namespace framework::media {

UnavailableVideoElement::UnavailableVideoElement(std::string reason)
    : m_reason(std::move(reason)), m_alive(std::make_shared<UnavailableVideoElement*>(this)) {}

UnavailableVideoElement::~UnavailableVideoElement() {
    *m_alive = nullptr;
}

void UnavailableVideoElement::set_source(std::string path) {
    (void)path;
    // A later turn, as with a real element: the handler may drop this element. Only the last source's
    // error arrives.
    *m_alive = nullptr;
    m_alive = std::make_shared<UnavailableVideoElement*>(this);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [alive = std::weak_ptr(m_alive)] {
            const auto token = alive.lock();
            if (!token || !*token || !(*token)->m_handler)
                return;
            UnavailableVideoElement& element = **token;
            const VideoEventHandler handler = element.m_handler;  // the element may go inside
            handler(VideoEvent::error(element.m_reason));
        },
        Qt::QueuedConnection);
}

}  // namespace framework::media
