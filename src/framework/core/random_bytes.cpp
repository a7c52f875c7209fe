#include "framework/core/random_bytes.h"

#include <cerrno>
#include <random>
#include <sys/random.h>
#include <vector>

namespace framework::core {

// getrandom(2) blocks only until the kernel's pool is first seeded, which is long over once a desktop
// session runs; an interrupted call is retried. Should the call be unavailable, std::random_device reads
// the same source through the C++ library.
void fill_random_bytes(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        std::random_device device;
        // Each draw keeps only its low byte: every bit of a draw is uniform, so the byte is too, and this
        // rare path is not worth splitting draws into bytes.
        for (; filled < bytes.size(); ++filled)
            bytes[filled] = static_cast<std::uint8_t>(device());
    }
}

std::string hex_digits(std::span<const std::uint8_t> bytes) {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const std::uint8_t byte : bytes) {
        text.push_back(DIGITS[byte >> 4]);
        text.push_back(DIGITS[byte & 0x0F]);
    }
    return text;
}

std::string random_hex(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    fill_random_bytes(bytes);
    return hex_digits(bytes);
}

}  // namespace framework::core
