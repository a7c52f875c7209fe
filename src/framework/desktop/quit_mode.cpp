#include "framework/desktop/quit_mode.h"

#include <QGuiApplication>

namespace framework::desktop {

std::string_view quit_mode_text(QuitMode mode) {
    switch (mode) {
        case QuitMode::Platform:
            return "platform";
        case QuitMode::LastWindowClosed:
            return "lastWindowClosed";
        case QuitMode::ExplicitQuit:
            return "explicit";
    }
    return "platform";
}

std::optional<QuitMode> quit_mode_from_text(std::string_view text) {
    for (QuitMode mode : {QuitMode::Platform, QuitMode::LastWindowClosed, QuitMode::ExplicitQuit}) {
        if (quit_mode_text(mode) == text)
            return mode;
    }
    return std::nullopt;
}

void apply_quit_mode(QuitMode mode) {
    // Linux and Windows both end a program when its last window closes; that is Qt's default too.
    QGuiApplication::setQuitOnLastWindowClosed(mode != QuitMode::ExplicitQuit);
}

}  // namespace framework::desktop
