#pragma once
// Random bytes from the operating system's source (getrandom), for names and ids the program makes for
// its own files and records, so that names made on different runs and machines do not collide in practice.
// Any thread.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace framework::core {

// Fills the span; never fails (falls back to std::random_device should the call be unavailable).
void fill_random_bytes(std::span<std::uint8_t> bytes);

// Two lower-case hexadecimal digits per byte, in the order of the bytes.
[[nodiscard]] std::string hex_digits(std::span<const std::uint8_t> bytes);

// hex_digits of `count` fresh random bytes.
[[nodiscard]] std::string random_hex(std::size_t count);

}  // namespace framework::core
