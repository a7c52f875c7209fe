#pragma once
// FileLength: the length of the playing file as the decoder knows it. A header's length is a guess
// (a FLAC whose total was cut short, an MP3 timed by its first frame's bit rate, a chained file timed
// by its first link): when the decode passes it, the length grows to what the bytes read so far
// suggest; when a count of the whole file is done, or the decode reaches the end, the length is what
// they found, and exact from then on. A file that states no length keeps none.
// Plain value; used by the decode thread only.

#include <cstdint>

namespace tolvex::audio {

// Lengths closer than this to the one known are not worth a correction: the gapless trimming of a
// lossy file alone moves its end by a few tens of ms.
inline constexpr std::uint64_t LENGTH_TOLERANCE_MS = 100;

class FileLength {
public:
    FileLength() = default;
    explicit FileLength(std::uint64_t header_ms) : m_ms(header_ms) {}

    std::uint64_t ms() const { return m_ms; }  // 0: not known
    bool exact() const { return m_exact; }

    // The decode has come to `decoded_ms`; `estimate_ms` is the length the bytes read so far suggest
    // (0 without one). True when the length changed.
    bool decoded_to(std::uint64_t decoded_ms, std::uint64_t estimate_ms);

    // A count of the file's packets or links came to `count_ms`: exact from now on, but for the decode's
    // own end, which counts what plays (packets can be timed at an old rate). True when the length changed.
    bool counted(std::uint64_t count_ms);

    // The decode reached the file's end at `end_ms`: the length for good. True when the length changed.
    bool ends_at(std::uint64_t end_ms);

private:
    bool take(std::uint64_t ms);

    std::uint64_t m_ms = 0;
    bool m_exact = false;
    bool m_final = false;  // the decode's end, which nothing moves
};

}  // namespace tolvex::audio
