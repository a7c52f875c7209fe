/*
 * Turns a feed address and a running version into an available update, an empty result or an
 * error. check_feed drives the rest: feed_file_address settles where each file may come from,
 * fetch_capped brings its bytes, and the signature is verified over those bytes before they are
 * parsed and compared. The order matters, since the addresses of the asset and the notes come out
 * of the manifest and count for something only once it is verified. The first failure ends the
 * check, except a passing one while fetching the notes. Nothing is kept between calls.
 */
#include "framework/updater/feed_check.h"

#include "framework/log/log.h"
#include "framework/net/http_fetch.h"
#include "framework/updater/feed_signature.h"
#include "framework/updater/semver.h"
#include "framework/updater/updater.h"

#include <QUrl>

namespace framework::updater {

namespace {

// Begins with a space because it is appended directly to the address.
constexpr std::string_view OFF_ORIGIN =
    " is plain HTTP off the manifest's origin: only the feed's own server may serve it without HTTPS";

struct Fetched {
    std::optional<std::string> body;  // none: the server has no such file (404)
};

// The scheme's default port is filled in, so a server written without a port and the same server
// written with :80 compare equal under http.
std::string origin_of(const QUrl& url) {
    return (url.scheme() + "://" + url.host() + ":" + QString::number(url.port(url.scheme() == "https" ? 443 : 80)))
        .toStdString();
}

// For messages: the last segment of the path, without any query. An address whose path ends in a
// slash has no such segment and is shown whole.
std::string file_name_of(std::string_view address) {
    const QUrl url(QString::fromStdString(std::string(address)));
    const QString name = url.fileName();
    return name.isEmpty() ? std::string(address) : name.toStdString();
}

// The address is taken by value because the coroutine frame must own it across the suspension; a
// view could dangle by then. `client` is a bare pointer, so a caller that passes one must keep it
// alive until the task ends.
tasks::Task<std::expected<Fetched, UpdateError>> fetch_capped(std::string address, std::size_t cap,
                                                              net::HttpClient* client) {
    net::HttpRequest request;
    request.address = address;
    request.options.max_response_bytes = cap;
    request.options.keep_cookies = false;
    // A redirect must not lead a secure feed to plain HTTP (the client refuses https to http), nor carry
    // a plain HTTP feed's leave to another server.
    request.options.plain_http_redirects = net::PlainHttpRedirects::WithinOrigin;
    auto pending = client ? net::fetch(request, *client) : net::fetch(request);
    const net::HttpAnswer answer = co_await pending;
    if (!answer) {
        // An oversized body is the feed's fault, not the connection's, so it gets BadFeed instead
        // of the kind http_failure_kind would choose.
        if (answer.error().kind == net::HttpErrorKind::TooLarge)
            co_return update_failure(UpdateErrorKind::BadFeed,
                                     address + ": larger than " + std::to_string(cap) + " bytes");
        co_return update_failure(http_failure_kind(answer.error().kind), address + ": " + answer.error().message);
    }
    // An absent file is a success without a body, because its meaning depends on the file:
    // check_feed makes it Refused for the manifest, NotSigned for the signature and BadFeed for
    // the notes.
    if (answer->status == 404 || answer->status == 410)
        co_return Fetched{};
    if (answer->status != 200)
        co_return update_failure(http_status_kind(answer->status),
                                 address + ": HTTP status " + std::to_string(answer->status));
    co_return Fetched{answer->body};
}

}  // namespace

// A relative name replaces the last segment of the manifest's path: "latest.json.sig" beside
// "stable/latest.json" becomes "stable/latest.json.sig". An absolute address stands as it is and
// then has to pass the same scheme checks.
std::expected<std::string, UpdateError> feed_file_address(std::string_view manifest_address, std::string_view named) {
    const QUrl base(QString::fromStdString(std::string(manifest_address)));
    const QUrl relative(QString::fromStdString(std::string(named)));
    // An empty name is refused first, since resolving it would give the manifest's own address.
    if (named.empty() || !relative.isValid())
        return update_failure(UpdateErrorKind::Refused, std::string(named) + ": not an address");
    const QUrl resolved = base.resolved(relative);
    const std::string address = resolved.toString(QUrl::FullyEncoded).toStdString();
    if (resolved.scheme() == "https" && !resolved.host().isEmpty())
        return address;
    // The origin includes the port, so an http manifest on port 8080 cannot name an http file on
    // port 80 of the same host.
    if (resolved.scheme() == "http" && base.scheme() == "http" && origin_of(resolved) == origin_of(base))
        return address;
    if (resolved.scheme() == "http")
        return update_failure(UpdateErrorKind::Refused, address + std::string(OFF_ORIGIN));
    return update_failure(UpdateErrorKind::Refused, address + ": not an https address");
}

std::optional<NotesFile> notes_file_for(const FeedManifest& manifest, std::string_view locale) {
    if (const auto exact = manifest.localized_notes.find(std::string(locale)); exact != manifest.localized_notes.end())
        return exact->second;
    // Without a '-' find() gives npos and the whole locale is looked up again, which misses again.
    // Keys match by exact case, and "pt_BR" is not split.
    const std::string language(locale.substr(0, locale.find('-')));
    if (const auto found = manifest.localized_notes.find(language); found != manifest.localized_notes.end())
        return found->second;
    return std::nullopt;
}

tasks::Task<std::expected<FeedCheck, UpdateError>> check_feed(UpdaterConfig config, std::string running_version,
                                                              std::string locale, net::HttpClient* client) {
    // Both this and the signature's address are settled before any transfer, so a bad setup fails
    // without touching the network.
    const auto running = parse_semver(running_version);
    if (!running)
        co_return update_failure(UpdateErrorKind::Unconfigured,
                                 "the running version " + running_version + " is not a semantic version");
    const auto signature_address = feed_file_address(config.feed_address, "latest.json.sig");
    if (!signature_address)
        co_return std::unexpected(signature_address.error());

    auto manifest_job = fetch_capped(config.feed_address, MAX_MANIFEST_BYTES, client);
    const auto manifest_bytes = co_await std::move(manifest_job);
    if (!manifest_bytes)
        co_return std::unexpected(manifest_bytes.error());
    if (!manifest_bytes->body)
        co_return update_failure(UpdateErrorKind::Refused, config.feed_address + ": no manifest (HTTP status 404)");
    auto signature_job = fetch_capped(*signature_address, MAX_SIGNATURE_BYTES, client);
    const auto signature = co_await std::move(signature_job);
    if (!signature)
        co_return std::unexpected(signature.error());
    if (!signature->body)
        co_return update_failure(UpdateErrorKind::NotSigned, std::string(NOT_SIGNED));
    // Verified over the body exactly as received; a parsed and rewritten manifest could differ in
    // spacing or member order and would no longer match.
    if (auto verified = verify_manifest(*manifest_bytes->body, *signature->body, config.public_key); !verified)
        co_return std::unexpected(verified.error());

    auto manifest = read_feed_manifest(*manifest_bytes->body);
    if (!manifest)
        co_return std::unexpected(manifest.error());
    const auto offered = parse_semver(manifest->version);
    // An equal or older version is a normal empty result, so the feed cannot offer a downgrade:
    // 2.0.9 against a running 2.1.0 gives no update.
    if (!offered || compare_semver(*offered, *running) != std::strong_ordering::greater)
        co_return FeedCheck{};

    // Looked up only after the comparison, so a manifest without this platform is an error only
    // when its version is newer.
    const auto asset = manifest->platforms.find(std::string(PLATFORM_KEY));
    if (asset == manifest->platforms.end())
        co_return update_failure(UpdateErrorKind::BadFeed, "version " + manifest->version + " has no \"" +
                                                               std::string(PLATFORM_KEY) + "\" entry in platforms");
    const auto asset_address = feed_file_address(config.feed_address, asset->second.url);
    if (!asset_address)
        co_return std::unexpected(asset_address.error());

    // The inline notes go in first and stay unless the locale's file is fetched and matches its
    // hash.
    AvailableUpdate update{manifest->version, manifest->notes.value_or(std::string()), asset->second, *asset_address};
    if (const auto notes_file = notes_file_for(*manifest, locale)) {
        const auto notes_address = feed_file_address(config.feed_address, notes_file->url);
        if (!notes_address)
            co_return std::unexpected(notes_address.error());
        auto notes_job = fetch_capped(*notes_address, MAX_NOTES_BYTES, client);
        const auto notes = co_await std::move(notes_job);
        // A passing failure falls through to the warning below. A 404 does not come this way: it
        // is an answer without a body, and the hash check rejects it.
        if (!notes && !is_passing_failure(notes.error().kind))
            co_return std::unexpected(notes.error());
        if (!notes) {
            log::warn(UPDATER_LOG_TARGET, std::string(NOTES_NOT_AT_HAND_LOG) + notes.error().message);
        } else {
            if (!notes->body || !same_hash(sha256_hex(*notes->body), notes_file->sha256))
                co_return update_failure(UpdateErrorKind::BadFeed,
                                         file_name_of(*notes_address) + ": not the notes the manifest names");
            update.notes = *notes->body;
        }
    }
    co_return FeedCheck{std::move(update)};
}

}  // namespace framework::updater
