#include "framework/desktop/quit_mode.h"

#include <QGuiApplication>

namespace framework::desktop {

std::string_view quit_mode_text(QuitMode mode) {
    switch (mode) {
    case QuitMode::platform:
        return "platform";
    case QuitMode::last_window_closed:
        return "lastWindowClosed";
    case QuitMode::explicit_quit:
        return "explicit";
    }
    return "platform";
}

std::optional<QuitMode> quit_mode_from_text(std::string_view text) {
    for (QuitMode mode : {QuitMode::platform, QuitMode::last_window_closed, QuitMode::explicit_quit}) {
        if (quit_mode_text(mode) == text)
            return mode;
    }
    return std::nullopt;
}

void apply_quit_mode(QuitMode mode) {
    // Linux and Windows both end a program when its last window closes; that is Qt's default too.
    QGuiApplication::setQuitOnLastWindowClosed(mode != QuitMode::explicit_quit);
}

}  // namespace framework::desktop
