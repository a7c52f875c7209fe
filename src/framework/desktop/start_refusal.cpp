#include "framework/desktop/start_refusal.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <memory>

namespace framework::desktop {

namespace {

// Qt stops the process when its platform has no display to open; without one the line must do. A
// platform that draws nowhere shows nothing and would wait for a press that never comes.
bool can_show_a_dialog() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.startsWith(QStringLiteral("offscreen")) || platform.startsWith(QStringLiteral("minimal")))
        return false;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !platform.isEmpty();
}

}  // namespace

void tell_start_refused(int argc, char** argv, const std::string& name, const std::string& reason) {
    const std::string line = name + " cannot start: " + reason;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    if (!can_show_a_dialog())
        return;
    std::unique_ptr<QApplication> own;
    if (QCoreApplication::instance() == nullptr)
        own = std::make_unique<QApplication>(argc, argv);
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(name), QString::fromStdString(line),
                    QMessageBox::Close);
    box.exec();
}

}  // namespace framework::desktop
