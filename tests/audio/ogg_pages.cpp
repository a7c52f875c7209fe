/*
 * Splits an Ogg byte string into pages and rewrites header fields of a single page. The page walk
 * trusts the sizes written in the headers and does not check any checksum, while the rewrite
 * patches fixed little-endian offsets and then seals the page with a fresh CRC. Both work on
 * copies, so the caller's bytes stay as they were.
 */
#include "audio/ogg_pages.h"

#include <array>

namespace tolvex::audio::testing {

namespace {

// Ogg's page checksum: CRC-32 with the polynomial 0x04c11db7, not reflected, over the page with its
// checksum field zeroed.
std::uint32_t ogg_crc(const std::string& page) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit)
                r = (r & 0x80000000u) != 0 ? (r << 1) ^ 0x04c11db7u : r << 1;
            entries[i] = r;
        }
        return entries;
    }();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < page.size(); ++i) {
        // The checksum field, bytes 22 to 25, counts as zero here, so the page need not be cleared
        // first.
        const auto byte = static_cast<std::uint8_t>(i >= 22 && i < 26 ? 0 : page[i]);
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

void put_le(std::string& page, std::size_t at, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        page[at + static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
}

}  // namespace

std::vector<std::string> pages_of(const std::string& bytes) {
    std::vector<std::string> pages;
    std::size_t at = 0;
    // Fewer than 27 bytes cannot hold a fixed page header, so a shorter tail ends the walk.
    while (at + 27 <= bytes.size()) {
        const std::size_t segments = static_cast<std::uint8_t>(bytes[at + 26]);
        // A page is header, segment table and the table's sum: two segments of 255 and 10 give 27
        // + 2 + 265 = 294 bytes.
        std::size_t length = 27 + segments;
        for (std::size_t i = 0; i < segments; ++i)
            length += static_cast<std::uint8_t>(bytes[at + 27 + i]);
        pages.push_back(bytes.substr(at, length));
        at += length;
    }
    return pages;
}

std::string repaged(std::string page, std::optional<std::uint32_t> serial, std::optional<std::int64_t> granule) {
    if (serial)
        put_le(page, 14, *serial, 4);
    if (granule)
        put_le(page, 6, static_cast<std::uint64_t>(*granule), 8);
    // This must come last, because the CRC covers the serial and granule written above.
    put_le(page, 22, ogg_crc(page), 4);
    return page;
}

}  // namespace tolvex::audio::testing
