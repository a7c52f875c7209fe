// A chain of many short Opus links, as a recording cut into pieces is: every link starts with its own
// pre-skip, which the codec drops and which is no playing time, and a chain longer than the link walk's
// cap ends in a tail the walk has not timed, into which a seek lands or is refused while the sound goes on.

#include "audio/audio_fixtures.h"
#include "audio/native/decoder.h"
#include "audio/ogg_pages.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tolvex::audio {
namespace {

using testing::make_audio;
using testing::pages_of;
using testing::repaged;
using testing::sine_input;
using tolvex::testing::read_file;
using tolvex::testing::TempFolder;
using tolvex::testing::write_file;

constexpr std::uint64_t LINK_MS = 50;

// `links` links of 50 ms of Opus at 48 kHz, each with a serial of its own (and so its own pre-skip).
std::filesystem::path make_opus_chain(const TempFolder& folder, std::size_t links) {
    const auto pages =
        pages_of(read_file(make_audio(folder / "link.opus", sine_input(440, 48000, 0.05), {"-c:a", "libopus"})));
    std::string chain;
    for (std::size_t i = 0; i < links; ++i) {
        for (const std::string& page : pages)
            chain += repaged(page, static_cast<std::uint32_t>(i + 1), std::nullopt);
    }
    const auto path = folder / "chain.opus";
    write_file(path, chain);
    return path;
}

// Decodes until `ms` of the file have been given (or the end); the position reached, in ms.
std::uint64_t decode_to(Decoder& decoder, std::uint64_t ms) {
    const std::uint64_t rate = decoder.format().sample_rate;
    while (decoder.next_position() * 1000 / rate < ms) {
        if (decoder.decode_next().status != Decoder::Status::Frames)
            break;
    }
    return decoder.next_position() * 1000 / rate;
}

TEST(ChainedOpus, pre_skip_is_no_playing_time) {
    TempFolder folder("tolvex-chained-opus");
    constexpr std::size_t LINKS = 200;
    auto decoder = Decoder::open(make_opus_chain(folder, LINKS).string());
    ASSERT_TRUE(decoder) << decoder.error();
    // The decode through the whole chain: 200 links of 50 ms, not 56.5 ms each.
    Decoder::Status status = Decoder::Status::Frames;
    std::uint64_t frames = 0;
    while ((status = (*decoder)->decode_next().status) == Decoder::Status::Frames)
        frames += (*decoder)->frames().size();
    EXPECT_EQ(status, Decoder::Status::EndOfFile);
    EXPECT_NEAR(static_cast<double>(frames), LINKS * 48000.0 * LINK_MS / 1000, 48.0 * LINKS);
    EXPECT_NEAR(static_cast<double>((*decoder)->length().ms()), LINKS * LINK_MS, LINKS * 1.0);
    EXPECT_TRUE((*decoder)->length().exact());
    // A position in the chain counts the links' sound alone.
    auto again = Decoder::open((folder / "chain.opus").string());
    ASSERT_TRUE(again);
    EXPECT_NEAR(static_cast<double>(decode_to(**again, 100 * LINK_MS)), 100 * LINK_MS, 25);
    std::uint64_t given = 0;
    ASSERT_TRUE((*again)->seek(150 * LINK_MS));
    given = (*again)->first_position();
    EXPECT_EQ(given * 1000 / 48000, 150 * LINK_MS);
}

TEST(ChainedOpus, its_length_once_the_links_are_timed_leaves_out_the_pre_skip) {
    TempFolder folder("tolvex-chained-opus");
    constexpr std::size_t LINKS = 300;
    auto decoder = Decoder::open(make_opus_chain(folder, LINKS).string());
    ASSERT_TRUE(decoder) << decoder.error();
    for (std::size_t slices = 0; (*decoder)->has_idle_work() && slices < 2 * LINKS; ++slices)
        (*decoder)->do_idle_work();
    EXPECT_NEAR(static_cast<double>((*decoder)->length().ms()), LINKS * LINK_MS, LINKS * 1.0);
}

TEST(ChainedOpus, a_seek_into_the_untimed_tail_past_the_link_cap_keeps_the_sound_going) {
    TempFolder folder("tolvex-chained-opus");
    constexpr std::size_t LINKS = OGG_MAX_LINKS + 400;
    auto decoder = Decoder::open(make_opus_chain(folder, LINKS).string());
    ASSERT_TRUE(decoder) << decoder.error();
    decode_to(**decoder, 500);
    const auto decodes_on = [&](std::uint64_t from_ms) {
        // On through several links.
        for (int i = 0; i < 200; ++i) {
            const auto step = (*decoder)->decode_next();
            ASSERT_EQ(step.status, Decoder::Status::Frames) << step.error << " after " << i << " steps";
        }
        EXPECT_GT((*decoder)->next_position() * 1000 / 48000, from_ms + 20 * LINK_MS);
    };
    // A point inside the tail is refused: the decode goes on where it was.
    const std::uint64_t before = (*decoder)->next_position();
    const auto refused = (*decoder)->seek((OGG_MAX_LINKS + 200) * LINK_MS);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "that position lies among links past the ones that can be sought");
    EXPECT_EQ((*decoder)->next_position(), before);
    decodes_on(before * 1000 / 48000);

    // The tail's start lands, and plays on into the links inside it.
    const std::uint64_t tail_start = (OGG_MAX_LINKS - 1) * LINK_MS;
    ASSERT_TRUE((*decoder)->seek(tail_start));
    EXPECT_NEAR(static_cast<double>((*decoder)->first_position() * 1000 / 48000), tail_start, 5);
    decodes_on(tail_start);
    // And back to a link before it.
    ASSERT_TRUE((*decoder)->seek(1000 * LINK_MS));
    EXPECT_EQ((*decoder)->first_position() * 1000 / 48000, 1000 * LINK_MS);
    decodes_on(1000 * LINK_MS);
}

}  // namespace
}  // namespace tolvex::audio
