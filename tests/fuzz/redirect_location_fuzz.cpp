// The test of a redirect's target that keeps an https station encrypted: a "Location" header's value,
// as any server may send it. Promises held: nothing is read past the value; a value is taken as staying
// on https only when, after its leading blanks, it starts "https:" in some case or names no scheme (its
// first character is no letter, or no ':' ends a run of scheme characters).

#include "audio/stream/stream_address.h"
#include "fuzz/support/fuzz_support.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

using tolvex::fuzz::check;

bool names_a_scheme(std::string_view value) {
    if (value.empty() || !((value[0] | 0x20) >= 'a' && (value[0] | 0x20) <= 'z'))
        return false;
    for (const char c : value) {
        if (c == ':')
            return true;
        const char lower = static_cast<char>(c | 0x20);
        const bool scheme_char =
            (lower >= 'a' && lower <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        if (!scheme_char)
            return false;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A copy of exactly `size` bytes, so that a read past the value is seen by the sanitizer.
    const std::string value(reinterpret_cast<const char*>(data), size);
    const bool leaves = tolvex::audio::location_leaves_https(value);
    std::string_view trimmed(value);
    while (!trimmed.empty() && std::string_view(" \t\r\n\v\f").find(trimmed.front()) != std::string_view::npos)
        trimmed.remove_prefix(1);
    bool is_https = trimmed.size() >= 6 && trimmed[5] == ':';
    for (std::size_t i = 0; is_https && i < 5; ++i)
        is_https = (trimmed[i] | 0x20) == "https"[i];
    check(leaves == (names_a_scheme(trimmed) && !is_https), "a redirect's scheme misread");
    return 0;
}
