#pragma once
// Which network addresses are public, and the resolver that finds a public address for a host name.
// Addresses named by outside data (a station's picture, a cover from a web reply) must not reach the
// machine itself or the local network: loopback, link-local, private, shared (carrier NAT), unique
// local, multicast, reserved and documentation ranges are not public, nor IPv6 forms that carry such
// an IPv4 address (mapped, NAT64, 6to4).
// is_public_address: any thread. Resolvers: engine thread.

#include "framework/net/http_request.h"

#include <QHostAddress>

#include <expected>
#include <functional>
#include <memory>
#include <string>

class QObject;

namespace framework::net {

[[nodiscard]] bool is_public_address(const QHostAddress& address);

// Why an address is not public ("a loopback address", ...); empty for a public one.
[[nodiscard]] std::string non_public_kind(const QHostAddress& address);

// The address, or why there is none: HttpErrorKind::Refused for a host with no public address,
// NoConnection for a name that was not found.
using PublicAddress = std::expected<QHostAddress, HttpError>;

class HostResolver {
public:
    virtual ~HostResolver() = default;
    // Finds the address a request to `host` (a name or an address literal) connects to: the first
    // public one. The error says why there is none. `done` runs later on this thread, and never once
    // `context` is gone.
    virtual void resolve_public(const std::string& host, QObject* context, std::function<void(PublicAddress)> done) = 0;
};

// The system's resolver.
[[nodiscard]] std::shared_ptr<HostResolver> system_host_resolver();

}  // namespace framework::net
