#include "framework/desktop/desktop_error.h"

namespace framework::desktop {

std::string_view desktop_error_kind_name(DesktopErrorKind kind) {
    switch (kind) {
    case DesktopErrorKind::invalid:
        return "invalid";
    case DesktopErrorKind::refused:
        return "refused";
    case DesktopErrorKind::unavailable:
        return "unavailable";
    case DesktopErrorKind::busy:
        return "busy";
    case DesktopErrorKind::not_granted:
        return "not granted";
    case DesktopErrorKind::system:
        return "system";
    }
    return "system";
}

}  // namespace framework::desktop
