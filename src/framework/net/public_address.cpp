/*
 * Sorts addresses into public and non-public, and resolves host names to public addresses. An
 * address counts as public when no range claims it, which the kind functions show by an empty
 * string. IPv6 forms that embed an IPv4 address are unpacked and judged by the IPv4 table. The
 * resolver passes each address it finds through the same check and hands on the first that passes,
 * or an error that quotes the first refusal.
 */
#include "framework/net/public_address.h"

#include <QHostInfo>
#include <QMetaObject>
#include <QObject>

#include <array>
#include <cstdint>

namespace framework::net {

namespace {

// `base` is in host byte order with the bits after `prefix` zero; a stray low bit would keep the
// range from matching. `kind` completes the sentence "<address> is ...".
struct Range {
    std::uint32_t base;
    int prefix;
    const char* kind;
};

// IPv4 ranges that are not the public internet (RFC 6890 and its successors).
constexpr std::array<Range, 15> IPV4_RANGES{{
    {0x00000000, 8, "a reserved address"},           // 0.0.0.0/8 "this network"
    {0x0a000000, 8, "a private address"},            // 10.0.0.0/8
    {0x64400000, 10, "a shared (carrier) address"},  // 100.64.0.0/10
    {0x7f000000, 8, "a loopback address"},           // 127.0.0.0/8
    {0xa9fe0000, 16, "a link-local address"},        // 169.254.0.0/16
    {0xac100000, 12, "a private address"},           // 172.16.0.0/12
    {0xc0000000, 24, "a reserved address"},          // 192.0.0.0/24 protocol assignments
    {0xc0000200, 24, "a documentation address"},     // 192.0.2.0/24
    {0xc0586300, 24, "a reserved address"},          // 192.88.99.0/24 old 6to4 relays
    {0xc0a80000, 16, "a private address"},           // 192.168.0.0/16
    {0xc6120000, 15, "a reserved address"},          // 198.18.0.0/15 benchmarking
    {0xc6336400, 24, "a documentation address"},     // 198.51.100.0/24
    {0xcb007100, 24, "a documentation address"},     // 203.0.113.0/24
    {0xe0000000, 4, "a multicast address"},          // 224.0.0.0/4
    {0xf0000000, 4, "a reserved address"},           // 240.0.0.0/4, the broadcast address among them
}};

std::string ipv4_kind(std::uint32_t address) {
    for (const Range& range : IPV4_RANGES) {
        // Prefix 12 gives the mask 0xfff00000, so 0xac1f0001 becomes 0xac100000 and matches the
        // private range. Prefix 0 is handled apart, because shifting a 32-bit value by 32 is
        // undefined.
        const std::uint32_t mask = range.prefix == 0 ? 0 : ~std::uint32_t(0) << (32 - range.prefix);
        if ((address & mask) == range.base)
            return range.kind;
    }
    return {};
}

// Reads four bytes in network order, highest first. `at` may be 12 at most, as the address has 16
// bytes.
std::uint32_t ipv4_at(const Q_IPV6ADDR& bytes, int at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8 |
           std::uint32_t(bytes[at + 3]);
}

bool starts_with(const Q_IPV6ADDR& bytes, std::initializer_list<std::uint8_t> prefix) {
    int at = 0;
    for (const std::uint8_t byte : prefix)
        if (bytes[at++] != byte)
            return false;
    return true;
}

// The embedded IPv4 forms return the IPv4 verdict, so a mapped public address is public and a
// mapped private one is not.
std::string ipv6_kind(const Q_IPV6ADDR& bytes) {
    bool zero_to_80 = true;
    for (int i = 0; i < 10; ++i)
        zero_to_80 = zero_to_80 && bytes[i] == 0;
    if (zero_to_80 && bytes[10] == 0xff && bytes[11] == 0xff)  // ::ffff:a.b.c.d, mapped
        return ipv4_kind(ipv4_at(bytes, 12));
    if (zero_to_80 && bytes[10] == 0 && bytes[11] == 0) {
        bool rest_zero = true;
        for (int i = 12; i < 15; ++i)
            rest_zero = rest_zero && bytes[i] == 0;
        if (rest_zero && bytes[15] == 1)
            return "a loopback address";
        return "a reserved address";  // ::, and the old IPv4-compatible form
    }
    if (starts_with(bytes, {0x00, 0x64, 0xff, 0x9b})) {
        bool well_known = true;  // 64:ff9b::/96 carries an IPv4 address; 64:ff9b:1::/48 is for local use
        for (int i = 4; i < 12; ++i)
            well_known = well_known && bytes[i] == 0;
        // In the well-known form, last bytes 0a 00 00 01 are read as 0x0a000001, a private
        // address. If any of bytes 4 to 11 is set, the whole address counts as private.
        return well_known ? ipv4_kind(ipv4_at(bytes, 12)) : "a private address";
    }
    if (starts_with(bytes, {0x01, 0x00}) && bytes[2] == 0 && bytes[3] == 0 && bytes[4] == 0 && bytes[5] == 0 &&
        bytes[6] == 0 && bytes[7] == 0)
        return "a reserved address";  // 100::/64, discard
    if (starts_with(bytes, {0x20, 0x01, 0x0d, 0xb8}))
        return "a documentation address";
    if (starts_with(bytes, {0x20, 0x02}))  // 6to4: the IPv4 address in bits 16-47
        return ipv4_kind(ipv4_at(bytes, 2));
    // The mask ignores the lowest bit, so first bytes 0xfc and 0xfd both match (fc00::/7).
    if ((bytes[0] & 0xfe) == 0xfc)
        return "a unique local address";
    // Ten bits are fixed: the second byte may be 0x80 to 0xbf here, and 0xc0 to 0xff in the
    // site-local test below.
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0x80)
        return "a link-local address";
    if (bytes[0] == 0xfe && (bytes[1] & 0xc0) == 0xc0)
        return "a site-local address";
    if (bytes[0] == 0xff)
        return "a multicast address";
    return {};
}

std::string to_text(const QHostAddress& address) {
    return address.toString().toStdString();
}

class SystemHostResolver final : public HostResolver {
public:
    void resolve_public(const std::string& host, QObject* context, std::function<void(PublicAddress)> done) override {
        const QString name = QString::fromStdString(host);
        // A literal needs no lookup, but its answer is queued so that `done` runs after this call
        // returns, as it does for a name. Queued on `context`, it is dropped if that object is
        // destroyed first.
        if (QHostAddress literal; literal.setAddress(name)) {
            QMetaObject::invokeMethod(
                context, [literal, done = std::move(done)] { done(checked(literal)); }, Qt::QueuedConnection);
            return;
        }
        // The lambda holds its own copy of `host`, since the caller's reference may be gone when
        // the lookup ends. Qt drops the callback once `context` is destroyed.
        QHostInfo::lookupHost(name, context, [host, done = std::move(done)](const QHostInfo& info) {
            if (info.error() != QHostInfo::NoError) {
                done(std::unexpected(
                    HttpError{HttpErrorKind::NoConnection,
                              "the name " + host + " was not found (" + info.errorString().toStdString() + ")"}));
                return;
            }
            std::string first_refusal;
            // Non-public addresses are passed over, so a name with one private and one public
            // address resolves to the public one.
            for (const QHostAddress& address : info.addresses()) {
                auto usable = checked(address);
                if (usable) {
                    done(std::move(usable));
                    return;
                }
                if (first_refusal.empty())
                    first_refusal = usable.error().message;
            }
            // Also reached with an empty address list; the message then ends without a reason.
            done(std::unexpected(HttpError{
                HttpErrorKind::Refused,
                host + " has no public address" + (first_refusal.empty() ? std::string() : ": " + first_refusal)}));
        });
    }

private:
    static PublicAddress checked(const QHostAddress& address) {
        const std::string kind = non_public_kind(address);
        if (kind.empty())
            return address;
        return std::unexpected(HttpError{HttpErrorKind::Refused, to_text(address) + " is " + kind});
    }
};

}  // namespace

std::string non_public_kind(const QHostAddress& address) {
    bool is_v4 = false;
    // Qt also converts IPv4-mapped IPv6 addresses here, so those usually go straight to the IPv4
    // table.
    const quint32 v4 = address.toIPv4Address(&is_v4);
    if (is_v4)
        return ipv4_kind(v4);
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return ipv6_kind(address.toIPv6Address());
    // A null address ends here. The text is not empty, so it counts as non-public.
    return "not an internet address";
}

bool is_public_address(const QHostAddress& address) {
    return non_public_kind(address).empty();
}

std::shared_ptr<HostResolver> system_host_resolver() {
    // One resolver, created on first use, serves all callers; it has no fields, so they share no
    // lookup state.
    static const auto resolver = std::make_shared<SystemHostResolver>();
    return resolver;
}

}  // namespace framework::net
