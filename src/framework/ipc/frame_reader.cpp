/*
 * Turns a byte stream into JSON values and back. feed() appends what arrived to a buffer, parses
 * each complete frame and leaves an unfinished tail for the next call. The first fault is stored
 * and returned by every later call, so a reader never resumes after one. write_frame() builds the
 * same layout: the length, high byte first, then the text.
 */
#include "framework/ipc/frame_reader.h"

#include "framework/json/parse.h"

namespace framework::ipc {

std::expected<std::vector<nlohmann::json>, ChannelError> FrameReader::feed(std::string_view bytes) {
    if (m_fault)
        return std::unexpected(*m_fault);
    m_buffer.append(bytes);
    std::vector<nlohmann::json> values;
    std::size_t at = 0;
    while (m_buffer.size() - at >= 4) {
        // The step through unsigned char keeps a byte of 0x80 or more from turning negative and
        // setting the high bits. The bytes 00 00 01 02 give a length of 258.
        const auto byte = [&](std::size_t i) {
            return static_cast<std::size_t>(static_cast<unsigned char>(m_buffer[at + i]));
        };
        const std::size_t length = (byte(0) << 24) | (byte(1) << 16) | (byte(2) << 8) | byte(3);
        // Checked before the body is waited for, so an oversized frame is refused as soon as its
        // length is known.
        if (length > FRAME_CAP) {
            m_fault = ChannelError{ChannelErrorKind::OverCap,
                                   "a frame of " + std::to_string(length) + " bytes is over the cap"};
            break;
        }
        if (m_buffer.size() - at - 4 < length)
            break;
        json::ParseOptions options;
        options.reject_duplicates = false;
        options.max_depth = FRAME_DEPTH_CAP;
        options.max_bytes = FRAME_CAP;
        auto value = json::parse(std::string_view(m_buffer).substr(at + 4, length), options);
        if (!value) {
            m_fault = ChannelError{
                value.error().kind == json::ErrorKind::Depth ? ChannelErrorKind::OverCap : ChannelErrorKind::NotJson,
                "a frame is not JSON: " + value.error().text};
            break;
        }
        values.push_back(std::move(*value));
        at += 4 + length;
    }
    // Values already parsed in this call are dropped along with the buffer.
    if (m_fault) {
        m_buffer.clear();
        return std::unexpected(*m_fault);
    }
    m_buffer.erase(0, at);
    return values;
}

std::expected<std::string, ChannelError> write_frame(const nlohmann::json& value) {
    // Invalid UTF-8 in a string becomes the replacement character; the default handler would
    // throw.
    const std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > FRAME_CAP)
        return std::unexpected(ChannelError{ChannelErrorKind::OverCap, "the value is over the frame cap"});
    std::string frame;
    frame.reserve(4 + text.size());
    const auto length = static_cast<std::uint32_t>(text.size());
    frame.push_back(static_cast<char>((length >> 24) & 0xff));
    frame.push_back(static_cast<char>((length >> 16) & 0xff));
    frame.push_back(static_cast<char>((length >> 8) & 0xff));
    frame.push_back(static_cast<char>(length & 0xff));
    frame.append(text);
    return frame;
}

}  // namespace framework::ipc
