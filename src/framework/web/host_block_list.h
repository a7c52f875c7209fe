#pragma once
// The hosts no web view may reach: a host on the list and every host below it ("ads.example" also
// blocks "x.ads.example", not "badads.example"). The request blocker asks it for every request of
// every view, beside the host-resolver rules given to Chromium, which a proxy or an address typed as
// an IP would pass by.
// Any thread: the process-wide list is replaced as a whole under a lock and read as a snapshot.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace framework::web {

// Names longer than this are not host names (a DNS name has at most 253 characters).
inline constexpr std::size_t HOST_NAME_CAP = 253;

class HostBlockList {
public:
    HostBlockList() = default;
    // Normalises each name (trimmed, lower case, no final dot); names that are not host names
    // (empty, too long, holding characters other than letters, digits, "-", "_", ".") are skipped.
    explicit HostBlockList(std::span<const std::string> hosts);

    // True when the host, or a host it lies below, is on the list. The host is compared as given in
    // an address: case and a final dot do not matter.
    [[nodiscard]] bool is_blocked(std::string_view host) const;

    std::size_t size() const { return m_hosts.size(); }

private:
    std::unordered_set<std::string> m_hosts;
};

// Normalises a host name as the list stores it; empty when it is not a host name.
[[nodiscard]] std::string normalize_host(std::string_view host);

// Replaces the process-wide list that every view's requests are checked against.
void set_blocked_hosts(std::span<const std::string> hosts);

// The current process-wide list.
[[nodiscard]] std::shared_ptr<const HostBlockList> blocked_hosts();

}  // namespace framework::web
