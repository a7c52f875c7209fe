#pragma once
// ElementNode: the record the element store keeps per element: its kind and content, its place in the
// tree (parent, children as the parts that produce them), its layout node and reactive owner, its style
// as declared and as computed, its state bits, identity and accessibility data, listeners, and what the
// last paint pass found (transform to the window, bounds). Internal to the element layers.
// Engine thread; owned by the ElementStore.

#include "framework/reactive/owner.h"
#include "framework/reactive/signal.h"
#include "framework/ui/element/accessibility.h"
#include "framework/ui/element/animated_style.h"
#include "framework/ui/element/attached_style.h"
#include "framework/ui/element/element_id.h"
#include "framework/ui/element/style_transition_state.h"
#include "framework/ui/image/image.h"
#include "framework/ui/image/image_store.h"
#include "framework/ui/image/svg_icon.h"
#include "framework/ui/layout/node_id.h"
#include "framework/ui/text/text_block.h"

#include <QRectF>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

class QPainter;

namespace framework::ui {

class WindowHost;

// What an image element shows: nothing, the picture at an address, or pixels in memory.
using ImageSource = std::variant<std::monostate, std::string, Image>;

struct ImageContent {
    ImageSource source;
    ImageFit fit;          // how a picture at an address is decoded
    ImageOutcome outcome;  // the loaded picture, or why not
    ImageRequest request;  // the pending load's listener
};

// The canvas hook: paints the content box (origin at its top left) after the box's own background.
using CanvasPaint = std::function<void(QPainter& painter, const QSizeF& size)>;

struct ScrollState {
    reactive::Signal<float> x;  // the scroll offset, px; reading it subscribes
    reactive::Signal<float> y;
    // The axes the wheel and the scrollbars move (a plain scroll view moves both).
    bool scrolls_x = true;
    bool scrolls_y = true;
    // Stops a programmatic scroll animation when the user scrolls (set by the scroll layer).
    std::function<void()> interrupt;
};

// A group of children produced together: one static child, or what a dynamic child holds now.
struct ChildPart {
    std::vector<ElementId> elements;
};

struct Listener {
    std::uint64_t id = 0;
    std::type_index event = typeid(void);
    std::function<void(const void*)> call;
    reactive::Owner owner;
};

struct LayoutObserver {
    std::function<void(layout::Size)> handler;
    reactive::Owner owner;
    std::optional<layout::Size> last_reported;
};

// Written by the paint pass: where the element was, in window pixels, the last time it was visited.
struct PaintRecord {
    QTransform to_window;   // maps the element's border box (origin top left) to the window
    QRectF bounds;          // its own drawing (shadow and outline included), window coordinates
    QRectF subtree_bounds;  // its drawing and its descendants', clipped where it clips
    bool is_visited = false;
};

struct ElementNode {
    ElementKind kind = ElementKind::Box;
    std::uint32_t generation = 0;
    bool is_alive = false;
    bool is_dying = false;
    std::uint64_t serial = 0;  // creation order, stable across runs of the same program

    ElementId parent;
    std::vector<ChildPart> parts;
    std::vector<ElementId> children;  // the parts' elements, flattened in order
    layout::NodeId layout_node;
    reactive::Owner owner;
    WindowHost* host = nullptr;  // set on a window's root only

    AttachedStyle style;
    ComputedStyle computed;
    StateMask states = 0;
    bool is_group = false;
    // A child of a scroll container that stays put when the container scrolls (its scrollbars).
    bool is_scroll_fixed = false;
    // Keyboard focus: the input layer moves focus among focusable elements, by tab index then tree order.
    bool is_focusable = false;
    int tab_index = 0;

    // Dirty flags: restyle this element; some descendant needs restyling; repaint it; repaint its subtree.
    bool is_style_dirty = true;
    bool has_dirty_descendant = false;
    bool is_paint_dirty = true;
    bool is_subtree_paint_dirty = true;
    bool has_paint_dirty_descendant = false;
    bool has_computed = false;

    std::unique_ptr<TextBlock> text;
    std::unique_ptr<ImageContent> image;
    std::shared_ptr<SvgIcon> svg;
    CanvasPaint canvas;
    std::unique_ptr<ScrollState> scroll;
    std::unique_ptr<AnimatedBindings> animated;         // opacity and transforms driven by animated values
    std::unique_ptr<StyleTransitionState> transitions;  // painted values moving towards `computed`

    std::string test_id;
    std::vector<std::string> classes;
    Accessibility accessibility;
    std::unique_ptr<AccessibleReaders> accessible_readers;
    std::vector<Listener> listeners;
    std::vector<LayoutObserver> observers;
    std::vector<std::shared_ptr<ElementId>> refs;

    PaintRecord paint;
};

}  // namespace framework::ui
