#include "framework/ui/text_input/editor_placement.h"

#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/element/paint_order.h"
#include "framework/ui/text/font.h"
#include "framework/ui/theme/theme_state.h"

#include <QLineEdit>
#include <QPalette>

namespace framework::ui {

namespace {

// Below this the field is as good as invisible, and a widget cannot be half transparent.
constexpr float MIN_VISIBLE_OPACITY = 0.01f;

QColor qcolour(Rgba c) {
    return QColor::fromRgbF(c.r, c.g, c.b, c.a);
}

bool clips(const ElementNode& node) {
    return node.computed.layout.overflow != layout::Overflow::Visible || node.kind == ElementKind::Scroll;
}

// Whether an element puts paint of its own on the window: a background, a picture, text, a drawing.
// Plain layout boxes paint nothing and cover nothing.
bool paints_itself(const ElementNode& node) {
    return node.kind != ElementKind::Box || node.computed.background.a > 0 || node.computed.gradient.has_value();
}

// Collects, over `area`, the paint of every element painted after the text area (later in paint order:
// a dialog's scrim, a menu, a sheet, a toast). A widget always shows above the window's own painting,
// so the editor is cut where such paint lies over it. Subtrees away from the area are skipped.
void collect_cover(ElementStore& store, ElementId id, ElementId text_area, const QRectF& area, bool& passed,
                   QRegion& cover) {
    const ElementNode* node = store.find(id);
    if (!node || !node->paint.is_visited || node->computed.is_hidden() || effective_opacity(*node) <= 0 ||
        !node->paint.subtree_bounds.intersects(area))
        return;
    if (id == text_area) {
        passed = true;  // its own children (the leading icon) sit beside the editor, not over it
        return;
    }
    if (passed && paints_itself(*node) && node->paint.bounds.intersects(area))
        cover += node->paint.bounds.intersected(area).toAlignedRect();
    for (ElementId child : paint_order(store, *node))
        collect_cover(store, child, text_area, area, passed, cover);
}

ElementId window_root_of(ElementStore& store, ElementId id) {
    ElementId root = id;
    for (const ElementNode* up = store.find(id); up && store.contains(up->parent); up = store.find(up->parent))
        root = up->parent;
    return root;
}

}  // namespace

EditorPlacement editor_placement(ElementId text_area) {
    auto& store = ElementStore::current();
    const ElementNode* node = store.find(text_area);
    if (!node || !node->paint.is_visited || node->computed.is_hidden())
        return {};
    const auto& box = store.layout().box(node->layout_node);
    const QRectF area = node->paint.to_window.mapRect(QRectF(0, 0, box.width, box.height));
    QRectF visible = area;
    float opacity = effective_opacity(*node);
    for (const ElementNode* up = store.find(node->parent); up; up = store.find(up->parent)) {
        if (up->computed.is_hidden() || !up->paint.is_visited)
            return {};
        opacity *= effective_opacity(*up);
        if (clips(*up)) {
            const auto& up_box = store.layout().box(up->layout_node);
            visible = visible.intersected(up->paint.to_window.mapRect(QRectF(0, 0, up_box.width, up_box.height)));
        }
    }
    if (opacity < MIN_VISIBLE_OPACITY || visible.isEmpty() || area.isEmpty())
        return {};
    EditorPlacement placement;
    placement.rect = area.toAlignedRect();
    bool passed = false;
    QRegion cover;
    collect_cover(store, window_root_of(store, text_area), text_area, visible, passed, cover);
    const QRegion shown = QRegion(visible.toAlignedRect().intersected(placement.rect)).subtracted(cover);
    if (shown.isEmpty())
        return {};
    placement.visible = true;
    if (shown != QRegion(placement.rect))
        placement.mask = shown.translated(-placement.rect.topLeft());
    return placement;
}

EditorLook editor_look(ElementId text_area, const ColourValue& placeholder, const ColourValue& selection) {
    const ElementNode* node = ElementStore::current().find(text_area);
    if (!node)
        return {};
    const auto theme = current_theme_untracked();
    const bool dark = is_dark_untracked();
    const Rgba text = node->computed.colour;
    return {qcolour(text), qcolour(placeholder.resolve(*theme, dark, text)),
            qcolour(selection.resolve(*theme, dark, text)), make_font(node->computed.text)};
}

void apply_placement(QLineEdit& editor, const EditorPlacement& placement) {
    if (!placement.visible) {
        editor.hide();
        return;
    }
    if (editor.geometry() != placement.rect)
        editor.setGeometry(placement.rect);
    if (placement.mask.isEmpty())
        editor.clearMask();
    else
        editor.setMask(placement.mask);
    editor.show();
}

void apply_look(QLineEdit& editor, const EditorLook& look) {
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Window, Qt::transparent);
    palette.setColor(QPalette::Text, look.text);
    palette.setColor(QPalette::PlaceholderText, look.placeholder);
    palette.setColor(QPalette::Highlight, look.selection);
    palette.setColor(QPalette::HighlightedText, look.text);
    editor.setPalette(palette);
    editor.setFont(look.font);
}

}  // namespace framework::ui
