#include "kit/toast/toast_hooks.h"

#include "framework/i18n/translate.h"
#include "kit/toast/toast_host.h"
#include "library/toasts.h"
#include "persist/persist.h"
#include "player/store/toasts.h"

#include <string>
#include <utility>

namespace tolvex::kit {

namespace {

// The areas number the kinds as this module does: 0 success, 1 error, 2 info.
template <class Kind>
ToastKind kind_of(Kind kind) {
    switch (static_cast<std::uint8_t>(kind)) {
        case 0:
            return ToastKind::Success;
        case 1:
            return ToastKind::Error;
        default:
            return ToastKind::Info;
    }
}

}  // namespace

void connect_toast_hooks() {
    // The areas log an error text themselves before they hand it over, so it is pushed, not logged again.
    player::set_toast_sink(
        [](player::ToastKind kind, std::string text) { push_toast(kind_of(kind), std::move(text)); });
    library::set_toast_hook(
        [](library::ToastKind kind, std::string text) { push_toast(kind_of(kind), std::move(text)); });
    persist::set_storage_full_notice([] { toast_error(framework::i18n::tr("storage.full")); });
}

void disconnect_toast_hooks() {
    player::set_toast_sink({});
    library::set_toast_hook({});
    persist::set_storage_full_notice({});
}

}  // namespace tolvex::kit
