#pragma once
// A PNG whose header claims a size and holds no picture data after it: what a hostile or truncated
// artwork file looks like to a decoder that trusts the header. Header only. Any thread.

#include <cstdint>
#include <string>

namespace tolvex::testing {

inline std::string big_endian_u32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::uint32_t png_crc32(const std::string& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The signature and a valid IHDR chunk for width × height RGBA, 8 bits a channel.
inline std::string png_claiming(std::uint32_t width, std::uint32_t height) {
    const std::string ihdr =
        "IHDR" + big_endian_u32(width) + big_endian_u32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return std::string("\x89PNG\r\n\x1a\n", 8) + big_endian_u32(13) + ihdr + big_endian_u32(png_crc32(ihdr));
}

}  // namespace tolvex::testing
