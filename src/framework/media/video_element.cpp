/*
 * Makes video elements through one factory slot that scopes can replace. An installed factory
 * wins; otherwise the video module is loaded and its entry called. If that fails, the caller still
 * gets an element, one that reports the reason as its error.
 */
#include "framework/media/video_element.h"

#include "framework/core/engine_thread.h"
#include "framework/core/loaded_module.h"
#include "framework/log/log.h"
#include "framework/media/unavailable_video_element.h"
#include "framework/media/video_module.h"

#include <utility>

namespace framework::media {

namespace {

// Empty until a scope installs a factory; an empty one tests false and leads to the module.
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
    // Reached only by a value outside the enum.
    return "unknown";
}

std::unique_ptr<VideoElement> make_video_element() {
    core::require_engine_thread();
    if (const auto& factory = installed_factory())
        return factory();
    // Qt Multimedia and what it links (PulseAudio among them) are loaded at the first local video.
    const auto module = core::load_module(VIDEO_MODULE);
    // Null after a failed load as well as for a missing entry; the reason below tells them apart.
    VideoModuleEntry* entry = module ? (*module)->function<VideoModuleEntry>(VIDEO_MODULE_ENTRY) : nullptr;
    if (!entry) {
        const std::string reason = module ? std::string("the video module has no entry") : module.error().message;
        log::error("framework::media", "video: " + reason);
        return std::make_unique<UnavailableVideoElement>("the video cannot be played: " + reason);
    }
    return std::unique_ptr<VideoElement>(entry());
}

ScopedVideoElementFactory::ScopedVideoElementFactory(VideoElementFactory factory)
    : m_previous(std::exchange(installed_factory(), std::move(factory))) {}

// Nested scopes must end in reverse order, or a stale factory is put back.
ScopedVideoElementFactory::~ScopedVideoElementFactory() {
    installed_factory() = std::move(m_previous);
}

}  // namespace framework::media
