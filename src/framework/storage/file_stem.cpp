/*
 * Maps a storage key to a file name stem and checks names against the same byte set, so a stem
 * made here passes that check too.
 */
#include "framework/storage/file_stem.h"

#include <cstdint>
#include <cstdio>

namespace framework::storage {

namespace {

// Keeps the name, with its hash and suffixes, well below the 255 bytes a file name may have.
constexpr std::size_t MAX_KEY_BYTES_IN_NAME = 150;

bool is_plain_name_byte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
}

std::string hash_text(std::string_view key) {
    std::uint64_t hash = 0xcbf29ce484222325ull;  // 64-bit FNV-1a
    // Unsigned, since a negative char would sign-extend and change the upper bits of the hash.
    for (unsigned char c : key) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
    return buffer;
}

}  // namespace

std::string file_stem_of_key(std::string_view key) {
    std::string stem;
    bool is_plain = !key.empty() && key.size() <= MAX_KEY_BYTES_IN_NAME && key.front() != '.';
    for (char c : key.substr(0, MAX_KEY_BYTES_IN_NAME)) {
        if (!is_plain_name_byte(c))
            is_plain = false;
        stem += is_plain_name_byte(c) ? c : '_';
    }
    if (!stem.empty() && stem.front() == '.')
        stem.front() = '_';
    // The hash also covers bytes cut off or replaced above: "a/b" becomes "a_b-" and 16 hex
    // digits, while "a_b" stays as it is. The longest stem is 150 + 1 + 16 = 167 bytes.
    if (!is_plain)
        stem += "-" + hash_text(key);
    return stem;
}

bool is_plain_file_name(std::string_view name) {
    // Refusing a leading dot also rules out "." and "..".
    if (name.empty() || name.size() > 255 || name.front() == '.')
        return false;
    for (char c : name) {
        if (!is_plain_name_byte(c))
            return false;
    }
    return true;
}

}  // namespace framework::storage
