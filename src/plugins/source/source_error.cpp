/*
 * Sorts request failures into the kinds a source's caller decides on, carrying the message over.
 * The FetchError overload builds on the HttpError one and then corrects the kind by status.
 */
#include "plugins/source/source_error.h"

#include <utility>

namespace tolvex::plugins {

SourceError source_error_of(framework::net::HttpError error) {
    using enum framework::net::HttpErrorKind;
    SourceErrorKind kind = SourceErrorKind::Unreadable;
    switch (error.kind) {
        case TimedOut:
        case NoConnection:
        case Truncated:
            kind = SourceErrorKind::Unreachable;
            break;
        case Status:
        case InvalidRequest:
        case Refused:
        case Tls:
            kind = SourceErrorKind::Refused;
            break;
        case TooLarge:
        case Transport:
        case Unreadable:
            kind = SourceErrorKind::Unreadable;
            break;
    }
    return SourceError{kind, std::move(error.message)};
}

SourceError source_error_of(FetchError error) {
    // The HttpError built below gets no status, so it is judged here: 429 first maps to Refused
    // and then becomes Unreachable, while 404 stays Refused.
    const bool is_passing =
        error.kind == framework::net::HttpErrorKind::Status && framework::net::is_passing_status(error.status);
    SourceError read = source_error_of(framework::net::HttpError{error.kind, std::move(error.message)});
    if (is_passing)
        read.kind = SourceErrorKind::Unreachable;
    return read;
}

}  // namespace tolvex::plugins
