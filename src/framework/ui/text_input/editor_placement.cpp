#include "framework/ui/text_input/editor_placement.h"

#include <QLineEdit>
#include <QPalette>

#include "framework/ui/element/element_geometry.h"
#include "framework/ui/element/element_store.h"
#include "framework/ui/text/font.h"
#include "framework/ui/theme/theme_state.h"

namespace framework::ui {

namespace {

// Below this the field is as good as invisible, and a widget cannot be half transparent.
constexpr float MIN_VISIBLE_OPACITY = 0.01f;

QColor qcolour(Rgba c) { return QColor::fromRgbF(c.r, c.g, c.b, c.a); }

bool clips(const ElementNode& node) {
    return node.computed.layout.overflow != layout::Overflow::Visible || node.kind == ElementKind::Scroll;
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
    placement.visible = true;
    placement.rect = area.toAlignedRect();
    const QRect shown = visible.toAlignedRect().intersected(placement.rect);
    if (shown != placement.rect)
        placement.mask = QRegion(shown.translated(-placement.rect.topLeft()));
    return placement;
}

EditorLook editor_look(ElementId text_area, const ColourValue& placeholder, const ColourValue& selection) {
    const ElementNode* node = ElementStore::current().find(text_area);
    if (!node)
        return {};
    const auto theme = current_theme_untracked();
    const bool dark = is_dark_untracked();
    const Rgba text = node->computed.colour;
    return {qcolour(text), qcolour(placeholder.resolve(*theme, dark, text)), qcolour(selection.resolve(*theme, dark, text)),
            make_font(node->computed.text)};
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
