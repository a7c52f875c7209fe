#pragma once
// SourceError: why an operation of a music source failed, as a kind the caller decides on (whether asking
// again may help, whether the source does the operation at all) and the message for people: "not
// supported", a localised text, or a service's or page's own words, which callers show as they are.
// Plain value; any thread.

#include "framework/core/error.h"
#include "framework/net/http_request.h"
#include "plugins/http/fetch_json.h"

namespace tolvex::plugins {

enum class SourceErrorKind {
    NotSupported,  // the source does not do this operation ("not supported", "playlists.unsupported")
    Cancelled,     // the user ended the sign-in before it was done
    NotFound,      // the item or playlist asked for is not there, or not the user's to see
    // The service, its page or the web host could not be reached, did not answer in time or answered
    // with a failure of the moment (a server error): asking again later may do better.
    Unreachable,
    Refused,     // the service or its page turned the request down, or the connection's checks did
    Unreadable,  // an answer that is not what was asked
    Local,       // this program could not do its part: a setting, the credential store, the browser, a port
};

using SourceError = framework::core::Error<SourceErrorKind>;

// The HTTP client's or a reader's failure of a request to a service, message unchanged: one that may pass
// (a time-out, a dropped connection, an answer cut short) is Unreachable; a status the reader does not
// take is Refused, and so is a request the client itself refused or a certificate it did not accept; an
// answer too large or broken is Unreadable.
[[nodiscard]] SourceError source_error_of(framework::net::HttpError error);
// The same for fetch_json's failure, which knows the status: 408, 429 and the server errors are
// Unreachable.
[[nodiscard]] SourceError source_error_of(FetchError error);

}  // namespace tolvex::plugins
