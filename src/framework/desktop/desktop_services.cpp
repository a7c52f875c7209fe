/*
 * Stands between callers and a platform backend. A request passes a check of its own content where
 * it has one, then a check of the backend's capabilities, and only then reaches the backend; a
 * failed check becomes an error answer. Backend calls run inside the request, while answers given
 * through a callback go through `post`; the clipboard methods return their result directly.
 * Environment changes come the other way: the backend signals, the values are read again, and
 * listeners hear of them if they differ.
 */
#include "framework/desktop/desktop_services.h"

#include "framework/core/engine_thread.h"
#include "framework/desktop/address_check.h"

#include <QObject>

#include <algorithm>

namespace framework::desktop {

namespace {

DesktopError unavailable(std::string message) {
    return DesktopError{DesktopErrorKind::Unavailable, std::move(message)};
}

}  // namespace

// The first environment is read before the listener is set, so a later signal has values to
// compare with. `m_is_alive` is declared last and so destroyed first: a backend callback that runs
// while the other members go finds its weak pointer expired.
DesktopServices::DesktopServices(std::unique_ptr<DesktopBackend> backend)
    : m_backend(std::move(backend)), m_context(std::make_unique<QObject>()), m_is_alive(std::make_shared<bool>(true)) {
    m_environment = m_backend->environment();
    m_backend->set_environment_listener([this, alive = std::weak_ptr<bool>(m_is_alive)] {
        if (alive.lock())
            refresh_environment();
    });
}

DesktopServices::~DesktopServices() {
    m_backend->set_environment_listener({});
    // Destroying the context object makes Qt discard the calls still queued for it, so no answer
    // runs after this point.
    m_context.reset();
}

void DesktopServices::post(std::function<void()> work) {
    // A queued connection waits for the event loop even when the caller is already on the
    // context's thread; a direct one would run the answer inside the request.
    QMetaObject::invokeMethod(m_context.get(), std::move(work), Qt::QueuedConnection);
}

void DesktopServices::pick(PickRequest request, std::function<void(PickAnswer)> answer) {
    core::require_engine_thread();
    if (auto checked = check_pick_request(request); !checked) {
        post([answer = std::move(answer), error = checked.error()] { answer(std::unexpected(error)); });
        return;
    }
    if (!m_backend->capabilities().has_pickers) {
        post([answer = std::move(answer)] { answer(std::unexpected(unavailable("no file picker in this run"))); });
        return;
    }
    // The second request gets its error without touching the flag, which belongs to the picker
    // still open.
    if (m_is_picking) {
        post([answer = std::move(answer)] {
            answer(std::unexpected(DesktopError{DesktopErrorKind::Busy, "a picker is already open"}));
        });
        return;
    }
    // Set before the backend call: a backend that answers inside `pick` would otherwise clear the
    // flag first and leave it stuck at true.
    m_is_picking = true;
    auto shared_answer = std::make_shared<std::function<void(PickAnswer)>>(std::move(answer));
    m_backend->pick(request,
                    [this, request, shared_answer, alive = std::weak_ptr<bool>(m_is_alive)](PickAnswer picked) {
                        if (!alive.lock())
                            return;
                        // Cleared before the answer is queued, so the caller's answer can itself
                        // open the next picker.
                        m_is_picking = false;
                        if (picked)
                            picked = keep_valid_picks(request, std::move(*picked));
                        post([shared_answer, picked = std::move(picked)] { (*shared_answer)(picked); });
                    });
}

std::string DesktopServices::clipboard_text() {
    core::require_engine_thread();
    // A missing clipboard reads as empty text, so callers cannot tell the two apart here.
    if (!m_backend->capabilities().has_clipboard)
        return {};
    return m_backend->clipboard_text();
}

std::expected<void, DesktopError> DesktopServices::set_clipboard_text(const std::string& text) {
    core::require_engine_thread();
    if (!m_backend->capabilities().has_clipboard)
        return std::unexpected(unavailable("no clipboard in this run"));
    if (!m_backend->set_clipboard_text(text))
        return std::unexpected(DesktopError{DesktopErrorKind::System, "the clipboard did not take the text"});
    return {};
}

void DesktopServices::open_address(const std::string& address, Answer<void> answer) {
    core::require_engine_thread();
    auto checked = check_open_address(address);
    if (!checked) {
        post([answer = std::move(answer), error = checked.error()] { answer(std::unexpected(error)); });
        return;
    }
    if (!m_backend->capabilities().can_open_addresses) {
        post([answer = std::move(answer)] {
            answer(std::unexpected(unavailable("addresses cannot be opened in this run")));
        });
        return;
    }
    // The backend gets the value the check returned, not the caller's raw string.
    auto opened = m_backend->open_address(*checked);
    post([answer = std::move(answer), opened = std::move(opened)] { answer(opened); });
}

void DesktopServices::open_folder(const std::filesystem::path& folder, Answer<void> answer) {
    core::require_engine_thread();
    auto address = folder_address(folder);
    if (!address) {
        post([answer = std::move(answer), error = address.error()] { answer(std::unexpected(error)); });
        return;
    }
    // The folder's address takes the same path as any other, so the checks and the single answer
    // come from there.
    open_address(*address, std::move(answer));
}

void DesktopServices::query_login_item(Answer<bool> answer) {
    core::require_engine_thread();
    if (!m_backend->capabilities().has_login_item) {
        post([answer = std::move(answer)] {
            answer(std::unexpected(unavailable("opening at login is not offered here")));
        });
        return;
    }
    auto state = m_backend->is_login_item();
    post([answer = std::move(answer), state = std::move(state)] { answer(state); });
}

void DesktopServices::set_login_item(bool enabled, Answer<void> answer) {
    core::require_engine_thread();
    if (!m_backend->capabilities().has_login_item) {
        post([answer = std::move(answer)] {
            answer(std::unexpected(unavailable("opening at login is not offered here")));
        });
        return;
    }
    auto changed = m_backend->set_login_item(enabled);
    post([answer = std::move(answer), changed = std::move(changed)] { answer(changed); });
}

DesktopServices::ListenerId DesktopServices::add_environment_listener(EnvironmentListener listener) {
    const ListenerId id = m_next_listener++;
    // Shared ownership lets the snapshot in `refresh_environment` keep a listener alive while it
    // removes itself during its own call.
    m_listeners.emplace_back(id, std::make_shared<EnvironmentListener>(std::move(listener)));
    return id;
}

void DesktopServices::remove_environment_listener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void DesktopServices::refresh_environment() {
    EnvironmentValues values = m_backend->environment();
    // A signal without a real change ends here, and no listener runs.
    if (values == m_environment)
        return;
    // Stored before the calls, so a listener that asks `environment()` sees the new values.
    m_environment = std::move(values);
    // Listeners may add or remove entries while they run, which would invalidate iteration over
    // the member itself. With 1, 2 and 3 registered, if 1 removes 2 and adds 4, then 2 is skipped
    // by the check below, 3 is called, and 4 first hears the next change.
    const auto snapshot = m_listeners;
    for (const auto& [id, listener] : snapshot) {
        const bool still_registered = std::any_of(m_listeners.begin(), m_listeners.end(),
                                                  [id = id](const auto& entry) { return entry.first == id; });
        if (still_registered)
            (*listener)(m_environment);
    }
}

}  // namespace framework::desktop
