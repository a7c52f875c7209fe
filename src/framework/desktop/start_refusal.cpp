#include "framework/desktop/start_refusal.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace framework::desktop {

namespace {

// Qt stops the process when its platform has no display to open; without one the line must do.
bool has_display() {
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

}  // namespace

void tell_start_refused(int argc, char** argv, const std::string& name, const std::string& reason,
                        RefusalNotice notice) {
    const std::string line = name + " cannot start: " + reason;
    std::fprintf(stderr, "%s\n", line.c_str());
    if (notice != RefusalNotice::Dialog || !has_display())
        return;
    QApplication application(argc, argv);
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(name), QString::fromStdString(line),
                    QMessageBox::Close);
    box.exec();
}

}  // namespace framework::desktop
