/*
 * Sends a directory request to one server after another until one gives parsed JSON.
 * discover_radio_servers is the way in: it sees to it that the mirrors have been asked for, copies
 * their list with the entry host appended, and runs radio_get on each candidate in turn. The list,
 * the discovery flags, the waiting promises and the test hooks share one static DirectoryServers,
 * which other requests may change during a co_await. Errors are reworded for the listener once,
 * after the last attempt.
 */
#include "radio/directory_client.h"

#include "framework/core/utf8_repair.h"
#include "framework/i18n/translate.h"
#include "framework/json/parse.h"
#include "framework/log/log.h"
#include "framework/net/http_fetch.h"
#include "framework/tasks/future.h"
#include "radio/station_reply.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>

namespace tolvex::radio {

namespace fw = framework;

namespace {

struct DirectoryServers {
    std::vector<std::string> servers;
    // Set when the discovery starts, not when it succeeds: after a failed one the list stays empty
    // and requests go to the entry host alone.
    bool discovered = false;
    // Requests that came while the discovery ran wait for it, so none of them skips the mirrors.
    bool discovering = false;
    std::vector<fw::tasks::Promise<bool>> waiting;
    DirectoryTestHooks hooks;
};

// Engine thread only (the client's tasks run there).
DirectoryServers& directory_servers() {
    static DirectoryServers servers;
    return servers;
}

std::string mirror_address(std::string_view name) {
    const auto& hooks = directory_servers().hooks;
    if (hooks.mirror_address)
        return hooks.mirror_address(name);
    return "https://" + std::string(name);
}

std::uint8_t random_byte() {
    const auto& hooks = directory_servers().hooks;
    if (hooks.random_byte)
        return hooks.random_byte();
    std::random_device device;
    return static_cast<std::uint8_t>(device() & 0xFFu);
}

// Ends the discovery for those waiting on it, however it ends (its task cancelled included).
class DiscoveryEnd {
public:
    DiscoveryEnd() { directory_servers().discovering = true; }
    DiscoveryEnd(const DiscoveryEnd&) = delete;
    DiscoveryEnd& operator=(const DiscoveryEnd&) = delete;
    ~DiscoveryEnd() {
        DirectoryServers& state = directory_servers();
        state.discovering = false;
        // The list is moved out before the promises are set, so a request that resumes and touches
        // `waiting` cannot disturb this loop.
        for (const auto& promise : std::exchange(state.waiting, {}))
            promise.set(true);
    }
};

fw::tasks::Task<> discover_mirrors() {
    const std::string base = directory_base();
    DirectoryReply reply = co_await radio_get(base, "/json/servers");
    // A failed or unexpected reply leaves the list as it was; the caller carries on with the entry
    // host and is told of no error.
    if (!reply || !reply->is_array())
        co_return;
    std::vector<std::string> names = read_mirror_names(*reply);
    std::vector<std::string> servers;
    servers.reserve(names.size());
    for (const std::string& name : names)
        servers.push_back(mirror_address(name));
    if (servers.size() >= 2) {
        // The modulo turns the byte into a start index: with mirrors a, b, c and byte 7, k is 1
        // and the list becomes b, c, a.
        const std::size_t k = random_byte() % servers.size();
        std::rotate(servers.begin(), servers.begin() + static_cast<std::ptrdiff_t>(k), servers.end());
    }
    directory_servers().servers = std::move(servers);
}

// The failure as the listener reads it, of the same kind: the HTTP client's own words ("time-out: no
// complete answer from ...") are for the log, which has them already.
RadioError in_listeners_words(RadioError error) {
    using enum fw::net::HttpErrorKind;
    switch (error.kind) {
        case Status:
        case Unreadable:
            return error;  // the reader's words already
        case TooLarge:
        case Truncated:
        case Transport:
            // Just the message is borrowed; the kind stays the original one, so a caller can still
            // tell the cases apart.
            return RadioError{error.kind, not_a_station_list().message};
        case InvalidRequest:
        case Refused:
        case TimedOut:
        case NoConnection:
        case Tls:
            break;
    }
    return RadioError{error.kind, fw::i18n::tr("radio.unreachable")};
}

}  // namespace

RadioError not_a_station_list() {
    return RadioError{fw::net::HttpErrorKind::Unreadable, fw::i18n::tr("radio.not_a_list")};
}

std::string directory_base() {
    // An empty variable counts as unset. The std::string gives getenv the terminated text that a
    // string_view does not promise.
    if (const char* base = std::getenv(std::string(DIRECTORY_BASE_VARIABLE).c_str()); base && *base)
        return base;
    return std::string(DEFAULT_DIRECTORY_BASE);
}

fw::tasks::Task<DirectoryReply> radio_get(std::string base, std::string path) {
    fw::net::HttpRequest request;
    request.method = "GET";
    request.address = base + path;
    request.headers.push_back({"User-Agent", std::string(USER_AGENT)});
    request.options.max_response_bytes = MAX_DIRECTORY_REPLY_BYTES;
    if (const auto timeout = directory_servers().hooks.total_timeout_ms)
        request.options.total_timeout_ms = *timeout;
    auto pending = fw::net::fetch(std::move(request));
    fw::net::HttpAnswer answer = co_await pending;
    if (!answer)
        co_return std::unexpected(std::move(answer.error()));
    // An answer with an error status still arrives as a value, so it is sorted out here: 204
    // passes, 304 and 404 become errors.
    if (answer->status < 200 || answer->status > 299)
        co_return std::unexpected(
            RadioError{fw::net::HttpErrorKind::Status,
                       fw::i18n::tr("radio.server_error", {{"status", std::to_string(answer->status)}})});
    auto value = fw::json::parse_lenient(fw::core::repaired_utf8(answer->body), MAX_DIRECTORY_REPLY_BYTES);
    // The reader's own words ("unexpected character at 1") mean nothing to a listener.
    if (!value)
        co_return std::unexpected(not_a_station_list());
    co_return std::move(*value);
}

fw::tasks::Task<DirectoryReply> discover_radio_servers(std::string path) {
    DirectoryServers& state = directory_servers();
    if (!state.discovered) {
        // Both flags are set before the first co_await, so a request that comes in meanwhile waits
        // below instead of starting a second discovery.
        state.discovered = true;
        const DiscoveryEnd end;
        co_await discover_mirrors();
    } else if (state.discovering) {
        auto [promise, future] = fw::tasks::make_future<bool>();
        state.waiting.push_back(promise);
        (void)co_await future;
    }
    // A copy, since other requests may reorder the shared list while this one awaits. The entry
    // host makes it non-empty, so last_error is filled in whenever the loop runs out.
    std::vector<std::string> candidates = directory_servers().servers;
    candidates.push_back(directory_base());
    RadioError last_error;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string& candidate = candidates[i];
        DirectoryReply reply = co_await radio_get(candidate, path);
        if (reply) {
            if (i != 0) {
                auto& servers = directory_servers().servers;
                // Looked up by value, because the shared order may have changed since the copy.
                // With a, b, c and an answer from c, the list becomes c, a, b; an entry host that
                // is not in the list moves nothing.
                const auto found = std::ranges::find(servers, candidate);
                if (found != servers.end())
                    std::rotate(servers.begin(), found, found + 1);
            }
            co_return reply;
        }
        fw::log::warn(LOG_TARGET, "radio: " + candidate + path + ": " + reply.error());
        last_error = std::move(reply.error());
    }
    co_return std::unexpected(in_listeners_words(std::move(last_error)));
}

void set_directory_test_hooks(DirectoryTestHooks hooks) {
    directory_servers().hooks = std::move(hooks);
}

void reset_directory_for_tests() {
    directory_servers() = DirectoryServers{};
}

std::vector<std::string> radio_servers() {
    return directory_servers().servers;
}

}  // namespace tolvex::radio
