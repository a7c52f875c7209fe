#pragma once
// Reading what the program shows: a window is grabbed from the X display (ffmpeg's x11grab) and a
// rectangle of it is read by OCR (tesseract), enlarged and turned dark on light first, which is what
// OCR reads best. For texts that no log line or stored value carries (a status chip, a notice card).
// Test thread only.

#include <QImage>
#include <QRect>

#include <filesystem>
#include <string>

namespace tolvex::testing {

class XSession;

// The window as it is on the screen now; a null image when it could not be grabbed.
QImage grab_window(const XSession& x, unsigned long window, const std::filesystem::path& scratch_folder);

// The text OCR reads in `area` (window coordinates) of `picture`, lines joined by spaces; empty when
// nothing could be read.
std::string text_in(const QImage& picture, QRect area, const std::filesystem::path& scratch_folder);

}  // namespace tolvex::testing
