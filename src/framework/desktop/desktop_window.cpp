#include "framework/desktop/desktop_window.h"

#include "framework/desktop/desktop_log.h"
#include "framework/desktop/drag_area.h"
#include "framework/desktop/window_registry.h"
#include "framework/desktop/window_shape.h"
#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/context.h"
#include "framework/reactive/effect.h"
#include "framework/storage/storage.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/window/window_surface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace framework::desktop {

namespace {
constexpr int RESIZE_GRIP = DesktopWindow::RESIZE_GRIP;
// Movement (px) after a press in a drag area that turns it into a window move; the input layer's slop
// for pans, so a press that wobbles a little is still a press.
constexpr double MOVE_SLOP_PX = 3.0;

Qt::Edges edges_at(QPoint point, QSize size) {
    Qt::Edges edges;
    if (point.x() < RESIZE_GRIP)
        edges |= Qt::LeftEdge;
    if (point.x() >= size.width() - RESIZE_GRIP)
        edges |= Qt::RightEdge;
    if (point.y() < RESIZE_GRIP)
        edges |= Qt::TopEdge;
    if (point.y() >= size.height() - RESIZE_GRIP)
        edges |= Qt::BottomEdge;
    return edges;
}
}  // namespace

// The window's platform events, seen before the surface gets them. Nothing here is consumed except
// what the window itself acts on (close, Escape, presses that move or resize a frameless window).
class WindowEvents final : public QObject {
public:
    WindowEvents(DesktopWindow& window, ui::WindowSurface& surface) : QObject(&surface), m_window(window) {
        surface.installEventFilter(this);
    }

    // The desktop's close of the window is being decided (its close request runs).
    bool in_desktop_close() const { return m_in_desktop_close; }

    // The window is being destroyed: no more events reach it through here.
    void stop_watching() {
        if (parent())
            parent()->removeEventFilter(this);
        if (m_native)
            m_native->removeEventFilter(this);
        m_native = nullptr;
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        ui::WindowSurface* surface = m_window.surface();
        if (!surface)
            return false;
        // The close hook, Escape and the content's presses may destroy the window.
        const ui::WindowSurface::DispatchScope dispatching(*surface);
        if (watched == m_native.data() && watched) {
            if (event->type() == QEvent::Expose)
                m_window.report_exposed(m_native->isExposed());
            return on_native_mouse(event);
        }
        if (watched != surface)
            return false;
        switch (event->type()) {
            case QEvent::Close:
                return on_close(static_cast<QCloseEvent*>(event));
            case QEvent::KeyPress:
                return on_key(static_cast<QKeyEvent*>(event));
            case QEvent::Show:
                watch_native_window();
                m_window.report_visibility(state_now());
                return false;
            case QEvent::WindowStateChange:
                m_window.report_visibility(state_now());
                m_window.report_maximised();
                return false;
            case QEvent::Hide:
                m_window.report_visibility(m_window.m_is_closing ? WindowVisibility::Closed : state_now());
                return false;
            case QEvent::WindowActivate:
                m_window.report_active(true);
                return false;
            case QEvent::WindowDeactivate:
                m_window.report_active(false);
                return false;
            case QEvent::Move:
                m_window.placement_moved();
                return false;
            case QEvent::Resize:
                m_window.enforce_minimum(static_cast<QResizeEvent*>(event)->size());
                m_window.placement_moved();
                return false;
            default:
                return false;
        }
    }

private:
    // Mouse input is watched on the native window, before the widget and every filter on it (the
    // window's input layer is installed after this filter and takes every press): a press in a drag
    // area must reach the content, and a move past the slop must not.
    void watch_native_window() {
        QWindow* native = m_window.widget()->windowHandle();
        if (!native || native == m_native.data())
            return;
        if (m_native)
            m_native->removeEventFilter(this);
        m_native = native;
        native->installEventFilter(this);
    }

    bool on_native_mouse(QEvent* event) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                return on_press(static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonDblClick:
                on_double_press(static_cast<QMouseEvent*>(event));
                return false;
            case QEvent::MouseMove:
                return on_move(static_cast<QMouseEvent*>(event));
            case QEvent::MouseButtonRelease:
                m_move_from.reset();
                if (m_drag_offset) {
                    m_drag_offset.reset();
                    return true;
                }
                return false;
            default:
                return false;
        }
    }

    WindowVisibility state_now() const {
        QWidget* widget = m_window.widget();
        if (widget->isMinimized())
            return WindowVisibility::Minimised;
        return widget->isVisible() ? WindowVisibility::Visible : WindowVisibility::Hidden;
    }

    bool on_close(QCloseEvent* event) {
        if (m_window.m_is_closing)
            return false;
        // The desktop asked (close button, a window manager's close): the window decides. This filter
        // outlives the event even when the decision destroys the window (the surface goes after it).
        event->ignore();
        m_in_desktop_close = true;
        m_window.request_close();
        m_in_desktop_close = false;
        return true;
    }

    bool on_key(QKeyEvent* event) {
        if (event->key() != Qt::Key_Escape || !m_window.declaration().closed_by_escape)
            return false;
        m_window.request_close();
        return true;
    }

    bool on_press(QMouseEvent* event) {
        const auto& declaration = m_window.declaration();
        if (event->button() != Qt::LeftButton || !declaration.title_bar.platform_title_bar_hidden)
            return false;
        QWidget* widget = m_window.widget();
        QWindow* native = widget->windowHandle();
        const QPoint local = event->position().toPoint();
        if (declaration.resizable && !widget->isMaximized()) {
            const Qt::Edges edges = edges_at(local, widget->size());
            if (edges && native && native->startSystemResize(edges))
                return true;
        }
        ui::WindowSurface* surface = m_window.surface();
        m_move_from.reset();
        if (!press_moves_window(surface->root().id(), event->position(), declaration.title_bar.height))
            return false;
        // The press goes on to the content: a press or a double press on a drag area (a title bar that
        // maximises) must still arrive. Only movement past the slop turns it into a window move.
        m_move_from = PendingMove{event->position(), event->globalPosition().toPoint() - widget->pos()};
        return false;
    }

    // The second press of a double press on the title strip; the content still gets it.
    void on_double_press(QMouseEvent* event) {
        const auto& declaration = m_window.declaration();
        if (event->button() != Qt::LeftButton || !declaration.title_bar.platform_title_bar_hidden ||
            !declaration.title_bar.maximises_on_double_press || !declaration.resizable || !declaration.maximizable)
            return;
        if (!press_moves_window(m_window.surface()->root().id(), event->position(), declaration.title_bar.height))
            return;
        m_move_from.reset();
        m_window.toggle_maximised();
    }

    // Past the slop, the content's press sequence is cancelled (it becomes no press) and the window
    // moves: by the desktop where a window manager offers it, else following the pointer.
    bool start_move(QMouseEvent* event) {
        const PendingMove from = *m_move_from;
        m_move_from.reset();
        QWidget* widget = m_window.widget();
        QEvent lost(QEvent::UngrabMouse);
        QCoreApplication::sendEvent(widget, &lost);
        if (QWindow* native = widget->windowHandle(); native && native->startSystemMove())
            return true;
        m_drag_offset = from.offset;
        widget->move(event->globalPosition().toPoint() - *m_drag_offset);
        return true;
    }

    bool on_move(QMouseEvent* event) {
        if (m_move_from && !m_drag_offset) {
            if (!(event->buttons() & Qt::LeftButton)) {
                m_move_from.reset();
                return false;
            }
            const QPointF moved = event->position() - m_move_from->position;
            if (std::hypot(moved.x(), moved.y()) < MOVE_SLOP_PX)
                return false;
            return start_move(event);
        }
        if (!m_drag_offset)
            return false;
        if (!(event->buttons() & Qt::LeftButton)) {
            m_drag_offset.reset();
            return false;
        }
        m_window.widget()->move(event->globalPosition().toPoint() - *m_drag_offset);
        return true;
    }

    struct PendingMove {
        QPointF position;  // where the press was, window px
        QPoint offset;     // the pointer's offset from the window's corner at the press
    };

    DesktopWindow& m_window;
    QPointer<QWindow> m_native;
    std::optional<PendingMove> m_move_from;  // a press in a drag area, not yet moved past the slop
    std::optional<QPoint> m_drag_offset;     // a window following the pointer (no window manager)
    bool m_in_desktop_close = false;
};

DesktopWindow::DesktopWindow(WindowDeclaration declaration) : m_declaration(std::move(declaration)) {}

DesktopWindow::~DesktopWindow() {
    destroy();
}

WindowHandle DesktopWindow::open(WindowDeclaration declaration) {
    auto window = std::shared_ptr<DesktopWindow>(new DesktopWindow(std::move(declaration)));
    const WindowDeclaration& d = window->m_declaration;
    const QSize minimum = d.minimum_size.expandedTo(QSize(1, 1));
    // Where it opens: the kept placement, clamped to the screens there are now, else where the declaration
    // says, else centred.
    const auto screens = available_screens();
    const QSize wanted = d.default_size.value_or(minimum);
    Placement start{d.default_position ? clamp_to_screens(QRect(*d.default_position, wanted), screens, minimum)
                                       : centred_on_screen(wanted, screens, minimum),
                    false};
    bool restored = false;
    if (d.keeps_placement) {
        const KeptPlacement kept = read_kept_placement(d.id);
        if (kept.placement) {
            start = Placement{clamp_to_screens(kept.placement->bounds, screens, minimum), kept.placement->is_maximized};
            restored = true;
        }
        window->m_is_kept_unread = kept.is_unread;
    }
    window->m_kept = start;
    window->m_centring->on = d.size_to_content && !d.default_size && !d.default_position && !restored;

    WindowHandle handle(window);
    window->m_owner = reactive::create_child_owner();
    reactive::with_owner(window->m_owner, [&] {
        reactive::provide_context(handle);
        window->m_visibility = reactive::create_signal(WindowVisibility::NotReported);
        window->m_active = reactive::create_signal(std::optional<bool>{});
        window->m_maximised = reactive::create_signal(start.is_maximized);
        window->m_exposed = reactive::create_signal(false);
        std::weak_ptr<DesktopWindow> weak = window;
        reactive::on_cleanup([weak] {
            if (auto alive = weak.lock())
                alive->destroy();
        });
        window->create_surface(start.bounds);
        window->bind_attributes();
        std::function<ui::Element()> build = d.content;
        if (!build)
            build = [] { return ui::box(); };
        if (d.size_to_content) {
            // The window's root box fills the window; a box that neither shrinks nor stretches inside
            // it takes exactly the content's size, which the window then follows.
            build = [content = std::move(build)] {
                return ui::box(ui::style().shrink(0).align_self(ui::layout::Align::FlexStart)).child(content());
            };
        }
        window->m_surface->mount(build);
        if (d.size_to_content)
            window->watch_content_size();
    });
    register_window(handle);
    // Raised before it is mapped: a raise after the show reaches the display only once the show's work
    // is done, which on a busy machine is long enough for the user to open another window, and the
    // late raise would put this one over it.
    (void)window->m_surface->winId();
    window->m_surface->raise();
    if (start.is_maximized)
        window->m_surface->showMaximized();
    else
        window->m_surface->show();
    window->m_surface->activateWindow();
    return handle;
}

void DesktopWindow::create_surface(const QRect& bounds) {
    const WindowDeclaration& d = m_declaration;
    // Painted at the screen's pixel density, so text stays sharp on high-density screens.
    const QScreen* screen = QGuiApplication::primaryScreen();
    m_surface = new ui::WindowSurface(bounds.size(), screen ? screen->devicePixelRatio() : 1.0);
    Qt::WindowFlags flags = Qt::Window;
    if (d.title_bar.platform_title_bar_hidden)
        flags |= Qt::FramelessWindowHint;
    m_surface->setWindowFlags(flags);
    if (d.transparent) {
        m_surface->setAttribute(Qt::WA_TranslucentBackground);
        m_surface->setAttribute(Qt::WA_NoSystemBackground);
    }
    m_surface->setMinimumSize(d.minimum_size);
    if (!d.resizable && !d.size_to_content)
        m_surface->setFixedSize(bounds.size());
    m_surface->setGeometry(bounds);
    m_events = new WindowEvents(*this, *m_surface);
    // Every window takes input (pointer, focus, key bindings) before its content is built. Its filter
    // goes on last, so it runs first: an open dialog or menu takes Escape before the window closes on it.
    // The window's own mouse handling (drag areas, resize edges) watches the native window instead.
    (void)ui::WindowInput::install(*m_surface);
}

void DesktopWindow::bind_attributes() {
    const WindowDeclaration& d = m_declaration;
    // Checked handles: the effects may outlive the surface when the window is destroyed first.
    QPointer<ui::WindowSurface> surface = m_surface;
    if (d.title.is_bound()) {
        auto title = d.title.closure();
        reactive::create_effect([surface, title] {
            const std::string text = title();
            if (surface)
                surface->setWindowTitle(QString::fromStdString(text));
        });
    } else {
        surface->setWindowTitle(QString::fromStdString(d.title.fixed()));
    }
    auto apply_on_top = [surface](bool on) {
        if (!surface || surface->is_closed_for_good())
            return;
        if (surface->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == on)
            return;
        // Changing a window's flags hides it; a shown window is shown again at once.
        const bool was_visible = surface->isVisible();
        surface->setWindowFlag(Qt::WindowStaysOnTopHint, on);
        if (was_visible)
            surface->show();
    };
    if (d.always_on_top.is_bound()) {
        auto on_top = d.always_on_top.closure();
        reactive::create_effect([apply_on_top, on_top] { apply_on_top(on_top()); });
    } else {
        apply_on_top(d.always_on_top.fixed());
    }
    if (d.shape.is_bound()) {
        auto shape = d.shape.closure();
        reactive::create_effect([surface, shape] { apply_window_shape(*surface, shape()); });
    } else {
        apply_window_shape(*surface, d.shape.fixed());
    }
}

void DesktopWindow::watch_content_size() {
    QPointer<ui::WindowSurface> surface = m_surface;
    const QSize minimum = m_declaration.minimum_size;
    // The centring state outlives this window if the surface does (it is deleted after its own event).
    auto centring = m_centring;
    m_surface->content().on_layout([surface, minimum, centring](ui::layout::Size size) {
        if (!surface || surface->is_closed_for_good())
            return;
        const QSize wanted = QSize(int(std::ceil(size.width)), int(std::ceil(size.height))).expandedTo(minimum);
        if (!wanted.isValid() || wanted.isEmpty() || wanted == surface->size())
            return;
        // Growing down or right must not take the window off its screen: it moves back in (a window
        // larger than the screen keeps its top left corner there), never shrinking below its content.
        const auto screens = available_screens();
        const QPoint now = surface->geometry().topLeft();
        centring->on = centring->on && (!centring->at || now == *centring->at);
        const QRect placed = centring->on ? centred_on_screen(wanted, screens, wanted)
                                          : clamp_to_screens(QRect(now, wanted), screens, wanted);
        if (centring->on)
            centring->at = placed.topLeft();
        if (placed.topLeft() == now)
            surface->resize(wanted);
        else
            surface->setGeometry(placed);
    });
}

void DesktopWindow::destroy() {
    if (!m_surface)
        return;
    // First, so that no try it leaves for later outlives the window.
    keep_placement();
    if (m_keep_timer) {
        if (tasks::Executor::try_current())
            tasks::cancel_call(*m_keep_timer);
        m_keep_timer.reset();
    }
    if (m_minimum_timer) {
        if (tasks::Executor::try_current())
            tasks::cancel_call(*m_minimum_timer);
        m_minimum_timer.reset();
    }
    ui::WindowSurface* surface = std::exchange(m_surface, nullptr);
    std::exchange(m_events, nullptr)->stop_watching();
    // This may run inside one of the window's own events (a press whose handler closes the window):
    // the surface then goes once the event has been handled.
    surface->delete_when_unused();
}

QWidget* DesktopWindow::widget() const {
    return m_surface;
}

void DesktopWindow::show() {
    if (!m_surface)
        return;
    if (m_surface->isMinimized())
        m_surface->showNormal();
    else if (!m_surface->isVisible())
        m_surface->show();
    m_surface->raise();
    m_surface->activateWindow();
}

void DesktopWindow::focus() {
    show();
}

void DesktopWindow::hide() {
    if (m_surface && m_surface->isVisible()) {
        keep_placement();
        m_surface->hide();
    }
}

void DesktopWindow::minimise() {
    if (m_surface)
        m_surface->showMinimized();
}

void DesktopWindow::maximise() {
    if (m_surface && m_declaration.maximizable && !m_surface->isMaximized())
        m_surface->showMaximized();
}

void DesktopWindow::restore() {
    if (m_surface && m_surface->isMaximized())
        m_surface->showNormal();
}

void DesktopWindow::toggle_maximised() {
    if (!m_surface)
        return;
    if (m_surface->isMaximized())
        restore();
    else
        maximise();
}

void DesktopWindow::close() {
    if (!m_surface)
        return;
    keep_placement();
    m_is_closing = true;
    // Inside the desktop's own close of this window (no hook, or a hook that lets the window go), a
    // second close would reach Qt's platform window in the middle of the first and leave the window
    // unable to show again: the desktop's close is refused and the window is hidden as closed instead.
    if (m_events && m_events->in_desktop_close())
        m_surface->hide();
    else
        m_surface->close();
    m_is_closing = false;
    report_visibility(WindowVisibility::Closed);
}

void DesktopWindow::request_close() {
    if (!m_declaration.hooks.on_close_request) {
        close();
        return;
    }
    CloseRequest request;
    auto hook = m_declaration.hooks.on_close_request;
    reactive::with_owner(m_owner, [&] { hook(request); });
}

WindowVisibility DesktopWindow::visibility() const {
    return m_visibility.is_alive() ? m_visibility.get() : WindowVisibility::Closed;
}

std::optional<bool> DesktopWindow::is_active() const {
    return m_active.is_alive() ? m_active.get() : std::nullopt;
}

bool DesktopWindow::is_exposed() const {
    return m_exposed.is_alive() && m_exposed.get();
}

bool DesktopWindow::is_maximised() const {
    return m_maximised.is_alive() && m_maximised.get();
}

void DesktopWindow::report_maximised() {
    if (m_surface && m_maximised.is_alive() && m_maximised.get_untracked() != m_surface->isMaximized())
        m_maximised.set(m_surface->isMaximized());
}

void DesktopWindow::report_visibility(WindowVisibility visibility) {
    if (m_visibility.is_alive())
        m_visibility.set(visibility);
}

void DesktopWindow::report_active(bool active) {
    if (m_active.is_alive())
        m_active.set(active);
}

void DesktopWindow::report_exposed(bool exposed) {
    if (m_exposed.is_alive() && m_exposed.get_untracked() != exposed)
        m_exposed.set(exposed);
}

Placement DesktopWindow::placement() const {
    if (!m_surface)
        return m_kept;
    const bool maximized = m_surface->isMaximized();
    // A window that has not been shown maximised yet has no normal geometry of its own.
    const QRect normal =
        maximized && m_surface->normalGeometry().isValid() ? m_surface->normalGeometry() : m_surface->geometry();
    return Placement{normal, maximized};
}

void DesktopWindow::keep_placement() {
    if (!m_declaration.keeps_placement || !m_surface)
        return;
    const Placement now = placement();
    if (now == m_kept || now.bounds.isEmpty())
        return;
    if (m_is_kept_unread && read_kept_placement(m_declaration.id).is_unread) {
        // The store refuses the write (so a flush tells that the move lives in memory only); m_kept stays
        // the placement the window opened at, so the move is tried again.
        (void)storage::storage().set(placement_key(m_declaration.id), placement_text(now));
        if (!m_is_unread_logged)
            log::warn(DESKTOP_LOG_TARGET, "window `" + m_declaration.id +
                                              "`: the kept placement could not be read yet, so the new one is "
                                              "kept once it can");
        m_is_unread_logged = true;
        if (tasks::Executor::try_current()) {
            if (m_keep_timer)
                tasks::cancel_call(*m_keep_timer);
            m_keep_timer = tasks::call_at(tasks::clock().now() + m_unread_wait, [this] {
                m_keep_timer.reset();
                keep_placement();
            });
            m_unread_wait = std::min(m_unread_wait * 2, UNREAD_PLACEMENT_LONGEST);
        }
        return;
    }
    m_is_kept_unread = false;
    m_kept = now;
    save_placement(m_declaration.id, now);
}

void DesktopWindow::placement_moved() {
    if (!m_declaration.keeps_placement || !m_surface || !tasks::Executor::try_current())
        return;
    if (m_keep_timer)
        tasks::cancel_call(*m_keep_timer);
    auto& clock = tasks::clock();
    m_keep_timer = tasks::call_at(clock.now() + PLACEMENT_QUIET, [this] {
        m_keep_timer.reset();
        keep_placement();
    });
}

void DesktopWindow::enforce_minimum(QSize size) {
    // A desktop without a window manager (or a tool resizing the window directly) ignores the size
    // hints; the window puts itself back to its minimum.
    const QSize minimum = m_declaration.minimum_size;
    const auto fits = [&](QSize s) { return s.width() >= minimum.width() && s.height() >= minimum.height(); };
    if (!m_surface || !tasks::Executor::try_current())
        return;
    // The widget's size too: on a busy machine the platform's resizes queue up, and the event of an older
    // size may be the last the widget gets, Qt having already given it the window's latest size.
    if (fits(size) && fits(m_surface->size()))
        return;
    // Once, a moment after the last size below the minimum, from the size the window has by then: a
    // correction worked out from this size could undo a resize that followed it.
    if (m_minimum_timer)
        tasks::cancel_call(*m_minimum_timer);
    m_minimum_timer = tasks::call_at(tasks::clock().now() + MINIMUM_QUIET, [this] {
        m_minimum_timer.reset();
        restore_minimum();
    });
}

void DesktopWindow::restore_minimum() {
    if (!m_surface || m_surface->is_closed_for_good())
        return;
    const QSize minimum = m_declaration.minimum_size;
    QWindow* native = m_surface->windowHandle();
    const QSize now = native ? native->size() : m_surface->size();
    if (now.width() >= minimum.width() && now.height() >= minimum.height())
        return;
    // Told to the desktop's window itself: Qt may already hold the widget at this size (a resize of the
    // widget to it then does nothing) while the desktop's window is smaller.
    if (native)
        native->resize(now.expandedTo(minimum));
    else
        m_surface->resize(now.expandedTo(minimum));
}

void WindowHandle::show() const {
    if (m_window)
        m_window->show();
}
void WindowHandle::hide() const {
    if (m_window)
        m_window->hide();
}
void WindowHandle::minimise() const {
    if (m_window)
        m_window->minimise();
}
void WindowHandle::toggle_maximised() const {
    if (m_window)
        m_window->toggle_maximised();
}
void WindowHandle::request_close() const {
    if (m_window)
        m_window->request_close();
}
bool WindowHandle::is_maximised() const {
    return m_window && m_window->is_maximised();
}
void WindowHandle::focus() const {
    if (m_window)
        m_window->focus();
}
void WindowHandle::close() const {
    if (m_window)
        m_window->close();
}

}  // namespace framework::desktop
