// editor_consumes: which key presses a focused one-line editor keeps. Everything else goes to the
// window (bindings, Tab, Escape for pop-ups): in particular Ctrl+K, which Qt's editor would take as
// "delete to the end of the line" on Linux, stays a binding.

#include "framework/ui/text_input/text_input.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace framework::ui {

namespace {

constexpr QKeySequence::StandardKey EDITING_KEYS[] = {
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Cut,
    QKeySequence::Copy,
    QKeySequence::Paste,
    QKeySequence::SelectAll,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::MoveToNextChar,
    QKeySequence::MoveToPreviousChar,
    QKeySequence::MoveToNextWord,
    QKeySequence::MoveToPreviousWord,
    QKeySequence::MoveToStartOfLine,
    QKeySequence::MoveToEndOfLine,
    QKeySequence::SelectNextChar,
    QKeySequence::SelectPreviousChar,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::SelectStartOfLine,
    QKeySequence::SelectEndOfLine,
};

bool is_printable(const QString& text) {
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (!c.isPrint() && c != QChar(u' '))
            return false;
    return true;
}

}  // namespace

bool editor_consumes(const QKeyEvent& event) {
    for (QKeySequence::StandardKey key : EDITING_KEYS)
        if (event.matches(key))
            return true;
    switch (event.key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return !(event.modifiers() & (Qt::AltModifier | Qt::MetaModifier));
        default:
            break;
    }
    const Qt::KeyboardModifiers m = event.modifiers() & ~Qt::KeypadModifier;
    const bool commands = m & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return !commands && is_printable(event.text());
}

}  // namespace framework::ui
