/*
 * Runs a window's frames and shows them through a Qt widget. Invalidations collect in a dirty
 * region and share one scheduled frame, which restyles the tree, lays it out and paints the dirty
 * parts into an off-screen image; paintEvent() only copies from that image. Size reports and
 * after-frame callbacks run in a later task, once the frame is done. The alive flag, shared with
 * the scheduled tasks, stops them after tear_down(), and the dispatch depth puts off deletion
 * while the window's callbacks are running.
 */
#include "framework/ui/window/window_surface.h"

#include "framework/reactive/batch.h"
#include "framework/tasks/clock.h"
#include "framework/tasks/executor.h"
#include "framework/ui/element/children.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/restyle.h"
#include "framework/ui/window/uri_list.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace framework::ui {

namespace {
// Below the raster engine's threshold for parallel fills (measured: 64-row fills already wake its pool).
constexpr int PAINT_BAND_PIXELS = 32;
}  // namespace

WindowSurface::WindowSurface(QSize size, qreal device_scale) : m_scale(device_scale > 0 ? device_scale : 1.0) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(size);
    m_owner = reactive::create_child_owner();
    reactive::with_owner(m_owner, [&] {
        m_viewport = reactive::create_signal(layout::Size{float(size.width()), float(size.height())});
        // Every text of the window, pop-ups included, is in the theme's colours unless it says otherwise.
        m_root = box(
            framework::ui::style().width(percent(100)).height(percent(100)).colour(token("foreground").or_current()));
    });
    store().set_host(m_root.id(), this);
    // The image is in device pixels, rounded up so that the last partial pixel has room: a width
    // of 101 at scale 1.5 needs 151.5 and gets 152.
    m_surface = QImage(QSize(int(std::ceil(size.width() * m_scale)), int(std::ceil(size.height() * m_scale))),
                       QImage::Format_ARGB32_Premultiplied);
    m_surface.fill(Qt::transparent);
}

WindowSurface::~WindowSurface() {
    tear_down();
}

// Reached from both delete_when_unused() and the destructor; the alive flag makes the second call
// do nothing. The flag falls first, so anything that the disposal below sets off can no longer
// request a frame.
void WindowSurface::tear_down() {
    if (!*m_alive)
        return;
    *m_alive = false;
    if (m_frame_timer)
        tasks::cancel_call(*m_frame_timer);
    m_frame_timer.reset();
    m_frame_pending = false;
    // The root may already have left the store.
    if (store().contains(m_root.id()))
        store().set_host(m_root.id(), nullptr);
    m_owner.dispose();
    m_frame_observers.clear();
    m_after_frame.clear();
    m_drop_handlers.clear();
}

// Hides the window and releases its content at once, but the object itself may go later. When a
// callback of this window is on the stack, deleting here would return into a destroyed object, so
// Qt's event loop does it. The window must have been made with new, and callers must not use it
// afterwards.
void WindowSurface::delete_when_unused() {
    if (m_closed_for_good)
        return;
    m_closed_for_good = true;
    hide();
    tear_down();
    if (m_dispatch_depth > 0)
        deleteLater();
    else
        delete this;
}

void WindowSurface::mount(const std::function<Element()>& build) {
    unmount();
    // The content gets an owner of its own below the window's: unmount() can drop it while the
    // root and viewport stay, and tear_down() disposes of it along with the window's owner.
    reactive::with_owner(m_owner, [&] { m_content_owner = reactive::create_child_owner(); });
    m_content = reactive::with_owner(m_content_owner, [&] { return build(); });
    m_root.child(m_content);
}

void WindowSurface::unmount() {
    if (m_content_owner.is_alive())
        m_content_owner.dispose();
    m_content = Element();
}

layout::Size WindowSurface::viewport() const {
    return m_viewport.get();
}
layout::Size WindowSurface::viewport_size() const {
    return m_viewport.get_untracked();
}

void WindowSurface::resize_viewport(QSize size) {
    resize(size);
    follow_size(size);
}

void WindowSurface::follow_size(QSize size) {
    // resize() may already have come here through resizeEvent(), so the direct call from
    // resize_viewport() often finds nothing left to do.
    if (size == QSize(int(viewport_size().width), int(viewport_size().height)) && !m_surface.isNull())
        return;
    m_viewport.set(layout::Size{float(size.width()), float(size.height())});
    m_surface = QImage(QSize(int(std::ceil(size.width() * m_scale)), int(std::ceil(size.height() * m_scale))),
                       QImage::Format_ARGB32_Premultiplied);
    m_surface.fill(Qt::transparent);
    // The new image is blank, so the whole window has to be painted again, not just the part that
    // was added.
    invalidate_all(true);
}

void WindowSurface::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The widget's size, which Qt has already set to the window's latest, not the event's: on a busy
    // machine the platform's resizes queue up, and one may be handled when the window already has a later
    // size. Resizing to the event's size would put the window back to the older one.
    if (*m_alive)
        follow_size(size());
}

// While a frame is pending, further requests do nothing, so many invalidations cost one frame.
void WindowSurface::request_frame() {
    if (m_frame_pending || !*m_alive)
        return;
    m_frame_pending = true;
    std::weak_ptr<bool> alive = m_alive;
    m_frame_timer = tasks::call_at(tasks::clock().now(), [this, alive] {
        if (alive.expired())
            return;
        // The timer has fired, so its handle is dropped before run_frame(), which would otherwise
        // cancel it.
        m_frame_timer.reset();
        if (m_frame_pending)
            run_frame();
    });
}

void WindowSurface::invalidate_window_rect(const QRectF& rect) {
    m_dirty.add(rect);
    request_frame();
}

// Requests a frame itself, so f does not wait for something else to change.
void WindowSurface::after_next_frame(std::function<void()> f) {
    if (!*m_alive)
        return;
    m_after_frame.push_back(std::move(f));
    request_frame();
}

void WindowSurface::invalidate_all(bool force_layout) {
    m_dirty.add(QRectF(0, 0, viewport_size().width, viewport_size().height));
    // Makes lay_out() run even when the root's layout node is not dirty.
    if (force_layout)
        m_viewport_changed = true;
    request_frame();
}

bool WindowSurface::run_pending_frame() {
    if (!m_frame_pending)
        return false;
    run_frame();
    return true;
}

void WindowSurface::run_frame() {
    if (!*m_alive)
        return;
    // Cleared before the work, so an invalidation made during this frame schedules another one
    // instead of being lost.
    m_frame_pending = false;
    if (m_frame_timer) {
        tasks::cancel_call(*m_frame_timer);
        m_frame_timer.reset();
    }
    FrameStats stats;
    stats.frames = ++m_frames;
    // The order matters: restyling can make the layout dirty, and painting needs the boxes that
    // the layout gives.
    stats.restyled = restyle_tree(store(), m_root.id());
    lay_out(stats);
    paint_dirty(stats);
    m_last = stats;
    // Lets an observer close the window: delete_when_unused() then leaves the deletion for later.
    const DispatchScope dispatching(*this);
    // A copy: an observer may remove itself or others; one removed meanwhile is not called.
    const auto observers = m_frame_observers;
    for (const auto& [id, observer] : observers) {
        const auto present = [id](const auto& entry) { return entry.first == id; };
        if (std::any_of(m_frame_observers.begin(), m_frame_observers.end(), present))
            observer();
    }
    // A callback added by an observer above still joins this batch; one added while the batch runs
    // waits for the next frame.
    auto after = std::move(m_after_frame);
    m_after_frame.clear();
    schedule_after_frame(std::move(after));
}

void WindowSurface::lay_out(FrameStats& stats) {
    auto& layout = store().layout();
    const layout::NodeId root_node = store().node(m_root.id()).layout_node;
    if (!m_viewport_changed && !layout.is_dirty(root_node))
        return;
    m_viewport_changed = false;
    const layout::Size size = viewport_size();
    layout.compute_layout(root_node, size.width, size.height);
    stats.laid_out = true;
    stats.nodes_laid_out = layout.stats().nodes_laid_out;
    std::vector<std::function<void()>> reports;
    const auto& changed_boxes = layout.changed_boxes();
    // Comes before place() in paint_dirty(), so the moves are measured against the last painted
    // positions and the first frame already has the animations' starting values.
    m_layout_animator.apply(store(), changed_boxes);
    for (layout::NodeId changed : changed_boxes) {
        const ElementId id = store().element_of(changed);
        ElementNode* node = store().find(id);
        if (!node)
            continue;
        node->is_paint_dirty = true;
        node->is_subtree_paint_dirty = true;
        store().mark_paint_path(id);
        const auto& box = layout.box(changed);
        const layout::Size size_now{box.width, box.height};
        for (std::size_t i = 0; i < node->observers.size(); ++i) {
            LayoutObserver& observer = node->observers[i];
            // Only the size is compared, so a box that merely moved is not reported.
            if (observer.last_reported == size_now)
                continue;
            observer.last_reported = size_now;
            // Holds the id and index rather than pointers, because the element or its observer may
            // be gone when the report runs.
            reports.push_back([id, i, size_now] {
                ElementNode* alive = ElementStore::current().find(id);
                if (!alive || i >= alive->observers.size() || !alive->observers[i].owner.is_alive())
                    return;
                // A copy, since the handler could change the observer list it came from.
                auto handler = alive->observers[i].handler;
                reactive::with_owner(alive->observers[i].owner, [&] { handler(size_now); });
            });
        }
    }
    if (!reports.empty())
        schedule_after_frame(std::move(reports));
}

void WindowSurface::paint_dirty(FrameStats& stats) {
    const layout::Size size = viewport_size();
    const QRectF viewport(0, 0, size.width, size.height);
    m_painter.reset_stats();
    m_painter.place(store(), m_root.id(), viewport, m_dirty);
    // toAlignedRect() rounds outwards, so a partly covered edge pixel stays in the region.
    m_dirty.clip_to(viewport.toAlignedRect());
    stats.dirty_rects = m_dirty.rects().size();
    if (m_dirty.empty())
        return;
    QPainter painter(&m_surface);
    const QTransform base = QTransform::fromScale(m_scale, m_scale);
    QRegion device_region;
    // Qt's raster engine hands tall fills to its thread pool, and waking the pool costs more than the
    // fill; bands of PAINT_BAND_PIXELS device rows keep every fill on this thread.
    const int band = std::max(1, int(PAINT_BAND_PIXELS / m_scale));
    for (const QRect& rect : m_dirty.rects()) {
        for (int top = rect.top(); top <= rect.bottom(); top += band) {
            // QRect::bottom() is the last row inside, hence the + 1. At scale 1 a rect with top 10
            // and height 40 has bottom 49 and gives strips of 32 and 8 rows.
            const QRect strip(rect.left(), top, rect.width(), std::min(band, rect.bottom() + 1 - top));
            painter.save();
            painter.setWorldTransform(base);
            painter.setClipRect(strip);
            // Source mode replaces the old pixels; blending transparent over them would leave them
            // as they were, and translucent elements would build up with each repaint.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.fillRect(strip, Qt::transparent);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            m_painter.draw(painter, store(), m_root.id(), QRectF(strip));
            painter.restore();
        }
        stats.painted_bounds = stats.painted_bounds.united(rect);
        device_region += rect;
    }
    painter.end();
    stats.paint = m_painter.stats();
    m_dirty.clear();
    // The image is kept current while the window is hidden too. The region is in the widget's
    // logical coordinates, as update() expects.
    if (isVisible())
        update(device_region);
}

// Draws the elements again at the given scale rather than stretching the window's image, so text
// and edges stay sharp. The pending frame runs first so that styles and positions are up to date.
QImage WindowSurface::render(qreal scale) {
    run_pending_frame();
    const layout::Size size = viewport_size();
    QImage image(QSize(int(std::ceil(size.width * scale)), int(std::ceil(size.height * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setWorldTransform(QTransform::fromScale(scale, scale));
    m_painter.draw(painter, store(), m_root.id(), QRectF(0, 0, size.width, size.height));
    return image;
}

// Runs the work in order in one later task and stops as soon as an item closes the window. The
// weak pointer is tested first, because m_alive can be read only while the window exists.
void WindowSurface::schedule_after_frame(std::vector<std::function<void()>> work) {
    if (work.empty())
        return;
    std::weak_ptr<bool> alive = m_alive;
    tasks::call_at(tasks::clock().now(), [this, alive, work = std::move(work)] {
        if (alive.expired() || !*m_alive)
            return;
        const DispatchScope dispatching(*this);
        for (const auto& f : work) {
            if (!*m_alive)
                return;  // one of them closed the window
            f();
        }
    });
}

std::uint64_t WindowSurface::add_frame_observer(std::function<void()> f) {
    const std::uint64_t id = m_next_observer++;
    m_frame_observers.emplace_back(id, std::move(f));
    return id;
}

void WindowSurface::remove_frame_observer(std::uint64_t id) {
    std::erase_if(m_frame_observers, [id](const auto& entry) { return entry.first == id; });
}

std::uint64_t WindowSurface::add_file_drop_handler(FileDropHandler handler) {
    // Shares its counter with the frame observers, so an id is never used for both.
    const std::uint64_t id = m_next_observer++;
    m_drop_handlers.emplace_back(id, std::move(handler));
    setAcceptDrops(true);
    return id;
}

void WindowSurface::remove_file_drop_handler(std::uint64_t id) {
    std::erase_if(m_drop_handlers, [id](const auto& entry) { return entry.first == id; });
    // Drops stay accepted while another handler remains.
    setAcceptDrops(!m_drop_handlers.empty());
}

void WindowSurface::dragEnterEvent(QDragEnterEvent* event) {
    if (!m_drop_handlers.empty() && event->mimeData()->hasFormat(QString::fromLatin1(URI_LIST_FORMAT)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WindowSurface::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_drop_handlers.empty() && event->mimeData()->hasFormat(QString::fromLatin1(URI_LIST_FORMAT)))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The handler added last gets the drop alone; an earlier one has its turn again once the later
// ones are removed. It is called even when the list holds no addresses.
void WindowSurface::dropEvent(QDropEvent* event) {
    const QMimeData* data = event->mimeData();
    if (m_drop_handlers.empty() || !data->hasFormat(QString::fromLatin1(URI_LIST_FORMAT))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    const QByteArray text = data->data(QString::fromLatin1(URI_LIST_FORMAT));
    const std::vector<std::string> addresses =
        parse_uri_list(std::string_view(text.constData(), std::size_t(text.size())));
    // The handler may remove itself (its element goes away) or close the window: call a copy.
    const FileDropHandler handler = m_drop_handlers.back().second;
    const DispatchScope dispatching(*this);
    handler(addresses);
}

void WindowSurface::request_layout_animation(const animation::LayoutAnimationRequest& request) {
    m_layout_animator.request(request);
}

// Gives an empty id once the capturing element has left the store, so a stale capture is not
// passed on.
ElementId WindowSurface::pointer_capture() const {
    return store().contains(m_capture) ? m_capture : ElementId{};
}

void WindowSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The source is in device pixels and the target in logical ones: at scale 2, the area at 10,
    // 10 sized 50 by 20 is read from 20, 20 sized 100 by 40.
    const QRectF source(event->rect().x() * m_scale, event->rect().y() * m_scale, event->rect().width() * m_scale,
                        event->rect().height() * m_scale);
    painter.drawImage(QRectF(event->rect()), m_surface, source);
    // Qt's repaint manager flushes the backing store to the screen right after this paint.
    m_presented.count();
}

}  // namespace framework::ui
