/*
 * Sorts an image address into an HTTP address or a file path, or refuses it with a text. The
 * checks run from general to specific: emptiness, length and control characters first, then the
 * known prefixes, then any other scheme. What is left is taken as a plain path.
 */
#include "framework/ui/image/image_address.h"

#include "framework/ui/image/image_limits.h"

#include <algorithm>
#include <cctype>

namespace framework::ui {

namespace {

bool starts_with_no_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower((unsigned char)a) == std::tolower((unsigned char)b);
           });
}

// "c:..." on Windows is a drive, not a scheme; a scheme has at least two letters before the colon.
bool has_scheme(std::string_view address) {
    const auto colon = address.find(':');
    // In "c:/a.png" the colon is at 1, so it stays a path.
    if (colon == std::string_view::npos || colon < 2)
        return false;
    // A slash before the colon fails this test, so "dir/a:b.png" is a path too.
    return std::all_of(address.begin(), address.begin() + std::ptrdiff_t(colon),
                       [](char c) { return std::isalnum((unsigned char)c) || c == '+' || c == '-' || c == '.'; });
}

}  // namespace

std::expected<ImageAddress, std::string> parse_image_address(std::string_view address) {
    if (address.empty())
        return std::unexpected(std::string("an empty image address"));
    if (address.size() > MAX_IMAGE_ADDRESS_BYTES)
        return std::unexpected(std::string("the image address is too long"));
    // The cast keeps UTF-8 bytes from 0x80 up from counting as negative, and so as control
    // characters, where char is signed.
    if (std::any_of(address.begin(), address.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7f; }))
        return std::unexpected(std::string("the image address holds control characters"));
    if (starts_with_no_case(address, "http://") || starts_with_no_case(address, "https://"))
        return ImageAddress{ImageAddress::Kind::Http, std::string(address)};
    if (starts_with_no_case(address, "file://")) {
        std::string_view path = address.substr(7);
        if (path.empty())
            return std::unexpected(std::string("a file address without a path"));
        return ImageAddress{ImageAddress::Kind::File, std::string(path)};
    }
    // Must come after the prefixes above, since http, https and file would match here as well.
    if (has_scheme(address))
        return std::unexpected("images are loaded from files and http(s) only, not from \"" +
                               std::string(address.substr(0, address.find(':'))) + ":\"");
    return ImageAddress{ImageAddress::Kind::File, std::string(address)};
}

}  // namespace framework::ui
