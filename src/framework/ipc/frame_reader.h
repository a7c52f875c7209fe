#pragma once
// Frames of the channel between the program and a helper process: a 4-byte big-endian length, then that
// many bytes of JSON text. The reader takes bytes as they arrive and gives whole values; a frame past
// FRAME_CAP, nested past FRAME_DEPTH_CAP or not JSON is a fault that ends the channel (the other side is
// not trusted to keep the form). Writing gives the bytes of one frame.
// Pure; any thread (one reader per channel).

#include "framework/core/error.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework::ipc {

inline constexpr std::size_t FRAME_CAP = 16u << 20;
inline constexpr std::size_t FRAME_DEPTH_CAP = 64;

// What went wrong with a channel: its frames or its socket.
enum class ChannelErrorKind {
    OverCap,    // a frame longer than FRAME_CAP or nested deeper than FRAME_DEPTH_CAP
    NotJson,    // a frame that is not one JSON value
    OtherUser,  // the process at the other end runs as another user
    Unusable,   // the socket could not be made or taken over
};

using ChannelError = core::Error<ChannelErrorKind>;

class FrameReader {
public:
    // The values completed by these bytes, in order, or the fault; after a fault every call fails.
    [[nodiscard]] std::expected<std::vector<nlohmann::json>, ChannelError> feed(std::string_view bytes);

    std::size_t buffered() const { return m_buffer.size(); }

private:
    std::string m_buffer;
    std::optional<ChannelError> m_fault;
};

// One frame's bytes; a fault when the value's text passes FRAME_CAP.
[[nodiscard]] std::expected<std::string, ChannelError> write_frame(const nlohmann::json& value);

}  // namespace framework::ipc
