#include "kit/dialog/dialog_host.h"

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/runtime.h"
#include "framework/reactive/thread_slot.h"
#include "framework/tasks/sleep.h"
#include "framework/tasks/spawn.h"
#include "framework/tasks/task.h"
#include "kit/controls/motion_helpers.h"

#include <utility>

namespace tolvex::kit {

namespace fw = framework;

namespace {

constexpr std::chrono::milliseconds CLOSE_DELAY{180};

const fw::reactive::ThreadSlot<DialogHost> DIALOG_HOST_SLOT("the main window's content makes the dialog host");

// Ends a close: only when the dialog that started it is still the one shown. A dialog opened meanwhile
// has another id and stays.
void finish_close(const DialogHost& host, std::uint64_t id) {
    if (host.shown.get_untracked() != id)
        return;
    host.shown.set(std::nullopt);
    host.closing.set(false);
    // Dropped here, outside any borrow of the cell, in case its action's destructor opens a dialog.
    auto finished = host.request.take();
}

}  // namespace

DialogRequest dialog_request(std::string title, std::string body, std::string confirm_label, ConfirmLook look,
                             std::function<void()> on_confirm) {
    return DialogRequest{std::move(title), std::move(body), std::move(confirm_label),
                         std::make_shared<const std::function<void()>>(std::move(on_confirm)), look};
}

DialogHost create_dialog_host() {
    DialogHost host{fw::reactive::create_signal(std::optional<std::uint64_t>()), fw::reactive::create_signal(false),
                    fw::reactive::create_cell(std::optional<DialogRequest>()),
                    fw::reactive::create_cell(std::uint64_t{0})};
    DIALOG_HOST_SLOT.set(host);
    return host;
}

std::optional<DialogHost> current_dialog_host() {
    if (!fw::reactive::Runtime::is_installed())
        return std::nullopt;
    const DialogHost* host = DIALOG_HOST_SLOT.try_get();
    if (host == nullptr || !host->shown.is_alive() || !host->closing.is_alive() || !host->request.is_alive() ||
        !host->last_id.is_alive())
        return std::nullopt;
    return *host;
}

void open_dialog(DialogRequest request) {
    const auto host = current_dialog_host();
    if (!host) {
        fw::log::warn(DIALOG_LOG_TARGET, std::string(NO_DIALOG_HOST_MESSAGE) + request.title);
        return;
    }
    const std::uint64_t id = host->last_id.get() + 1;
    host->last_id.set(id);
    // The request shown before is dropped unrun.
    auto replaced = host->request.replace(std::move(request));
    // The request goes in first, so the rebuild that the new id causes finds it.
    fw::reactive::batch([&] {
        host->closing.set(false);
        host->shown.set(id);
    });
}

void close_dialog(const DialogHost& host, DialogAnswer answer) {
    if (host.closing.get_untracked())
        return;
    const auto shown = host.shown.get_untracked();
    if (!shown)
        return;
    auto action = host.request.with(
        [](const std::optional<DialogRequest>& request) { return request ? request->on_confirm : nullptr; });
    host.closing.set(true);
    const std::uint64_t id = *shown;
    const auto delay = dialog_close_delay();
    fw::tasks::spawn_local([host, id, delay]() -> fw::tasks::Task<> {
        co_await fw::tasks::sleep(delay);
        finish_close(host, id);
    });
    // Last, with every write of the host done and no cell borrowed: the action may open another dialog,
    // which replaces this one, and the pending finish above then leaves it alone.
    if (answer == DialogAnswer::Confirm && action && *action)
        (*action)();
}

std::chrono::milliseconds dialog_close_delay() {
    return reduced_motion() ? std::chrono::milliseconds(0) : CLOSE_DELAY;
}

}  // namespace tolvex::kit
