// Harness input: Qt events sent through the window's event filter (or to the focused editor widget),
// so the tests exercise the same translation as a real window. Time stamps come from the fake clock.

#include "framework/testing/harness.h"
#include "framework/ui/input/window_input.h"
#include "framework/ui/keys/chord.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointingDevice>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace framework::testing {

namespace {

Qt::KeyboardModifiers qt_modifiers(const ui::Modifiers& m) {
    Qt::KeyboardModifiers out;
    if (m.ctrl)
        out |= Qt::ControlModifier;
    if (m.alt)
        out |= Qt::AltModifier;
    if (m.shift)
        out |= Qt::ShiftModifier;
    if (m.meta)
        out |= Qt::MetaModifier;
    return out;
}

}  // namespace

ui::WindowInput& Harness::input() {
    return *m_input;
}

// The clock already installed wins when there is one. Otherwise the harness makes its own and
// keeps it in m_animations, so the returned reference lasts no longer than that member holds the
// clock.
ui::animation::AnimationClock& Harness::animations() {
    if (auto* installed = ui::animation::AnimationClock::try_current())
        return *installed;
    m_animations = std::make_unique<ui::animation::AnimationClock>();
    return *m_animations;
}

void Harness::set_reduced_motion(bool on) {
    // The lambda holds `on` by value, because the clock may ask for the setting long after this
    // call has returned.
    animations().set_reduced_motion_source([on] { return on; });
}

namespace {

void send_mouse(QWidget& target, QEvent::Type type, QPointF point, Qt::MouseButton button, Qt::MouseButtons held,
                Qt::KeyboardModifiers modifiers) {
    // The same point serves as local and global position, as if the window's corner sat at the
    // screen's origin. The event can live on the stack because sendEvent delivers it before
    // returning and does not take ownership.
    QMouseEvent event(type, point, point, button, held, modifiers, QPointingDevice::primaryPointingDevice());
    QApplication::sendEvent(&target, &event);
}

}  // namespace

// A multiple click goes out as plain press and release pairs at one point, with no
// MouseButtonDblClick among them, so counting clicks is left to the receiver. A click_count of
// zero or less still clicks once.
void Harness::press(QPointF point, PressOptions options) {
    settle();
    const auto modifiers = qt_modifiers(options.modifiers);
    for (int i = 0; i < std::max(1, options.click_count); ++i) {
        send_mouse(*m_window, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, modifiers);
        // Qt's held buttons describe the state after the event, so a release names the left button
        // as its cause but no longer lists it as held.
        send_mouse(*m_window, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, modifiers);
        settle();
    }
}

void Harness::press(ui::Element element, PressOptions options) {
    press(rect(element).center(), options);
}

void Harness::secondary_press(QPointF point) {
    settle();
    send_mouse(*m_window, QEvent::MouseButtonPress, point, Qt::RightButton, Qt::RightButton, {});
    send_mouse(*m_window, QEvent::MouseButtonRelease, point, Qt::RightButton, Qt::NoButton, {});
    settle();
}

void Harness::pointer_down(QPointF point, ui::Modifiers modifiers) {
    settle();
    send_mouse(*m_window, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, qt_modifiers(modifiers));
    settle();
}

// Time moves on before the event is sent, so the move comes `step` after whatever preceded it.
// Left is reported as held but not as the cause, which makes this a dragging move; hover() sends
// the same event with nothing held.
void Harness::pointer_move(QPointF point, std::chrono::milliseconds step) {
    advance(step);
    send_mouse(*m_window, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton, {});
    settle();
}

void Harness::pointer_up(QPointF point) {
    send_mouse(*m_window, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, {});
    settle();
}

void Harness::pointer_cancel() {
    // Losing the mouse grab ends a press without a release, so this takes the place of
    // pointer_up() after a pointer_down().
    QEvent event(QEvent::UngrabMouse);
    QApplication::sendEvent(m_window.get(), &event);
    settle();
}

// The moves are evenly spaced and the last one lands on `to`: from x 0 to 100 in 4 steps they go
// to 25, 50, 75 and 100. The release therefore adds no distance of its own. Clamping steps to 1 or
// more keeps the division valid and guarantees at least one move.
void Harness::drag(QPointF from, QPointF to, int steps) {
    pointer_down(from);
    steps = std::max(1, steps);
    for (int i = 1; i <= steps; ++i)
        pointer_move(from + (to - from) * (double(i) / steps));
    pointer_up(to);
}

void Harness::wheel(QPointF point, WheelOptions options) {
    settle();
    constexpr int NOTCH = 120;
    constexpr float LINES_PER_NOTCH = 3;
    QPoint pixels;
    QPoint angle;
    // Qt's wheel deltas run opposite to the options' dx and dy, hence the minus signs. Outside
    // pixel mode the amounts are lines: a dy of 3 is one notch and gives an angle of -120. The
    // delta of the other mode stays null, and fractions are cut towards zero, so 0.5 pixels sends
    // 0.
    if (options.mode == ui::WheelEvent::Mode::Pixels)
        pixels = QPoint(-int(options.dx), -int(options.dy));
    else
        angle = QPoint(-int(options.dx / LINES_PER_NOTCH * NOTCH), -int(options.dy / LINES_PER_NOTCH * NOTCH));
    QWheelEvent event(point, point, pixels, angle, Qt::NoButton, qt_modifiers(options.modifiers), Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(m_window.get(), &event);
    settle();
}

void Harness::hover(QPointF point) {
    settle();
    send_mouse(*m_window, QEvent::MouseMove, point, Qt::NoButton, Qt::NoButton, {});
    settle();
}

void Harness::leave_window() {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(m_window.get(), &event);
    settle();
}

// Text that is no chord, or a chord without a Qt key, records a test failure and sends nothing;
// the test itself runs on.
void Harness::key(std::string_view text) {
    settle();
    auto chord = ui::parse_chord(text);
    if (!chord) {
        ADD_FAILURE() << "not a chord: " << text << " (" << chord.error() << ")";
        return;
    }
    auto qt = ui::qt_key_of(*chord);
    if (!qt) {
        ADD_FAILURE() << "no Qt key for " << text;
        return;
    }
    const auto modifiers = qt_modifiers(chord->modifiers);
    // Ctrl and Alt chords type nothing.
    const QString typed = chord->is_plain() ? QString::fromStdString(qt->text) : QString();
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with Shift still among the modifiers.
    const int key = chord->key == "tab" && chord->modifiers.shift ? int(Qt::Key_Backtab) : qt->key;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
    QApplication::sendEvent(m_input->key_receiver(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
    // The receiver is asked for again, since handling the press may have moved the focus to
    // another widget.
    QApplication::sendEvent(m_input->key_receiver(), &release);
    settle();
}

// Sends one press and release per UTF-16 unit. ASCII letters, digits and the space get their Qt
// key, so both 'b' and 'B' give Key_A + 1, with Shift added for 'B'. Other characters go out with
// key 0, and the receiver has to take them from the event's text.
void Harness::type_text(std::string_view text) {
    const QString all = QString::fromUtf8(text.data(), qsizetype(text.size()));
    for (QChar c : all) {
        settle();
        const QString typed(c);
        int key = 0;
        if (c == u' ')
            key = Qt::Key_Space;
        else if (c.unicode() < 128 && c.isLetter())
            key = Qt::Key_A + (c.toLower().toLatin1() - 'a');
        else if (c.unicode() < 128 && c.isDigit())
            key = Qt::Key_0 + (c.toLatin1() - '0');
        const Qt::KeyboardModifiers modifiers = c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
        QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
        QApplication::sendEvent(m_input->key_receiver(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(m_input->key_receiver(), &release);
    }
    settle();
}

void Harness::tab(bool backwards) {
    key(backwards ? "shift+tab" : "tab");
}

void Harness::focus(ui::Element element) {
    settle();
    ui::request_focus(element.id());
    settle();
}

ui::Element Harness::focused() {
    return ui::Element(m_input->focus().focused());
}

}  // namespace framework::testing
