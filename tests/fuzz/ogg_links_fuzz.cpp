// The walk over an Ogg file's page headers that finds the links of a chained file, over the input as
// the file's bytes, with the quick test before it as the decoder runs them. Promises held: the links
// cover the file from its start to its end in order, without gaps or overlaps, and there are no more
// of them than the cap.

#include "audio/native/ogg_links.h"
#include "fuzz/support/fuzz_support.h"

#include <cstring>

namespace {

namespace audio = tolvex::audio;
using tolvex::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const audio::ReadAt read = [data, size](std::uint64_t offset, std::uint8_t* buffer, std::size_t wanted) {
        if (offset >= size)
            return std::int64_t{0};
        const std::size_t n = std::min<std::size_t>(wanted, size - offset);
        std::memcpy(buffer, data + offset, n);
        return static_cast<std::int64_t>(n);
    };
    (void)audio::may_be_chained_ogg(read, size);
    (void)audio::ogg_tail_is_timed(read, size);
    const auto links = audio::find_ogg_links(read, size);
    check(!links.empty() && links.size() <= audio::OGG_MAX_LINKS, "a link count outside 1 to the cap");
    std::uint64_t at = 0;
    for (const audio::OggLink& link : links) {
        check(link.offset == at, "a link that does not start where the one before it ends");
        check(link.length > 0 || links.size() == 1, "an empty link in a chain");
        at += link.length;
    }
    check(at == size, "links that do not end at the file's end");
    check(links.size() < audio::OGG_MAX_LINKS || !links.back().is_timed, "a capped chain whose rest is timed");
    return 0;
}
