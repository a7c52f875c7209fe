#pragma once
// Origin: the scheme, host and port that a page's address belongs to, as browsers compare them.
// The bridge accepts a message only while the view's top-level page is at the origin its view
// expects, so the comparison must not be fooled by case, default ports or paths.
// Plain value; any thread.

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>

namespace framework::web {

struct Origin {
    std::string scheme;  // "http" or "https"
    std::string host;    // lower case, internationalised names in their ACE form
    int port = 0;        // the default port of the scheme when the address names none

    bool operator==(const Origin&) const = default;
};

// The origin of an http or https address; none for any other scheme, an address without a host, or
// text that is not an address.
[[nodiscard]] std::optional<Origin> origin_of(const QUrl& url);
[[nodiscard]] std::optional<Origin> parse_origin(std::string_view address);

// "https://example.com", "http://127.0.0.1:8080" or "http://[::1]:8080": the default port is left out.
[[nodiscard]] std::string to_string(const Origin& origin);

}  // namespace framework::web
