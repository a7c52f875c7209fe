// A window destroyed by one of its own handlers (a press on a button that closes it, a key binding, the
// close hook): the window is gone for the program at once, its widget stays until the event has been
// handled and is deleted from the event loop after it; input that reaches it meanwhile does nothing.
// (This executable also runs under AddressSanitizer.)

#include "desktop_window_fixture.h"
#include "framework/desktop/desktop_window.h"
#include "framework/desktop/window_registry.h"
#include "framework/reactive/owner.h"
#include "framework/ui/element/element_kinds.h"
#include "framework/ui/input/events.h"
#include "framework/ui/keys/key_bindings.h"
#include "framework/ui/window/window_surface.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace framework::desktop {
namespace {

// sendEvent() delivers synchronously, so a handler that closes the window runs inside this call.
// The point (100, 50) is the middle of the 200 by 100 window the test opens. `held` is the button
// state after the event: left for a press, none for a release.
void send_mouse(QWidget* widget, QEvent::Type type, Qt::MouseButtons held) {
    const QPointF at(100, 50);
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Both events use the same raw pointer, so the widget has to survive a handler that closes the
// window on the press; the release then arrives at a window already closed.
void send_press(QWidget* widget) {
    send_mouse(widget, QEvent::MouseButtonPress, Qt::LeftButton);
    send_mouse(widget, QEvent::MouseButtonRelease, Qt::NoButton);
}

void send_key_x(QWidget* widget) {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    QCoreApplication::sendEvent(widget, &key);
}

void send_close(QWidget* widget) {
    QCloseEvent event;
    QCoreApplication::sendEvent(widget, &event);
}

struct ClosingHandler {
    const char* name;
    // Puts the handler on the window: `close` destroys the window.
    std::function<void(WindowDeclaration&, std::function<void()> close)> install;
    // Sends the input that sets off the installed handler, and returns only once the widget has
    // handled it.
    void (*deliver)(QWidget*);
};

using WindowClosedByItsHandler = DesktopWindowFixture<::testing::TestWithParam<ClosingHandler>>;

// The order matters: the checks right after delivery see the window closed but its widget alive,
// and only the explicit delivery of deferred deletions at the end may remove the widget.
TEST_P(WindowClosedByItsHandler, the_widget_outlives_the_event_and_goes_after_it) {
    QPointer<QWidget> widget;
    bool widget_there_after_close = false;
    int handled = 0;
    // Captures the test's locals by reference. The widget pointer is still null here, but is set
    // after open() and before any input is delivered, so the handler sees the real widget.
    const auto close = [&] {
        ++handled;
        m_owner.dispose();
        // Read while the event is still being handled: a widget deleted directly by the dispose
        // would already have cleared the QPointer.
        widget_there_after_close = !widget.isNull();
    };
    WindowDeclaration declaration;
    declaration.id = "closing";
    declaration.default_size = QSize(200, 100);
    declaration.minimum_size = QSize(200, 100);
    GetParam().install(declaration, close);
    const WindowHandle window = open(std::move(declaration));
    widget = window->widget();
    ASSERT_NE(widget, nullptr);

    GetParam().deliver(widget);
    // Exactly one call, also where the delivery consists of a press and a release.
    EXPECT_EQ(handled, 1);
    EXPECT_FALSE(window.is_open());
    EXPECT_FALSE(find_window("closing").has_value());
    EXPECT_TRUE(widget_there_after_close) << "deleted inside its own event";
    // An assertion rather than an expectation, since the lines below dereference the widget.
    ASSERT_FALSE(widget.isNull());
    EXPECT_FALSE(widget->isVisible());

    // Input that still reaches the closed window before it goes does nothing.
    send_press(widget);
    // Both kinds of input are sent in every case, so the key binding and the pointer handlers are
    // each tried again on the closed window; a second call would raise `handled` to 2.
    send_key_x(widget);
    m_harness.settle();
    EXPECT_EQ(handled, 1);

    // Deferred deletions normally wait for control to return to an event loop; the test body runs
    // outside one, so they are delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
}

INSTANTIATE_TEST_SUITE_P(
    DesktopWindows, WindowClosedByItsHandler,
    ::testing::Values(
        ClosingHandler{"press",
                       [](WindowDeclaration& d, std::function<void()> close) {
                           // The box grows to fill the window, so the point (100, 50) lands on it.
                           // `close` is copied into the lambdas because they outlive this call.
                           d.content = [close] {
                               return ui::box(ui::style().grow(1)).on<ui::PressEvent>([close](const ui::PressEvent&) {
                                   close();
                               });
                           };
                       },
                       &send_press},
        ClosingHandler{
            "pointer_down",
            [](WindowDeclaration& d, std::function<void()> close) {
                d.content = [close] {
                    return ui::box(ui::style().grow(1)).on<ui::PointerEvent>([close](const ui::PointerEvent& e) {
                        // Closes on the down phase alone, so other phases of the pointer do not
                        // count as a second call.
                        if (e.phase == ui::PointerEvent::Phase::Down)
                            close();
                    });
                };
            },
            &send_press},
        ClosingHandler{"key_binding",
                       [](WindowDeclaration& d, std::function<void()> close) {
                           d.content = [close] {
                               // The binding is registered while the content is being built, not
                               // on the declaration.
                               ui::on_key("x", close);
                               return ui::box(ui::style().grow(1));
                           };
                       },
                       &send_key_x},
        ClosingHandler{"close_hook",
                       [](WindowDeclaration& d, std::function<void()> close) {
                           // The content has no handler here, so only the close hook can raise
                           // `handled`.
                           d.content = [] { return ui::box(ui::style().grow(1)); };
                           d.hooks.on_close_request = [close](CloseRequest& request) {
                               // The request is marked before close() destroys the window that it
                               // belongs to.
                               request.handled = true;
                               close();
                           };
                       },
                       &send_close}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::desktop
