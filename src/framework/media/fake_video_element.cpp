/*
 * Links fake elements to the script a test holds: an element registers itself when built, and
 * events sent through the script reach the handler of the element registered last.
 */
#include "framework/media/fake_video_element.h"

#include "framework/core/engine_thread.h"

#include <utility>

namespace framework::media {

bool FakeVideoScript::send(const VideoEvent& event) {
    if (!m_element || !m_element->event_handler())
        return false;
    const VideoEventHandler handler = m_element->event_handler();  // the handler may drop the element
    handler(event);
    return true;
}

FakeVideoElement::FakeVideoElement(std::shared_ptr<FakeVideoScript> script) : m_script(std::move(script)) {
    core::require_engine_thread();
    m_script->m_element = this;
    ++m_script->m_made;
}

FakeVideoElement::~FakeVideoElement() {
    // An older element may die after a newer one has registered; the newer registration must stay.
    if (m_script->m_element == this)
        m_script->m_element = nullptr;
}

VideoElementFactory fake_video_element_factory(std::shared_ptr<FakeVideoScript> script) {
    return [script] { return std::make_unique<FakeVideoElement>(script); };
}

}  // namespace framework::media
