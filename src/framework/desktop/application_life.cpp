/*
 * Keeps two lists, event listeners and quit hooks, and drives the program's shutdown through them.
 * A quit request is queued to quit_now(), which emits the Quit event, drains the hooks and then
 * ends the event loop. The aboutToQuit signal drains the same hook list, so it finds only what has
 * not run yet. Listener and hook ids come from one counter.
 */
#include "framework/desktop/application_life.h"

#include "framework/desktop/desktop_log.h"
#include "framework/log/log.h"

#include <QCoreApplication>
#include <QObject>

#include <algorithm>
#include <exception>

namespace framework::desktop {

ApplicationLife::ApplicationLife(std::function<void(int)> end_event_loop)
    : m_end_event_loop(end_event_loop ? std::move(end_event_loop) : std::function<void(int)>(&QCoreApplication::exit)),
      m_context(std::make_unique<QObject>()) {
    // With m_context as the receiver, destroying this object drops the connection, so the lambda
    // cannot run on a dead `this`.
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, m_context.get(), [this] { run_quit_hooks(); });
}

ApplicationLife::~ApplicationLife() = default;

ApplicationLife::ListenerId ApplicationLife::add_listener(Listener listener) {
    const ListenerId id = m_next_id++;
    // Held by shared pointer so that a listener removing itself stays alive in emit_event's
    // snapshot until its call returns.
    m_listeners.emplace_back(id, std::make_shared<Listener>(std::move(listener)));
    return id;
}

void ApplicationLife::remove_listener(ListenerId id) {
    std::erase_if(m_listeners, [id](const auto& entry) { return entry.first == id; });
}

void ApplicationLife::emit_event(const AppEvent& event) {
    // A listener may add or remove listeners; deliver to the ones registered when the event began
    // that are still registered when their turn comes.
    const auto snapshot = m_listeners;
    for (const auto& [id, listener] : snapshot) {
        const bool still_registered = std::any_of(m_listeners.begin(), m_listeners.end(),
                                                  [id = id](const auto& entry) { return entry.first == id; });
        if (still_registered)
            (*listener)(event);
    }
}

ApplicationLife::HookId ApplicationLife::add_quit_hook(std::string name, std::function<void()> hook) {
    const HookId id = m_next_id++;
    m_hooks.push_back(Hook{id, std::move(name), std::move(hook)});
    return id;
}

void ApplicationLife::remove_quit_hook(HookId id) {
    std::erase_if(m_hooks, [id](const Hook& hook) { return hook.id == id; });
}

void ApplicationLife::set_hook_observer(std::function<void(const std::string&)> observer) {
    m_hook_observer = std::move(observer);
}

// Queued even when called on the engine thread, so the caller's own work finishes before the quit
// begins.
void ApplicationLife::request_quit(int exit_code) {
    QMetaObject::invokeMethod(
        m_context.get(), [this, exit_code] { quit_now(exit_code); }, Qt::QueuedConnection);
}

void ApplicationLife::run_quit_hooks() {
    // Each hook is taken off the list before it runs, so a hook that quits again, or a second call
    // from aboutToQuit, never runs it twice.
    while (!m_hooks.empty()) {
        // Hooks added as A, B, C run as C, B, A; one added by a running hook goes to the back and
        // runs next.
        Hook hook = std::move(m_hooks.back());
        m_hooks.pop_back();
        if (m_hook_observer)
            m_hook_observer(hook.name);
        try {
            hook.run();
        } catch (const std::exception& error) {
            log::error(DESKTOP_LOG_TARGET, "quit hook `" + hook.name + "` failed: " + error.what());
        } catch (...) {
            log::error(DESKTOP_LOG_TARGET, "quit hook `" + hook.name + "` failed");
        }
    }
}

void ApplicationLife::quit_now(int exit_code) {
    if (m_is_quitting)
        return;
    // Set before the event goes out and not cleared afterwards, so a request made by a listener or
    // hook is ignored and the first exit code stands.
    m_is_quitting = true;
    emit_event(AppEvent{AppEventKind::Quit, {}});
    run_quit_hooks();
    m_end_event_loop(exit_code);
}

}  // namespace framework::desktop
