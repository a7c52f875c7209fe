#include "framework/ui/canvas/canvas_view.h"

#include "framework/log/log.h"
#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/reactive/signal.h"
#include "framework/ui/canvas/canvas_layer.h"

#include <QPainter>

#include <optional>
#include <utility>

namespace framework::ui::canvas {

namespace {
constexpr std::string_view LOG_TARGET = "framework::ui::canvas";

// What a layered paint of one revision needs to know before it may replay on another thread.
struct Prepared {
    std::uint64_t revision = 0;
    std::shared_ptr<const Drawing> drawing;
    bool live = false;
    FoundImages images;
};

}  // namespace

struct CanvasView::State {
    DrawFunction draw;
    std::unique_ptr<ImageCache> images;
    reactive::Signal<std::shared_ptr<const Drawing>> drawing;
    reactive::Signal<std::uint64_t> revision;
    std::uint64_t draw_count = 0;
    CanvasLayer layer;
    std::optional<Prepared> prepared;
    bool warned_about_caps = false;

    void bump() {
        if (revision.is_alive())
            revision.set(revision.get_untracked() + 1);
    }
};

CanvasView CanvasView::create(DrawFunction draw, ImageLoader loader) {
    auto state = std::make_shared<State>();
    state->draw = std::move(draw);
    state->drawing = reactive::create_signal(std::make_shared<const Drawing>(), reactive::Compare::Identity);
    state->revision = reactive::create_signal(std::uint64_t{0});
    std::weak_ptr<State> weak = state;
    state->images = std::make_unique<ImageCache>(std::move(loader), [weak] {
        if (auto alive = weak.lock())
            alive->bump();
    });

    // Runs the drawing function; what it reads makes it run again.
    reactive::create_effect([weak] {
        auto s = weak.lock();
        if (!s || !s->draw)
            return;
        auto next = std::make_shared<const Drawing>(s->draw());
        ++s->draw_count;
        if (next->dropped() > 0 && !s->warned_about_caps) {
            s->warned_about_caps = true;
            log::warn(LOG_TARGET, "canvas: a drawing went past its caps; " + std::to_string(next->dropped()) +
                                      " commands were dropped");
        }
        reactive::untrack([&] { s->drawing.set(std::move(next)); });
    });
    // Reads the current drawing's live numbers, so a change of one of them repaints.
    reactive::create_effect([weak] {
        auto s = weak.lock();
        if (!s)
            return;
        const auto drawing = s->drawing.get();
        drawing->for_each_live([](const Number& number) { (void)number.value(); });
        reactive::untrack([&] { s->bump(); });
    });
    return CanvasView(std::move(state));
}

std::uint64_t CanvasView::revision() const {
    return m_state->revision.get();
}

std::shared_ptr<const Drawing> CanvasView::drawing() const {
    return m_state->drawing.get_untracked();
}

std::uint64_t CanvasView::draw_count() const {
    return m_state->draw_count;
}

ReplayReport CanvasView::paint(QPainter& painter) const {
    const auto drawing = m_state->drawing.get_untracked();
    // Painting reads live numbers; that must not subscribe whatever effect happens to run the paint.
    return reactive::untrack([&] { return replay(*drawing, painter, m_state->images.get()); });
}

ReplayReport CanvasView::paint(QPainter& painter, QSizeF size) const {
    const auto drawing = m_state->drawing.get_untracked();
    return reactive::untrack([&] {
        // Live numbers are read through this thread's reactive runtime, so only a drawing without them
        // may be replayed on another thread (Qt 6 draws text into images on any thread); its images are
        // looked up here first. Both are worked out once per revision, not once per band painted.
        const std::uint64_t revision = m_state->revision.get_untracked();
        if (!m_state->prepared || m_state->prepared->revision != revision || m_state->prepared->drawing != drawing) {
            Prepared next{revision, drawing, false, {}};
            drawing->for_each_live([&](const Number&) { next.live = true; });
            if (!next.live)
                next.images = find_images(*drawing, m_state->images.get());
            m_state->prepared = std::move(next);
        }
        const Prepared& prepared = *m_state->prepared;
        if (prepared.live)
            return m_state->layer.paint(painter, size, revision, [&](QPainter& target, ReplayStart start) {
                return replay(*drawing, target, m_state->images.get(), start);
            });
        return m_state->layer.paint(
            painter, size, revision,
            [&](QPainter& target, ReplayStart start) { return replay(*drawing, target, prepared.images, start); },
            ReplayThread::Pool);
    });
}

std::uint64_t CanvasView::replay_count() const {
    return m_state->layer.replays();
}

QImage CanvasView::render(QSize size, double scale, QColor background) const {
    QImage image(QSize(static_cast<int>(size.width() * scale), static_cast<int>(size.height() * scale)),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(background);
    QPainter painter(&image);
    paint(painter);
    return image;
}

std::string CanvasView::dump() const {
    return reactive::untrack([&] { return m_state->drawing.get_untracked()->dump(); });
}

}  // namespace framework::ui::canvas
