#include "audio/native/ogg_links.h"

#include <array>
#include <cstring>
#include <optional>

namespace tolvex::audio {

namespace {

// A page header: "OggS", version 0, flags, granule (8), serial (4), sequence (4), checksum (4), the
// number of lacing values, then that many lacing values, which add up to the body's length.
constexpr std::size_t HEADER_BYTES = 27;
constexpr std::size_t MAX_PAGE_HEADER_BYTES = HEADER_BYTES + 255;
constexpr std::uint8_t BEGINNING_OF_STREAM = 0x02;

struct PageHeader {
    std::uint8_t flags = 0;
    std::uint32_t serial = 0;
    std::uint64_t length = 0;  // header and body
};

std::uint32_t read_u32_le(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The header of the page in `bytes` (`available` of them), when they start one and hold its lacing.
std::optional<PageHeader> parse_page(const std::uint8_t* bytes, std::size_t available) {
    if (available < HEADER_BYTES || std::memcmp(bytes, "OggS", 4) != 0 || bytes[4] != 0)
        return std::nullopt;
    const std::size_t segments = bytes[26];
    if (available < HEADER_BYTES + segments)
        return std::nullopt;
    PageHeader page;
    page.flags = bytes[5];
    page.serial = read_u32_le(bytes + 14);
    page.length = HEADER_BYTES + segments;
    for (std::size_t i = 0; i < segments; ++i)
        page.length += bytes[HEADER_BYTES + i];
    return page;
}

std::optional<PageHeader> read_page(const ReadAt& read, std::uint64_t offset, std::uint64_t size) {
    if (offset >= size)
        return std::nullopt;
    std::array<std::uint8_t, MAX_PAGE_HEADER_BYTES> bytes{};
    const std::int64_t got = read(offset, bytes.data(), bytes.size());
    if (got <= 0)
        return std::nullopt;
    // A page that runs past the end (a cut file) is the last: the next read starts past the end.
    return parse_page(bytes.data(), static_cast<std::size_t>(got));
}

}  // namespace

bool may_be_chained_ogg(const ReadAt& read, std::uint64_t size) {
    const auto first = read_page(read, 0, size);
    if (!first)
        return false;
    const std::uint64_t tail_start = size > OGG_TAIL_BYTES ? size - OGG_TAIL_BYTES : 0;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - tail_start));
    const std::int64_t got = read(tail_start, tail.data(), tail.size());
    if (got <= 0)
        return false;
    tail.resize(static_cast<std::size_t>(got));
    // The last header in the tail that parses; a stray "OggS" inside a packet rarely does, and a wrong
    // answer only costs the full walk, which finds the truth.
    for (std::size_t at = tail.size() >= HEADER_BYTES ? tail.size() - HEADER_BYTES + 1 : 0; at-- > 0;) {
        if (const auto page = parse_page(tail.data() + at, tail.size() - at))
            return page->serial != first->serial;
    }
    return false;
}

std::vector<ByteRange> find_ogg_links(const ReadAt& read, std::uint64_t size) {
    std::vector<std::uint64_t> starts{0};
    std::uint64_t offset = 0;
    bool data_seen = false;  // a page that is not a beginning-of-stream page since the last link began
    while (starts.size() < OGG_MAX_LINKS) {
        const auto page = read_page(read, offset, size);
        if (!page)
            break;
        if (page->flags & BEGINNING_OF_STREAM) {
            if (data_seen && offset > 0)
                starts.push_back(offset);
            data_seen = false;
        } else {
            data_seen = true;
        }
        offset += page->length;
    }
    std::vector<ByteRange> links;
    links.reserve(starts.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::uint64_t end = i + 1 < starts.size() ? starts[i + 1] : size;
        links.push_back({starts[i], end - starts[i]});
    }
    return links;
}

}  // namespace tolvex::audio
