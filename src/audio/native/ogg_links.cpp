#include "audio/native/ogg_links.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>

namespace tolvex::audio {

namespace {

// A page header: "OggS", version 0, flags, granule (8), serial (4), sequence (4), checksum (4), the
// number of lacing values, then that many lacing values, which add up to the body's length.
constexpr std::size_t HEADER_BYTES = 27;
constexpr std::size_t MAX_PAGE_HEADER_BYTES = HEADER_BYTES + 255;
constexpr std::uint8_t BEGINNING_OF_STREAM = 0x02;
// The granule of a page on which no packet ends.
constexpr std::int64_t NO_GRANULE = -1;

struct PageHeader {
    std::uint8_t flags = 0;
    std::int64_t granule = NO_GRANULE;
    std::uint32_t serial = 0;
    std::uint64_t length = 0;  // header and body
};

std::uint32_t read_u32_le(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::int64_t read_i64_le(const std::uint8_t* bytes) {
    const std::uint64_t value =
        static_cast<std::uint64_t>(read_u32_le(bytes)) | static_cast<std::uint64_t>(read_u32_le(bytes + 4)) << 32;
    return static_cast<std::int64_t>(value);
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
    page.granule = read_i64_le(bytes + 6);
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

struct LastPage {
    PageHeader page;
    bool ends_the_file = false;
};

// The last header in the file's tail that parses; a stray "OggS" inside a packet rarely does, and
// rarely ends exactly where the file does.
std::optional<LastPage> last_page(const ReadAt& read, std::uint64_t size) {
    const std::uint64_t tail_start = size > OGG_TAIL_BYTES ? size - OGG_TAIL_BYTES : 0;
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(size - tail_start));
    const std::int64_t got = read(tail_start, tail.data(), tail.size());
    if (got <= 0)
        return std::nullopt;
    tail.resize(static_cast<std::size_t>(got));
    for (std::size_t at = tail.size() >= HEADER_BYTES ? tail.size() - HEADER_BYTES + 1 : 0; at-- > 0;) {
        if (const auto page = parse_page(tail.data() + at, tail.size() - at))
            return LastPage{*page, tail_start + at + page->length == size};
    }
    return std::nullopt;
}

// The granules of one link's streams so far: each must be -1 or a count at least the stream's last.
class GranuleCheck {
public:
    void take(const PageHeader& page) {
        if (page.granule == NO_GRANULE)
            return;
        if (page.granule < 0) {
            m_holds = false;
            return;
        }
        const auto known = std::ranges::find(m_streams, page.serial, &Stream::serial);
        if (known == m_streams.end()) {
            if (m_streams.size() < OGG_MAX_TIMED_STREAMS)
                m_streams.push_back({page.serial, page.granule});
            return;
        }
        if (page.granule < known->granule)
            m_holds = false;
        known->granule = page.granule;
    }
    bool holds() const { return m_holds; }

private:
    struct Stream {
        std::uint32_t serial = 0;
        std::int64_t granule = 0;
    };
    std::vector<Stream> m_streams;
    bool m_holds = true;
};

}  // namespace

bool may_be_chained_ogg(const ReadAt& read, std::uint64_t size) {
    const auto first = read_page(read, 0, size);
    if (!first)
        return false;
    // A wrong answer only costs the full walk, which finds the truth.
    const auto last = last_page(read, size);
    return last && last->page.serial != first->serial;
}

bool ogg_tail_is_timed(const ReadAt& read, std::uint64_t size) {
    const auto last = last_page(read, size);
    if (!last || !last->ends_the_file)
        return true;  // a cut file: FFmpeg times it by an earlier page, if at all
    return last->page.granule >= 0 || last->page.granule == NO_GRANULE;
}

std::vector<OggLink> find_ogg_links(const ReadAt& read, std::uint64_t size) {
    std::vector<OggLink> links{{0, 0, true}};
    GranuleCheck granules;
    std::uint64_t offset = 0;
    bool data_seen = false;  // a page that is not a beginning-of-stream page since the last link began
    bool is_cut = false;     // the walk stopped at the cap: the last link holds the rest
    for (;;) {
        const auto page = read_page(read, offset, size);
        if (!page)
            break;
        if (page->flags & BEGINNING_OF_STREAM) {
            if (data_seen && offset > 0) {
                if (links.size() == OGG_MAX_LINKS) {
                    is_cut = true;
                    break;
                }
                links.back().is_timed = granules.holds();
                links.push_back({offset, 0, true});
                granules = GranuleCheck();
            }
            data_seen = false;
        } else {
            data_seen = true;
        }
        granules.take(*page);
        offset += page->length;
    }
    links.back().is_timed = !is_cut && granules.holds();
    links.back().holds_more_links = is_cut;
    for (std::size_t i = 0; i < links.size(); ++i)
        links[i].length = (i + 1 < links.size() ? links[i + 1].offset : size) - links[i].offset;
    return links;
}

}  // namespace tolvex::audio
