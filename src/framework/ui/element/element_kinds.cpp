/*
 * Builds each kind of element by creating a record in the engine thread's store, filling in the
 * content for its kind and, where that content has a size of its own, giving its layout node a
 * measure function. Content arrives through bind_source, whose callbacks look the element up again
 * by id and mark it for measuring. Images and SVG documents share natural_size and keep_ratio for
 * their layout. Scroll offsets live in signals whose effect asks for a repaint only, so scrolling
 * doesn't go through the measure path.
 */
#include "framework/ui/element/element_kinds.h"

#include "framework/reactive/batch.h"
#include "framework/reactive/effect.h"
#include "framework/ui/element/bind_source.h"
#include "framework/ui/element/current_store.h"
#include "framework/ui/element/element_store.h"

#include <algorithm>

namespace framework::ui {

namespace {

// A picture's size for layout: natural, or scaled to keep its ratio when one side is fixed.
layout::Size keep_ratio(layout::Size natural, const layout::MeasureInput& input) {
    // With a natural size of 400 × 200, a known width of 100 gives 100 × 50, and a known height of
    // 100 gives 200 × 100. When both sides are known the ratio is ignored.
    const auto known_w = input.known.horizontal();
    const auto known_h = input.known.vertical();
    if (known_w && known_h)
        return {*known_w, *known_h};
    // Guards the divisions below: a picture with no size yet takes whichever side is known and 0
    // for the other.
    if (natural.width <= 0 || natural.height <= 0)
        return {known_w.value_or(0), known_h.value_or(0)};
    if (known_w)
        return {*known_w, *known_w * natural.height / natural.width};
    if (known_h)
        return {*known_h * natural.width / natural.height, *known_h};
    return natural;
}

void set_image_source(ElementId id, const ImageSource& source) {
    ElementNode* n = store().find(id);
    if (!n)
        return;
    ImageContent& content = *n->image;
    // The previous load's listener is let go first; otherwise its late outcome could be written
    // over the new source's.
    content.request.reset();
    content.source = source;
    if (const auto* address = std::get_if<std::string>(&source)) {
        content.outcome = request_image(
            *address, content.fit,
            [id](const ImageOutcome& outcome) {
                // A load may finish after the element is disposed, so the callback holds the id
                // and finds the record anew.
                if (ElementNode* alive = store().find(id)) {
                    alive->image->outcome = outcome;
                    store().mark_measure_dirty(id);
                }
            },
            content.request);
    } else if (const auto* picture = std::get_if<Image>(&source)) {
        content.outcome = {picture->is_null() ? ImageLoadState::Failed : ImageLoadState::Ready, *picture, {}};
    } else {
        content.outcome = {ImageLoadState::Failed, {}, "no image"};
    }
    // Needed while loading or after a failure too: the natural size drops to 0 × 0 when the
    // outcome isn't Ready.
    store().mark_measure_dirty(id);
}

}  // namespace

Element box(const Style& style) {
    Element element(store().create(ElementKind::Box));
    if (!style.empty())
        element.style(style);
    return element;
}

Element text(Source<std::string> content) {
    const ElementId id = store().create(ElementKind::Text);
    ElementNode& n = store().node(id);
    n.text = std::make_unique<TextBlock>();
    // The measure function keeps this raw pointer. It holds because the record owns the block and
    // free() destroys the layout node before clearing the record.
    TextBlock* block = n.text.get();
    store().layout().set_measure(n.layout_node,
                                 [block](const layout::MeasureInput& input) { return block->measure(input); });
    bind_source(id, content, [id](const std::string& value) {
        ElementNode* alive = store().find(id);
        // Measuring again is skipped when set_text returns false.
        if (alive && alive->text->set_text(value))
            store().mark_measure_dirty(id);
    });
    return Element(id);
}

Element image(Source<ImageSource> source, ImageFit fit) {
    const ElementId id = store().create(ElementKind::Image);
    ElementNode& n = store().node(id);
    n.image = std::make_unique<ImageContent>();
    n.image->fit = fit;
    store().layout().set_measure(
        n.layout_node, [id](const layout::MeasureInput& input) { return keep_ratio(natural_size(id), input); });
    bind_source(id, source, [id](const ImageSource& value) { set_image_source(id, value); });
    return Element(id);
}

Element svg(Source<std::string> document) {
    const ElementId id = store().create(ElementKind::Svg);
    store().layout().set_measure(store().node(id).layout_node, [id](const layout::MeasureInput& input) {
        return keep_ratio(natural_size(id), input);
    });
    bind_source(id, document, [id](const std::string& value) {
        if (ElementNode* alive = store().find(id)) {
            alive->svg = SvgIcon::from_text(value);
            store().mark_measure_dirty(id);
        }
    });
    return Element(id);
}

Element scroll_view(const Style& style) {
    const ElementId id = store().create(ElementKind::Scroll);
    ElementNode& n = store().node(id);
    n.scroll = std::make_unique<ScrollState>();
    // The signals and the effect belong to the element's own owner, so they go when the element
    // does.
    reactive::with_owner(n.owner, [&] {
        n.scroll->x = reactive::create_signal(0.0f);
        n.scroll->y = reactive::create_signal(0.0f);
        auto x = n.scroll->x;
        auto y = n.scroll->y;
        bool first = true;
        // A new offset moves the children: repaint, no layout.
        reactive::create_effect([id, x, y, first]() mutable {
            // Both offsets are read on the first run as well, since reading is what subscribes the
            // effect; that run marks nothing because no offset has changed yet.
            x.get();
            y.get();
            if (!first)
                reactive::untrack([&] { store().mark_paint_dirty(id, true); });
            first = false;
        });
    });
    Element element(id);
    element.style(Style().overflow_scroll());
    if (!style.empty())
        element.style(style);
    return element;
}

Element canvas_box(CanvasPaint paint) {
    const ElementId id = store().create(ElementKind::Canvas);
    store().node(id).canvas = std::move(paint);
    return Element(id);
}

void request_repaint(ElementId canvas_element) {
    store().mark_paint_dirty(canvas_element);
}

QPointF scroll_offset(ElementId scroll_element) {
    const ElementNode& n = store().node(scroll_element);
    if (!n.scroll)
        return {};
    return {n.scroll->x.get(), n.scroll->y.get()};
}

void set_scroll_offset(ElementId scroll_element, QPointF offset) {
    ElementNode& n = store().node(scroll_element);
    if (!n.scroll)
        return;
    // One batch for both axes, so the effect reacts to the pair and not to a half-moved offset.
    // Negative values are stored as 0, so (-20, 30) becomes (0, 30); the upper limit is not
    // applied here.
    reactive::batch([&] {
        n.scroll->x.set(std::max(0.0f, float(offset.x())));
        n.scroll->y.set(std::max(0.0f, float(offset.y())));
    });
}

ImageLoadState image_state(ElementId image_element) {
    const ElementNode& n = store().node(image_element);
    return n.image ? n.image->outcome.state : ImageLoadState::Failed;
}

// Uses find, not node, so a disposed element measures as 0 × 0 where scroll_offset or image_state
// would stop the program. An image counts only once it is Ready, and an SVG only when it is valid.
layout::Size natural_size(ElementId element) {
    const ElementNode* n = store().find(element);
    if (!n)
        return {};
    if (n->image && n->image->outcome.state == ImageLoadState::Ready)
        return {float(n->image->outcome.image.width()), float(n->image->outcome.image.height())};
    if (n->svg && n->svg->is_valid()) {
        const QSizeF size = n->svg->natural_size();
        return {float(size.width()), float(size.height())};
    }
    return {};
}

}  // namespace framework::ui
