#include "library/new_id.h"

#include <array>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <random>
#include <sys/random.h>

namespace tolvex::library {

namespace {

// getrandom(2) blocks only until the kernel's pool is first seeded, which is long over once a desktop
// session runs; an interrupted call is retried. Should the call be unavailable, std::random_device
// reads the same source through the C++ library.
std::array<std::uint8_t, 8> random_bytes() {
    std::array<std::uint8_t, 8> bytes{};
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
        for (; filled < bytes.size(); ++filled)
            bytes[filled] = static_cast<std::uint8_t>(device());
    }
    return bytes;
}

}  // namespace

std::string new_id() {
    constexpr char DIGITS[] = "0123456789abcdef";
    std::string id;
    id.reserve(16);
    for (const std::uint8_t byte : random_bytes()) {
        id.push_back(DIGITS[byte >> 4]);
        id.push_back(DIGITS[byte & 0x0F]);
    }
    return id;
}

}  // namespace tolvex::library
