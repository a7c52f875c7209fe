#pragma once
// WindowSurface: one top-level QWidget that hosts an element tree and paints it onto a raster surface.
// A change anywhere in the tree asks for a frame; frames are scheduled through the tasks executor (so a
// FakeClock drives them in tests) and run: restyle what is dirty, lay out when something layout depends
// on changed (never otherwise), place the tree and turn dirty marks into window rectangles, repaint only
// those rectangles of the surface, and show them. Layout observers and after-frame requests run after
// the frame, on a later turn, so what they write lands in the next frame. The viewport size is a
// reactive value. The mounted component lives under an owner of the window, disposed with it.
// A handler may close the window it runs in (a press on "Close"): the window's own code that calls out to
// handlers (its input, its frames) holds a DispatchScope, and a window closed meanwhile is deleted only
// from the event loop (delete_when_unused), so that code never runs on a freed window.
// Engine thread only (needs the reactive runtime, an executor and a QApplication).

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/tasks/task_context.h"
#include "framework/ui/element/element.h"
#include "framework/ui/element/window_host.h"
#include "framework/ui/paint/dirty_region.h"
#include "framework/ui/paint/tree_painter.h"
#include "framework/ui/window/layout_animator.h"
#include "framework/ui/window/presented_frames.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace framework::ui {

struct FrameStats {
    std::uint64_t frames = 0;
    std::size_t restyled = 0;
    bool laid_out = false;
    std::uint32_t nodes_laid_out = 0;
    std::size_t dirty_rects = 0;
    QRect painted_bounds;  // the union of what was repainted, window coordinates
    PaintStats paint;
};

class WindowSurface final : public QWidget, public WindowHost {
public:
    // device_scale: device pixels per logical px of the surface (the screen's ratio when 0).
    explicit WindowSurface(QSize size, qreal device_scale = 1.0);
    ~WindowSurface() override;

    // Held while the window's own code calls out to handlers, which may close the window.
    class DispatchScope {
    public:
        explicit DispatchScope(WindowSurface& window) : m_window(window) { ++m_window.m_dispatch_depth; }
        ~DispatchScope() { --m_window.m_dispatch_depth; }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

    private:
        WindowSurface& m_window;
    };

    // Closes the window for good: hides it, disposes its owner (content, input state) and stops its
    // frames at once, and deletes it at once, or, inside a DispatchScope, later from the event loop
    // (Qt's deleteLater: Qt's own delivery of the event may be on the stack too).
    void delete_when_unused();
    // True once delete_when_unused() ran: the window takes no more input.
    bool is_closed_for_good() const { return m_closed_for_good; }

    // Builds the component under the window's owner and shows it as the only child of the window's
    // root box (which fills the window: give the component grow(1) or a 100% height to fill it too).
    // A second mount replaces the first.
    void mount(const std::function<Element()>& build);
    void unmount();
    Element root() const { return m_root; }
    Element content() const { return m_content; }

    // The window content size in px; reading it subscribes.
    layout::Size viewport() const;
    void resize_viewport(QSize size);
    qreal device_scale() const { return m_scale; }

    // Runs a frame now if one is pending (tests and benchmarks; frames otherwise run by themselves).
    bool run_pending_frame();
    // Runs a frame now, pending or not.
    void run_frame();
    bool is_frame_pending() const { return m_frame_pending; }
    // Marks the whole window for repainting (and the next frame re-lays out when force_layout).
    void invalidate_all(bool force_layout = false);

    // The painted surface (device pixels) and a fresh full rendering at another scale.
    const QImage& surface() const { return m_surface; }
    QImage render(qreal scale);

    const FrameStats& last_frame() const { return m_last; }

    // The window's reactive owner: what lives as long as the window (its input, its key scope) is
    // made under it; the mounted component lives under a child of it.
    reactive::Owner owner() const { return m_owner; }
    // Runs f synchronously at the end of every frame, after painting: child widgets placed over elements
    // (text editors) follow their boxes there. f must not change the element tree.
    std::uint64_t add_frame_observer(std::function<void()> f);
    void remove_frame_observer(std::uint64_t id);
    // Files dropped on the window: the window accepts a drag only when it carries file addresses
    // (text/uri-list) and a handler is registered; each drop hands its addresses, in order, to the
    // handler registered last. (The helper for elements is register_file_drop_handler, file_drops.h.)
    using FileDropHandler = std::function<void(const std::vector<std::string>&)>;
    std::uint64_t add_file_drop_handler(FileDropHandler handler);
    void remove_file_drop_handler(std::uint64_t id);
    // Animates the next layout change (see layout_animator.h); a later request before it replaces this one.
    void request_layout_animation(const animation::LayoutAnimationRequest& request);

    // Pointer capture, for the input layer: while set, pointer events go to this element whatever is
    // under the pointer. Reads as invalid once the element is gone.
    void set_pointer_capture(ElementId element) { m_capture = element; }
    ElementId pointer_capture() const;
    TreePainter& painter() { return m_painter; }

    // WindowHost.
    void request_frame() override;
    layout::Size viewport_size() const override;
    void invalidate_window_rect(const QRectF& rect) override;
    void after_next_frame(std::function<void()> f) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The content is laid out to `size` from now on (a new viewport and a surface of that size).
    void follow_size(QSize size);
    void lay_out(FrameStats& stats);
    void paint_dirty(FrameStats& stats);
    void schedule_after_frame(std::vector<std::function<void()>> work);
    // What deleting the window ends, run once (by delete_when_unused or the destructor).
    void tear_down();

    reactive::Owner m_owner;
    reactive::Owner m_content_owner;
    reactive::Signal<layout::Size> m_viewport;
    Element m_root;
    Element m_content;
    qreal m_scale = 1.0;
    QImage m_surface;
    DirtyRegion m_dirty;
    TreePainter m_painter;
    bool m_frame_pending = false;
    bool m_viewport_changed = true;
    std::optional<tasks::TimerId> m_frame_timer;
    std::vector<std::function<void()>> m_after_frame;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> m_frame_observers;
    std::vector<std::pair<std::uint64_t, FileDropHandler>> m_drop_handlers;
    std::uint64_t m_next_observer = 1;
    LayoutAnimator m_layout_animator;
    FrameStats m_last;
    PresentedFrames m_presented;
    ElementId m_capture;
    std::uint64_t m_frames = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    int m_dispatch_depth = 0;
    bool m_closed_for_good = false;
};

}  // namespace framework::ui
