#pragma once
// The error value of the web-view service: a kind callers branch on and a text a user can read.
// Every failure of a view (not attached, a page at another origin, a reply too large, a time-out)
// comes back as one of these; nothing here throws across the service's boundary.
// Plain value; any thread.

#include <string>

namespace framework::web {

enum class WebErrorKind {
    not_attached,      // the controller has no view yet, or its view is gone
    invalid_argument,  // an address, profile name or value the service refuses
    wrong_origin,      // the page is not at the origin its view expects
    too_large,         // a message or reply past its cap
    malformed,         // a reply or message that is not the JSON it should be
    script_error,      // the page's script threw
    timed_out,         // no answer within the caller's time-out
    view_closed,       // the view went away before it answered
    storage,           // the profile folder could not be made
    unavailable,       // the installation lacks a part of Qt WebEngine or Qt WebChannel
};

struct WebError {
    WebErrorKind kind;
    std::string text;

    bool operator==(const WebError&) const = default;
};

}  // namespace framework::web
