#pragma once
// BackHistory: the frames most recently taken from the sample ring, oldest first, kept so that the DJ
// deck can play backwards over what has already played. Its room is reserved once, up front; a push
// into a full history drops the oldest frame, so it never grows on the device's thread.
// Owned by the output stage on the device's thread.

#include "audio/dsp/stereo_frame.h"

#include <cstddef>
#include <memory>

namespace tolvex::audio {

class BackHistory {
public:
    explicit BackHistory(std::size_t limit)
        : m_frames(std::make_unique<StereoFrame[]>(limit > 0 ? limit : 1)), m_limit(limit > 0 ? limit : 1) {}

    std::size_t size() const { return m_size; }
    std::size_t limit() const { return m_limit; }

    void clear() {
        m_start = 0;
        m_size = 0;
    }

    void push(StereoFrame frame) {
        if (m_size == m_limit) {
            m_frames[m_start] = frame;
            m_start = next(m_start);
            return;
        }
        std::size_t slot = m_start + m_size;
        if (slot >= m_limit)
            slot -= m_limit;
        m_frames[slot] = frame;
        ++m_size;
    }

    // Frame `index` counted from the oldest (0) to the newest (size() - 1).
    StereoFrame at(std::size_t index) const {
        std::size_t slot = m_start + index;
        if (slot >= m_limit)
            slot -= m_limit;
        return m_frames[slot];
    }

private:
    std::size_t next(std::size_t slot) const { return slot + 1 == m_limit ? 0 : slot + 1; }

    std::unique_ptr<StereoFrame[]> m_frames;
    std::size_t m_limit;
    std::size_t m_start = 0;
    std::size_t m_size = 0;
};

}  // namespace tolvex::audio
