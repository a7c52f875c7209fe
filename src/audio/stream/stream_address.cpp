#include "audio/stream/stream_address.h"

#include <algorithm>
#include <cctype>

namespace tolvex::audio {

namespace {

bool is_scheme_char(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '+' || c == '-' || c == '.';
}

// Host names as DNS writes them, IPv4 literals included; percent-escapes and other punctuation are
// refused, so nothing in the host can change what FFmpeg splits out of the address.
bool is_host_name(std::string_view host) {
    return std::all_of(host.begin(), host.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || c == '-' || c == '.' || c == '_';
    });
}

bool is_ipv6_literal(std::string_view inside) {
    return !inside.empty() && std::all_of(inside.begin(), inside.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
    });
}

bool is_valid_port(std::string_view port) {
    if (port.empty() || port.size() > 5)
        return false;
    unsigned value = 0;
    for (char c : port) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

// The characters a user-info part may hold (letters, digits, "-._~", percent escapes, "!$&'()*+,;="
// and ":"): anything else, such as a backslash, is read differently by different parsers.
bool is_user_info(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::string_view("-._~%!$&'()*+,;=:").find(c) != std::string_view::npos;
    });
}

// Host and port of an authority ("user:pass@host:port"); the error text when either is unusable.
// The text is the whole of the error: check_stream_address gives it its kind.
std::expected<void, std::string> check_authority(std::string_view authority) {
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        if (!is_user_info(authority.substr(0, at)))
            return std::unexpected(std::string(ADDRESS_BAD_HOST_TEXT));
        authority.remove_prefix(at + 1);
    }
    std::string_view host;
    std::string_view rest;
    if (authority.starts_with('[')) {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || !is_ipv6_literal(authority.substr(1, close - 1)))
            return std::unexpected(std::string(ADDRESS_BAD_HOST_TEXT));
        host = authority.substr(0, close + 1);
        rest = authority.substr(close + 1);
    } else {
        const auto colon = authority.find(':');
        host = authority.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        if (!host.empty() && !is_host_name(host))
            return std::unexpected(std::string(ADDRESS_BAD_HOST_TEXT));
    }
    if (host.empty())
        return std::unexpected(std::string(ADDRESS_NO_HOST_TEXT));
    if (!rest.empty() && (rest.front() != ':' || !is_valid_port(rest.substr(1))))
        return std::unexpected(std::string(ADDRESS_BAD_PORT_TEXT));
    return {};
}

std::unexpected<StreamError> refused(std::string text) {
    return std::unexpected(StreamError{StreamErrorKind::Address, std::move(text)});
}

}  // namespace

std::expected<std::string, StreamError> check_stream_address(std::string_view address) {
    if (address.empty())
        return refused(ADDRESS_EMPTY_TEXT);
    if (address.size() > MAX_STREAM_ADDRESS_BYTES)
        return refused(ADDRESS_TOO_LONG_TEXT);
    const bool has_control = std::any_of(address.begin(), address.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7f;
    });
    if (has_control)
        return refused(ADDRESS_BAD_CHARACTERS_TEXT);

    // 1. The scheme: letters first, up to the first colon, and exactly http or https, followed by "//".
    const auto colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])) ||
        !std::all_of(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(colon), is_scheme_char))
        return refused(ADDRESS_SCHEME_TEXT);
    std::string scheme(address.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
    if (scheme != "http" && scheme != "https")
        return refused(ADDRESS_SCHEME_TEXT);
    const std::string_view after_scheme = address.substr(colon + 1);
    if (!after_scheme.starts_with("//"))
        return refused(ADDRESS_NO_HOST_TEXT);

    // 2. The authority, up to the path, the query or the fragment.
    const std::string_view rest = after_scheme.substr(2);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (auto checked = check_authority(authority); !checked)
        return refused(std::move(checked.error()));

    return scheme + ":" + std::string(after_scheme);
}

bool location_leaves_https(std::string_view location) {
    const auto is_blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
    };
    while (!location.empty() && is_blank(location.front()))
        location.remove_prefix(1);
    const auto is_alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    std::size_t end = 0;
    while (end < location.size() && is_scheme_char(location[end]))
        ++end;
    const bool has_scheme = end > 0 && end < location.size() && location[end] == ':' && is_alpha(location.front());
    if (!has_scheme)
        return false;
    constexpr std::string_view HTTPS = "https";
    if (end != HTTPS.size())
        return true;
    for (std::size_t i = 0; i < end; ++i) {
        if ((location[i] | 0x20) != HTTPS[i])
            return true;
    }
    return false;
}

}  // namespace tolvex::audio
