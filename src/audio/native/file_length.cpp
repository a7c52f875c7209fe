#include "audio/native/file_length.h"

#include <algorithm>

namespace tolvex::audio {

bool FileLength::decoded_to(std::uint64_t decoded_ms, std::uint64_t estimate_ms) {
    if (m_exact || m_ms == 0 || decoded_ms <= m_ms + LENGTH_TOLERANCE_MS)
        return false;
    // At least an eighth beyond the decode, so that an estimate that keeps falling short costs a few
    // corrections, not one per packet.
    m_ms = std::max(estimate_ms, decoded_ms + std::max(LENGTH_TOLERANCE_MS, decoded_ms / 8));
    return true;
}

bool FileLength::counted(std::uint64_t count_ms) {
    if (m_exact || m_ms == 0)
        return false;
    m_exact = true;
    return take(count_ms);
}

bool FileLength::ends_at(std::uint64_t end_ms) {
    if (m_final || m_ms == 0)
        return false;
    m_exact = true;
    m_final = true;
    return take(end_ms);
}

bool FileLength::take(std::uint64_t ms) {
    const std::uint64_t difference = ms > m_ms ? ms - m_ms : m_ms - ms;
    if (difference <= LENGTH_TOLERANCE_MS)
        return false;
    m_ms = ms;
    return true;
}

}  // namespace tolvex::audio
