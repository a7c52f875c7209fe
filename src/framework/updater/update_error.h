#pragma once
// UpdateError: why the updater could not read its configuration, check the feed, download or install,
// as a kind the caller decides on and the message its dialogs and log lines show. A failure that may pass
// by itself (no connection, a time-out, a full disk) says nothing about the release, so the same release
// is worth fetching again at a later check; one that lasts (a manifest the key does not verify, a download
// that is not the file the manifest names, a refused archive) comes back the same until the feed offers
// something else. Plain value; any thread.

#include "framework/core/error.h"

#include <expected>
#include <string>
#include <utility>

namespace framework::net {
enum class HttpErrorKind;
}  // namespace framework::net

namespace framework::updater {

enum class UpdateErrorKind {
    Unconfigured,  // no configuration, or one refused (no key, a plain HTTP feed, a file that cannot be read),
                   // or a running version that is not a semantic version
    NotInPlace,    // this copy cannot be replaced where it stands (a system prefix, a build tree, not the user's)
    Unreachable,   // the server could not be reached, did not answer in time, dropped or cut short the answer,
                   // or gave a status that may change (408, 429, a server error)
    Refused,       // an address, redirect, certificate or status the updater does not take (plain HTTP off the
                   // feed's server, a 404)
    NotSigned,     // the manifest has no signature, or one the configured key does not verify
    BadFeed,       // the manifest, or a file it names, is not what a feed gives: past its cap, not a manifest,
                   // no entry for this platform, notes that are not the ones named
    Mismatch,      // a download that is not the length or SHA-256 the manifest gives, or one it gives none for
    BadArchive,    // the release archive is refused: its kind, its layout, an entry, its caps or its bytes
    BadPatch,      // a patch that cannot be applied, or an installed copy or a result that is not the release
    System,        // the system failed here: a folder or file that cannot be made, written, read or moved
};

using UpdateError = core::Error<UpdateErrorKind>;

// The error as a failed result, for `return update_failure(UpdateErrorKind::System, "...")`.
[[nodiscard]] inline std::unexpected<UpdateError> update_failure(UpdateErrorKind kind, std::string message) {
    return std::unexpected(UpdateError{kind, std::move(message)});
}

// Whether a failure of this kind may pass by itself, so that the same release could install later:
// Unreachable and System. The others come back for as long as the feed stays as it is.
[[nodiscard]] bool is_passing_failure(UpdateErrorKind kind);

// The kind of a request the HTTP client could not complete; an answer past the cap is each caller's own.
[[nodiscard]] UpdateErrorKind http_failure_kind(net::HttpErrorKind kind);
// The kind of an answer whose status is not the one asked for: Unreachable where it may change.
[[nodiscard]] UpdateErrorKind http_status_kind(int status);

}  // namespace framework::updater
