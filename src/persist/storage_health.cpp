#include "persist/storage_health.h"

#include "framework/i18n/translate.h"
#include "framework/storage/storage.h"
#include "framework/tasks/executor.h"
#include "kit/toast/toast_host.h"

namespace tolvex::persist {

namespace {

using framework::storage::HealthKind;

void tell(const framework::storage::StoreHealth& health) {
    using framework::i18n::tr;
    switch (health.kind) {
        case HealthKind::Writable:
            kit::push_toast(kit::ToastKind::Success, tr("storage.writable_again"));
            return;
        case HealthKind::Unwritable:
            kit::toast_error(tr("storage.unwritable"));
            return;
        case HealthKind::Unreadable:
            kit::toast_error(tr("storage.unreadable"));
            return;
        case HealthKind::InUse:
            kit::toast_error(tr("storage.in_use"));
            return;
        case HealthKind::SetAside:
            kit::toast_error(tr("storage.set_aside"));
            return;
        case HealthKind::Blocked:
            // The one case the user must act on: name what to remove, so the toast is not a riddle.
            kit::toast_error(tr("storage.blocked", {{"name", health.path}}));
            return;
    }
}

}  // namespace

void watch_storage_health() {
    framework::storage::set_health_listener([](const framework::storage::StoreHealth& health) {
        // The writer's thread, or the store's opening: the toast is the engine thread's, after the call.
        (void)framework::tasks::post_to_engine([health] { tell(health); });
    });
}

void stop_watching_storage_health() {
    framework::storage::set_health_listener(nullptr);
}

}  // namespace tolvex::persist
