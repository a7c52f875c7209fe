#pragma once
// Placing a text input's editor widget over its text area after a frame: the rectangle as painted
// (bounding box in window px), cut by every clipping ancestor and by whatever is painted above it (a
// dialog's scrim, a menu, a toast: a widget cannot be painted under them), masked when partly cut, hidden
// when cut away; hidden when the area or an ancestor is hidden or all but transparent; and the editor's font and
// palette from the computed style and the theme. Touches the widget only when something changed.
// Engine thread only; internal to the text input.

#include "framework/ui/element/element_id.h"
#include "framework/ui/style/colour_value.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>

class QLineEdit;

namespace framework::ui {

struct EditorLook {
    QColor text;
    QColor placeholder;
    QColor selection;
    QFont font;
    bool operator==(const EditorLook&) const = default;
};

struct EditorPlacement {
    bool visible = false;
    QRect rect;
    QRegion mask;  // empty: not masked
    bool operator==(const EditorPlacement&) const = default;
};

// Where the editor goes for the text area element now.
EditorPlacement editor_placement(ElementId text_area);
EditorLook editor_look(ElementId text_area, const ColourValue& placeholder, const ColourValue& selection);

void apply_placement(QLineEdit& editor, const EditorPlacement& placement);
void apply_look(QLineEdit& editor, const EditorLook& look);

}  // namespace framework::ui
