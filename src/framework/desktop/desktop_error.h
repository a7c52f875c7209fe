#pragma once
// DesktopError: why a desktop service could not do what it was asked, as a kind and a readable text.
// Callers branch on the kind (a refused address is not an unavailable service); the text is for logs
// and toasts and never holds secrets. Plain value; any thread.

#include "framework/core/error.h"

#include <string>
#include <string_view>

namespace framework::desktop {

enum class DesktopErrorKind {
    Invalid,      // the request itself is malformed (empty filter extension, bad identifier)
    Refused,      // the request is well formed but not allowed (a scheme other than http, https, file)
    Unavailable,  // the service does not exist in this run (no session bus, no application object)
    Busy,         // the service is already serving a request that excludes a second one
    NotGranted,   // the system denies the program this service
    System,       // the operating system failed (a file that cannot be written)
};

std::string_view desktop_error_kind_name(DesktopErrorKind kind);

using DesktopError = core::Error<DesktopErrorKind>;

}  // namespace framework::desktop
