/*
 * Gives each error kind a fixed lowercase name; the views point at string literals, so they stay
 * valid for the whole run.
 */
#include "framework/desktop/desktop_error.h"

namespace framework::desktop {

std::string_view desktop_error_kind_name(DesktopErrorKind kind) {
    switch (kind) {
        case DesktopErrorKind::Invalid:
            return "invalid";
        case DesktopErrorKind::Refused:
            return "refused";
        case DesktopErrorKind::Unavailable:
            return "unavailable";
        case DesktopErrorKind::Busy:
            return "busy";
        case DesktopErrorKind::NotGranted:
            return "not granted";
        case DesktopErrorKind::System:
            return "system";
    }
    // Reached only by a value outside the enumerators, such as a cast integer.
    return "system";
}

}  // namespace framework::desktop
