#pragma once
// DesktopWindow: one top-level window of the program, opened from a WindowDeclaration. Its content is
// an element tree on a WindowSurface (which is the window's widget); the window adds what the desktop
// needs around it: title, size limits, frameless drag areas and edges (a press within RESIZE_GRIP px of an
// edge or corner resizes through the desktop's own resize), a double press on the title strip that
// maximises, Escape, the close request with its hook, the always-on-top level, sizing to the content
// (centred by it until moved, kept on its screen as it grows), its placement kept across runs, and the
// state reports (visibility, focus, maximised, exposed) as reactive values. WindowHandle is the shared
// reference views, stores and the window context keep; its commands do nothing once the window is
// destroyed. Engine thread only (the Qt main thread). A window lives under the owner that opened it:
// disposing that owner keeps its placement, closes and destroys it (a window destroyed by one of its own
// handlers, a press on its "Close", is deleted after that event: ui::WindowSurface::delete_when_unused).

#include "framework/desktop/window_declaration.h"
#include "framework/desktop/window_placement.h"
#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task_context.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace framework::ui {
class WindowSurface;
}  // namespace framework::ui

namespace framework::desktop {

class WindowEvents;
class WindowHandle;

class DesktopWindow {
public:
    // Keeps a moved or resized window's placement this long after the last move, so a drag writes once.
    static constexpr std::chrono::milliseconds PLACEMENT_QUIET{500};
    // A window made smaller than its minimum (no window manager keeps it) is put back this long after the
    // last such size, from the size it has by then.
    static constexpr std::chrono::milliseconds MINIMUM_QUIET{50};
    // A move kept while the store cannot read the kept placement is tried again this long after, and twice
    // as long after each try that still cannot read it, never longer than UNREAD_PLACEMENT_LONGEST.
    static constexpr std::chrono::milliseconds UNREAD_PLACEMENT_WAIT{1000};
    static constexpr std::chrono::milliseconds UNREAD_PLACEMENT_LONGEST{60'000};
    // How close to a frameless window's edge a press resizes it instead of reaching the content.
    static constexpr int RESIZE_GRIP = 6;

    // Opens and shows the window under the current owner and registers it (window_registry.h). Its
    // content is built under the window's owner, where the window context is provided.
    static WindowHandle open(WindowDeclaration declaration);

    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    const std::string& id() const { return m_declaration.id; }
    const WindowDeclaration& declaration() const { return m_declaration; }
    // The window exists: opened and not yet destroyed.
    bool is_open() const { return m_surface != nullptr; }

    // Commands. show: restore when minimised, show, raise and focus. focus: the same, the window's
    // bring-to-front. close: hides it as closed (a later show opens it again); the hook is not asked.
    void show();
    void hide();
    void minimise();
    // Maximise and restore (to the normal bounds); toggle does whichever the window is not.
    void maximise();
    void restore();
    void toggle_maximised();
    void focus();
    void close();
    // What the close button does: the hook decides when there is one, else the window closes.
    void request_close();

    // Tracked reads of the state reports.
    WindowVisibility visibility() const;
    std::optional<bool> is_active() const;
    bool is_maximised() const;
    // The desktop has mapped the window and it can be drawn: a moment after a show, once the window
    // manager has placed it (the platform asks for the window's activation only then).
    bool is_exposed() const;
    reactive::Signal<WindowVisibility> visibility_signal() const { return m_visibility; }

    ui::WindowSurface* surface() const { return m_surface; }
    QWidget* widget() const;
    reactive::Owner owner() const { return m_owner; }

    // The normal bounds (not maximised) and the maximised flag, as the window stands now.
    Placement placement() const;
    // Writes the placement when the window keeps it and it differs from the one restored or last kept. A
    // kept placement the store could not read at the open is read again first: it stays on the disk unless
    // the window was moved or resized since (the run's placement, the user's last word, wins then), and
    // while it still cannot be read the write is tried again on a timer that backs off, and at the quit.
    void keep_placement();

private:
    friend class WindowEvents;
    explicit DesktopWindow(WindowDeclaration declaration);

    void create_surface(const QRect& bounds);
    void bind_attributes();
    void watch_content_size();
    void destroy();
    void report_visibility(WindowVisibility visibility);
    void report_active(bool active);
    void report_exposed(bool exposed);
    void report_maximised();
    void placement_moved();
    void enforce_minimum(QSize size);
    void restore_minimum();

    WindowDeclaration m_declaration;
    reactive::Owner m_owner;
    reactive::Signal<WindowVisibility> m_visibility;
    reactive::Signal<std::optional<bool>> m_active;
    reactive::Signal<bool> m_maximised;
    reactive::Signal<bool> m_exposed;
    ui::WindowSurface* m_surface = nullptr;
    WindowEvents* m_events = nullptr;  // a child of the surface, deleted with it
    Placement m_kept;
    std::optional<tasks::TimerId> m_keep_timer;
    // The store could not read the kept placement at the open, and no read has found it since.
    bool m_is_kept_unread = false;
    bool m_is_unread_logged = false;
    std::chrono::milliseconds m_unread_wait = UNREAD_PLACEMENT_WAIT;
    std::optional<tasks::TimerId> m_minimum_timer;  // the correction back to the minimum size
    bool m_is_closing = false;
    // A window sized by its content with no kept place is centred by its content's size, and again
    // whenever the content changes size while it still stands where it was centred (its first content
    // is often a stand-in); once it is moved it stays where it is put.
    struct Centring {
        bool on = false;
        std::optional<QPoint> at;
    };
    std::shared_ptr<Centring> m_centring = std::make_shared<Centring>();
};

class WindowHandle {
public:
    WindowHandle() = default;
    explicit WindowHandle(std::shared_ptr<DesktopWindow> window) : m_window(std::move(window)) {}

    // The flag the program tests before a command: the window exists and was not destroyed.
    bool is_open() const { return m_window && m_window->is_open(); }
    DesktopWindow* get() const { return m_window.get(); }
    DesktopWindow* operator->() const { return m_window.get(); }
    explicit operator bool() const { return m_window != nullptr; }

    void show() const;
    void hide() const;
    void minimise() const;
    void toggle_maximised() const;
    void focus() const;
    void close() const;
    // What the window's own close button does: the hook decides when there is one.
    void request_close() const;
    // A tracked read; false once the window is gone.
    bool is_maximised() const;

    bool operator==(const WindowHandle&) const = default;

private:
    std::shared_ptr<DesktopWindow> m_window;
};

}  // namespace framework::desktop
