/*
 * Keeps a process-wide set of blocked host names and answers whether a name or one of its parent
 * domains is in it. Names going in and names asked about pass through the same normalisation, so
 * lookups are exact matches on one form. Setting a list swaps a shared pointer to an immutable
 * object, so a reader's snapshot stays valid and unchanged after a later swap.
 */
#include "framework/web/host_block_list.h"

#include <mutex>

namespace framework::web {

namespace {

struct SharedList {
    std::mutex mutex;
    // Starts as an empty list, so readers get a usable pointer before any list is set.
    std::shared_ptr<const HostBlockList> list = std::make_shared<const HostBlockList>();
};

SharedList& shared_list() {
    static SharedList shared;
    return shared;
}

bool is_host_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
}

}  // namespace

std::string normalize_host(std::string_view host) {
    while (!host.empty() && (host.front() == ' ' || host.front() == '\t'))
        host.remove_prefix(1);
    while (!host.empty() && (host.back() == ' ' || host.back() == '\t' || host.back() == '\r'))
        host.remove_suffix(1);
    if (host.ends_with('.'))
        host.remove_suffix(1);
    if (host.empty() || host.size() > HOST_NAME_CAP)
        return {};
    std::string result;
    result.reserve(host.size());
    for (char c : host) {
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        // A colon, slash or non-ASCII byte refuses the whole name, so a port or path must be cut
        // off first and international names given in their ASCII form.
        if (!is_host_character(lower))
            return {};
        result.push_back(lower);
    }
    if (result.starts_with('.') || result.find("..") != std::string::npos)
        return {};
    return result;
}

HostBlockList::HostBlockList(std::span<const std::string> hosts) {
    for (const std::string& host : hosts) {
        std::string name = normalize_host(host);
        if (!name.empty())
            m_hosts.insert(std::move(name));
    }
}

bool HostBlockList::is_blocked(std::string_view host) const {
    if (m_hosts.empty())
        return false;
    std::string name = normalize_host(host);
    if (name.empty())
        return false;
    // Walk up the labels: "a.b.example" is checked as itself, "b.example" and "example".
    std::string_view rest = name;
    while (true) {
        if (m_hosts.contains(std::string(rest)))
            return true;
        const auto dot = rest.find('.');
        if (dot == std::string_view::npos)
            return false;
        rest.remove_prefix(dot + 1);
    }
}

void set_blocked_hosts(std::span<const std::string> hosts) {
    // Built before the lock is taken, so readers do not wait while names are normalised.
    auto list = std::make_shared<const HostBlockList>(hosts);
    SharedList& shared = shared_list();
    std::lock_guard lock(shared.mutex);
    shared.list = std::move(list);
}

std::shared_ptr<const HostBlockList> blocked_hosts() {
    SharedList& shared = shared_list();
    std::lock_guard lock(shared.mutex);
    return shared.list;
}

}  // namespace framework::web
