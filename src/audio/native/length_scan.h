#pragma once
// LengthScan: the length of a file counted from its packets, for a file whose container gives no
// length of its own, so that FFmpeg guessed one from the first frame's bit rate (an MP3 without its
// length frame, raw AAC): a second reader goes through the file's packets without decoding them and
// adds up their times. It runs in slices, in the decode thread's idle time while the ring is full.
// Made and used by the decode thread only; outside input: every packet read is a bounded step.

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

struct AVPacket;

namespace tolvex::audio {

class MediaInput;

// Packets read per slice: a few milliseconds of work for the usual formats.
inline constexpr int LENGTH_SCAN_SLICE_PACKETS = 512;

class LengthScan {
public:
    LengthScan(std::string path, const std::atomic<bool>* stop);
    ~LengthScan();
    LengthScan(const LengthScan&) = delete;
    LengthScan& operator=(const LengthScan&) = delete;

    enum class State { Going, Done, Failed };

    // Reads the next slice of packets (the first slice opens the file). Once Done, length_ms() holds
    // the file's length; Failed gives nothing (the decode's end stands instead).
    State step();
    std::uint64_t length_ms() const { return m_length_ms; }

private:
    std::string m_path;
    const std::atomic<bool>* m_stop = nullptr;
    std::unique_ptr<MediaInput> m_input;
    AVPacket* m_packet = nullptr;
    int m_stream_index = -1;
    std::int64_t m_start = 0;  // the stream's first time, in its time base
    std::int64_t m_end = 0;    // the end of the latest packet so far, in its time base
    State m_state = State::Going;
    std::uint64_t m_length_ms = 0;
};

}  // namespace tolvex::audio
