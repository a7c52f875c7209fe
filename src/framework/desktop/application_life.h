#pragma once
// ApplicationLife: the program's application events (second instance, opened files, reopen, last
// window closed, quit) and its one clean way out: a quit request that tells listeners, runs the quit
// hooks (storage flushes, thread joins) exactly once, last-added first, and then ends the event loop.
// Engine thread, except request_quit, which any thread (or a signal watcher) may call.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QObject;

namespace framework::desktop {

enum class AppEventKind {
    SecondInstance,    // a later launch of the program; `arguments` are its command-line arguments
    OpenedFiles,       // the desktop asked the program to open files; `arguments` are their paths
    Reopen,            // the desktop asked for the program's window again (dock or launcher click)
    LastWindowClosed,  // the last visible window of the program closed
    Quit,              // the program is about to quit; the quit hooks run right after the listeners
};

struct AppEvent {
    AppEventKind kind = AppEventKind::Reopen;
    std::vector<std::string> arguments;
};

class ApplicationLife {
public:
    using ListenerId = std::uint64_t;
    using HookId = std::uint64_t;
    using Listener = std::function<void(const AppEvent&)>;

    // Hooks also run when the event loop ends without a quit request (QCoreApplication::aboutToQuit),
    // when a Qt application exists at construction. `end_event_loop` ends the program's event loop with
    // an exit code; empty means QCoreApplication::exit (tests pass a recorder).
    explicit ApplicationLife(std::function<void(int exit_code)> end_event_loop = {});
    ~ApplicationLife();
    ApplicationLife(const ApplicationLife&) = delete;
    ApplicationLife& operator=(const ApplicationLife&) = delete;

    ListenerId add_listener(Listener listener);
    // A listener removed while an event is being delivered is not called for it any more.
    void remove_listener(ListenerId id);
    // Calls the listeners in the order they were added. Engine thread.
    void emit_event(const AppEvent& event);

    // `name` appears in the log when the hook fails. Engine thread.
    HookId add_quit_hook(std::string name, std::function<void()> hook);
    void remove_quit_hook(HookId id);
    // Told each hook's name just before it runs (the quit's bound names the step it waits on).
    void set_hook_observer(std::function<void(const std::string& name)> observer);

    // Any thread. Queued to the engine thread: emits AppEventKind::Quit, runs the quit hooks, then
    // ends the event loop with `exit_code`. Later requests during the same quit are ignored.
    void request_quit(int exit_code = 0);

    // Runs every hook that has not run yet, last-added first; a hook that throws is logged and the
    // others still run. Engine thread; safe to call again (the launcher calls it after the loop ends).
    void run_quit_hooks();

    bool is_quitting() const { return m_is_quitting; }

private:
    struct Hook {
        HookId id;
        std::string name;
        std::function<void()> run;
    };

    void quit_now(int exit_code);

    std::function<void(int)> m_end_event_loop;
    std::unique_ptr<QObject> m_context;  // receives queued quit requests; lives on the engine thread
    std::vector<std::pair<ListenerId, std::shared_ptr<Listener>>> m_listeners;
    std::vector<Hook> m_hooks;
    std::function<void(const std::string&)> m_hook_observer;
    std::uint64_t m_next_id = 1;
    bool m_is_quitting = false;
};

}  // namespace framework::desktop
