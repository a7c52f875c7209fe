#pragma once
// WindowDeclaration: what a program says about one desktop window: its identifier, title (fixed or
// reactive), default and minimum size, title bar, whether Escape closes it, whether its placement is
// kept across runs, its attributes (transparent, always on top, sized by its content), its content and
// its hooks. The window layer opens it (desktop_window.h); WindowVisibility and CloseRequest are what it
// reports back.
// Plain values; closures run on the engine thread.

#include "framework/ui/element/element.h"
#include "framework/ui/style/declaration.h"

#include <QPoint>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace framework::desktop {

// What the window shows of itself; not_reported until the platform first said.
enum class WindowVisibility : std::uint8_t { NotReported, Visible, Minimised, Hidden, Closed };

struct TitleBarOptions {
    // The platform's title bar and frame are left out: the content draws its own bar, and a press on a
    // drag area (drag_area.h), or in the top `height` pixels outside any area, moves the window.
    bool platform_title_bar_hidden = false;
    float height = 0;
    // Room for the platform's window buttons drawn over the content; desktops here draw none, so a
    // window without the platform's title bar draws its own (DesktopWindow's minimise, maximise, close).
    bool offset_for_window_controls = false;
    // A double press in the title-bar strip (the top `height` pixels outside any element that keeps its
    // presses, or a drag area) maximises the window, or restores it, as a platform title bar does. The
    // press still reaches the content.
    bool maximises_on_double_press = false;
};

// A close request: a handler that acted on it marks it handled, and a later handler then leaves it.
struct CloseRequest {
    bool handled = false;
};

struct WindowHooks {
    // Called on the engine thread when the user or the desktop asks to close the window (the close
    // button, Escape where it closes the window). With a handler the window stays as it is and the
    // handler decides; without one the window closes.
    std::function<void(CloseRequest&)> on_close_request;
};

struct WindowDeclaration {
    std::string id;
    ui::Source<std::string> title = std::string();
    // Without a default size the window takes its content's size (size_to_content).
    std::optional<QSize> default_size;
    // Where the window's top left corner goes the first time (clamped to a visible screen); without one,
    // and without a kept placement, the window opens centred.
    std::optional<QPoint> default_position;
    QSize minimum_size{0, 0};
    TitleBarOptions title_bar;
    bool closed_by_escape = false;
    // Kept in the key-value storage under "kyv.window:" + id, and restored clamped to a visible screen.
    bool keeps_placement = false;
    bool resizable = true;
    // Whether the window may be maximised (by the title double press or a maximise command); only a
    // resizable window ever is.
    bool maximizable = true;
    // Whether the desktop should draw a shadow around the window. X11 draws none for a frameless window
    // whatever is asked, so there it is only recorded.
    bool shadow = true;
    // Per-pixel alpha: what the content leaves transparent shows the desktop beneath.
    bool transparent = false;
    // The window's outline in its own coordinates (window_shape.h builds one): outside it the window is
    // neither drawn nor reached, without a compositor. The empty region leaves the window rectangular.
    ui::Source<QRegion> shape = QRegion();
    ui::Source<bool> always_on_top = false;
    // The window follows its content's laid-out size (the content sets its own width and height).
    bool size_to_content = false;
    std::function<ui::Element()> content;
    WindowHooks hooks;
};

}  // namespace framework::desktop
