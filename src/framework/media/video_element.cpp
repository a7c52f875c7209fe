#include "framework/media/video_element.h"

#include "framework/core/engine_thread.h"
#include "framework/media/qt_video_element.h"

#include <utility>

namespace framework::media {

namespace {

VideoElementFactory& installed_factory() {
    static VideoElementFactory factory;
    return factory;
}

}  // namespace

std::string_view video_event_kind_name(VideoEventKind kind) {
    switch (kind) {
        case VideoEventKind::Loaded:
            return "loaded";
        case VideoEventKind::TimeUpdate:
            return "time_update";
        case VideoEventKind::Ended:
            return "ended";
        case VideoEventKind::Error:
            return "error";
    }
    return "unknown";
}

std::unique_ptr<VideoElement> make_video_element() {
    core::require_engine_thread();
    if (const auto& factory = installed_factory())
        return factory();
    return std::make_unique<QtVideoElement>();
}

ScopedVideoElementFactory::ScopedVideoElementFactory(VideoElementFactory factory)
    : m_previous(std::exchange(installed_factory(), std::move(factory))) {}

ScopedVideoElementFactory::~ScopedVideoElementFactory() {
    installed_factory() = std::move(m_previous);
}

}  // namespace framework::media
