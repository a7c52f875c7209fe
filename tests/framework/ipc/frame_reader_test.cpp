// The web host channel's frames: values split across reads, and the faults that end a channel (a length
// over the cap, nesting over the cap, text that is not JSON), which stay faults.

#include "framework/ipc/frame_reader.h"

#include <gtest/gtest.h>

namespace framework::ipc {
namespace {

// Builds a frame by hand, so that texts write_frame would not produce can be sent too. The length
// goes first as four bytes, highest byte first: "[1,2]" has 5 bytes and starts with 00 00 00 05.
std::string frame_of(std::string_view text) {
    std::string frame(4, '\0');
    const auto length = static_cast<std::uint32_t>(text.size());
    for (int i = 0; i < 4; ++i)
        frame[i] = static_cast<char>((length >> (24 - 8 * i)) & 0xff);
    return frame + std::string(text);
}

TEST(FrameReader, values_come_whole_whatever_the_reads) {
    const std::string bytes = *write_frame({{"ev", "reply"}, {"call", 1}, {"ok", true}}) + frame_of("[1,2]");
    // Each cut from 0 to the full size is tried, so the split falls inside the length, inside the
    // text, between the frames, and at both ends, where one read is empty.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        FrameReader reader;
        auto first = reader.feed(std::string_view(bytes).substr(0, cut));
        auto second = reader.feed(std::string_view(bytes).substr(cut));
        ASSERT_TRUE(first && second);
        std::vector<nlohmann::json> all = *first;
        all.insert(all.end(), second->begin(), second->end());
        ASSERT_EQ(all.size(), 2u) << cut;
        EXPECT_EQ(all[0].at("call"), 1);
        EXPECT_EQ(all[1], nlohmann::json::array({1, 2}));
        // Nothing may be left over once both frames are complete.
        EXPECT_EQ(reader.buffered(), 0u);
    }
}

TEST(FrameReader, faults_end_the_channel_and_stay) {
    struct Case {
        const char* name;
        std::string bytes;
        ChannelErrorKind kind;
    };
    // The first case announces 4294967295 bytes and sends two, so the fault must come from the
    // length alone, without waiting for the text.
    const std::vector<Case> cases = {
        {"length over the cap", std::string("\xff\xff\xff\xff", 4) + "{}", ChannelErrorKind::OverCap},
        {"nesting over the cap",
         frame_of(std::string(FRAME_DEPTH_CAP + 1, '[') + std::string(FRAME_DEPTH_CAP + 1, ']')),
         ChannelErrorKind::OverCap},
        {"not JSON", frame_of("{\"a\":"), ChannelErrorKind::NotJson},
        {"two values in one frame", frame_of("1 2"), ChannelErrorKind::NotJson},
    };
    for (const auto& c : cases) {
        FrameReader reader;
        const auto fault = reader.feed(c.bytes);
        ASSERT_FALSE(fault.has_value()) << c.name;
        EXPECT_EQ(fault.error().kind, c.kind) << c.name << ": " << fault.error();
        // This frame is good by itself; it must still return the first fault, because a reader
        // does not recover. A new channel needs a new reader.
        const auto after = reader.feed(frame_of("1"));
        ASSERT_FALSE(after.has_value()) << c.name << ": a fault stays";
        EXPECT_EQ(after.error(), fault.error()) << c.name;
    }
    FrameReader nested;
    // The cap itself is allowed: FRAME_DEPTH_CAP nested arrays are read, and one more is the fault
    // in the table above.
    const std::string deep = std::string(FRAME_DEPTH_CAP, '[') + std::string(FRAME_DEPTH_CAP, ']');
    EXPECT_TRUE(nested.feed(frame_of(deep)).has_value()) << "nesting at the cap is read";
}

}  // namespace
}  // namespace framework::ipc
