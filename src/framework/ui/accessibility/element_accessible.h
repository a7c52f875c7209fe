#pragma once
// ElementAccessible: the accessible object of one element, on Qt's accessibility classes. Its role
// follows the element's (a row of a list reads as a list item, a page as a section named by its
// heading), its name the label or the texts it holds, its description the hint, its states the
// element's (focus, disabled, selected, or checked for toggles, checkboxes and switches; dialogs are
// modal). Pressable elements offer Press (as Enter or Space would press them), focusable ones SetFocus,
// adjustable ones their value, range and step, settable by a SetValueRequest to the element. A list
// with a size reports it as a one-column table of which only the rows that exist have cells. What an
// open dialog or view over the page covers reads as invisible and takes no action.
// Qt's accessibility cache owns it (AccessibleTree registers it); it reads the element live and turns
// invalid once the element or its window is gone.
// Engine thread only.

#include "framework/ui/element/element_id.h"

#include <QAccessibleInterface>
#include <QPointer>

namespace framework::ui {

class WindowSurface;

class ElementAccessible final : public QAccessibleInterface,
                                public QAccessibleActionInterface,
                                public QAccessibleValueInterface,
                                public QAccessibleTableInterface,
                                public QAccessibleTableCellInterface {
public:
    ElementAccessible(ElementId element, WindowSurface* window);

    ElementId element() const { return m_element; }

    // QAccessibleInterface.
    bool isValid() const override;
    QObject* object() const override { return nullptr; }
    QWindow* window() const override;
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleActionInterface.
    QStringList actionNames() const override;
    void doAction(const QString& action) override;
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // QAccessibleValueInterface.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

    // QAccessibleTableInterface (a list with a size).
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override { return 0; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QString columnDescription(int) const override { return {}; }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return 1; }
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

    // QAccessibleTableCellInterface (a row of a list).
    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return 0; }
    int rowIndex() const override;
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    bool is_pressable() const;
    bool is_adjustable() const;
    bool is_sized_list() const;
    bool is_row() const;

    ElementId m_element;
    QPointer<WindowSurface> m_window;
};

}  // namespace framework::ui
