/*
 * Reduces http and https addresses to scheme, host and port in one normal form, so that plain
 * member comparison decides whether two are the same, and writes that form back as text.
 */
#include "framework/web/origin.h"

namespace framework::web {

namespace {

int default_port(const std::string& scheme) {
    return scheme == "https" ? 443 : 80;
}

}  // namespace

std::optional<Origin> origin_of(const QUrl& url) {
    if (!url.isValid())
        return std::nullopt;
    const std::string scheme = url.scheme().toLower().toStdString();
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    const std::string host = url.host(QUrl::FullyEncoded).toLower().toStdString();
    if (host.empty())
        return std::nullopt;
    // The port is filled in even when the address names none, so an https address without a port
    // equals the same one with port 443.
    return Origin{scheme, host, url.port(default_port(scheme))};
}

std::optional<Origin> parse_origin(std::string_view address) {
    // Strict mode makes a malformed address invalid, where the tolerant default would try to
    // repair it.
    const QUrl url(QString::fromUtf8(address.data(), static_cast<qsizetype>(address.size())), QUrl::StrictMode);
    return origin_of(url);
}

std::string to_string(const Origin& origin) {
    // An IPv6 address is bracketed, as in an address, or its colons would read as a port's.
    const bool is_ipv6 = origin.host.find(':') != std::string::npos;
    std::string text = origin.scheme + "://" + (is_ipv6 ? "[" + origin.host + "]" : origin.host);
    if (origin.port != default_port(origin.scheme))
        text += ":" + std::to_string(origin.port);
    return text;
}

}  // namespace framework::web
