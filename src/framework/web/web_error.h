#pragma once
// The error value of the web-view service: a kind callers branch on and a text a user can read.
// Every failure of a view (not attached, a page at another origin, a reply too large, a time-out)
// comes back as one of these; nothing here throws across the service's boundary.
// Plain value; any thread.

#include <string>

namespace framework::web {

enum class WebErrorKind {
    NotAttached,      // the controller has no view yet, or its view is gone
    InvalidArgument,  // an address, profile name or value the service refuses
    WrongOrigin,      // the page is not at the origin its view expects
    TooLarge,         // a message or reply past its cap
    Malformed,        // a reply or message that is not the JSON it should be
    ScriptError,      // the page's script threw
    TimedOut,         // no answer within the caller's time-out
    ViewClosed,       // the view went away before it answered
    Storage,          // the profile folder could not be made
    Unavailable,      // the installation lacks a part of Qt WebEngine or Qt WebChannel
};

struct WebError {
    WebErrorKind kind;
    std::string text;

    bool operator==(const WebError&) const = default;
};

}  // namespace framework::web
