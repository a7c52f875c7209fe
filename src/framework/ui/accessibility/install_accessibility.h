#pragma once
// Puts the program's windows on the accessibility bus: installs Qt's factory for the accessible object
// of a window that paints an element tree (window_accessible.h). Qt asks the factory only when
// assistive technology asks for a window, so until a screen reader listens nothing is made and the
// element tree tells nobody of its changes. Idempotent.
// Engine thread, after the QApplication exists.

namespace framework::ui {

void install_accessibility();

}  // namespace framework::ui
