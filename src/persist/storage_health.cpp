#include "persist/storage_health.h"

#include "framework/i18n/translate.h"
#include "framework/storage/storage.h"
#include "framework/tasks/executor.h"
#include "kit/toast/toast_host.h"

namespace tolvex::persist {

namespace {

void tell(bool is_writable) {
    if (is_writable)
        kit::push_toast(kit::ToastKind::Success, framework::i18n::tr("storage.writable_again"));
    else
        kit::toast_error(framework::i18n::tr("storage.unwritable"));
}

}  // namespace

void watch_storage_health() {
    framework::storage::set_write_health_listener([](const framework::storage::WriteHealth& health) {
        // The writer's thread: the toast is the engine thread's.
        (void)framework::tasks::post_to_engine([is_writable = health.is_writable] { tell(is_writable); });
    });
}

void stop_watching_storage_health() {
    framework::storage::set_write_health_listener(nullptr);
}

}  // namespace tolvex::persist
