#pragma once
// The links of a chained Ogg file: several complete Ogg streams one after the other in one file (radio
// recordings cut per song, files joined end to end), each link beginning with its own
// beginning-of-stream pages and free to have another codec set-up, rate and channel count. FFmpeg reads
// such a file as one stream whose timestamps start again at every link, and after a seek it cannot
// read on into the next link; the decoder opens every link as a file of its own instead.
// The links are found from the page headers alone, which also tell whether a link's length can be
// read from them: FFmpeg times a link by the granule positions of its pages, and a granule that is
// negative or runs backwards in its stream makes that length a lie (hours for a second of sound).
// Pure over a reader; any thread. Outside input: the walk ends at the first byte that is not a page
// header, and the number of links is capped.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tolvex::audio {

// At most this many links are told apart; the rest of a longer chain stays one last link, whose pages
// hold several links' granules and so no length of their own.
inline constexpr std::size_t OGG_MAX_LINKS = 4096;
// The streams per link whose granules are followed; pages of further streams are not looked at.
inline constexpr std::size_t OGG_MAX_TIMED_STREAMS = 16;
// How far from its end the quick test looks for the file's last page.
inline constexpr std::size_t OGG_TAIL_BYTES = 64 * 1024;

struct OggLink {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    // Every page's granule position is -1 (no packet ends on it) or a count that never falls in its
    // stream, so the length FFmpeg reads from them is the link's own.
    bool is_timed = true;
    // The last link of a chain longer than the cap, holding the rest of the chain: FFmpeg reads it from
    // its start on through the links in it, but cannot seek inside it.
    bool holds_more_links = false;

    bool operator==(const OggLink&) const = default;
};

// Reads up to `size` bytes at `offset`; returns the count read (0 at the end) or a negative value on an error.
using ReadAt = std::function<std::int64_t(std::uint64_t offset, std::uint8_t* buffer, std::size_t size)>;

// The quick test, two small reads: true when the file starts with an Ogg page and its last page belongs
// to another logical stream than its first, which every chained file shows (and a file that carries two
// streams side by side may show too). False for a file of one plain stream.
[[nodiscard]] bool may_be_chained_ogg(const ReadAt& read, std::uint64_t size);

// The links in file order, together covering the file from its start to its end: link k runs from its
// first beginning-of-stream page to the next link's. One link for a file of one link, or one that does
// not start with an Ogg page. The last link of a chain longer than the cap is not timed and holds more links.
[[nodiscard]] std::vector<OggLink> find_ogg_links(const ReadAt& read, std::uint64_t size);

// For a file of one link, where the walk is not worth its reads: false when the page that ends the file
// has a negative granule position other than -1, the one FFmpeg takes the length from.
[[nodiscard]] bool ogg_tail_is_timed(const ReadAt& read, std::uint64_t size);

}  // namespace tolvex::audio
