/*
 * Turns a rectangle of a window on the X display into one line of plain text, using ffmpeg and
 * tesseract as child processes that hand their results over in files. grab_window() makes the
 * picture and text_in() reads a part of it, so one grab can serve several reads. The file names in
 * the scratch folder are fixed, and each call overwrites those of the call before.
 */
#include "e2e/screen_text.h"

#include "e2e/x_session.h"

#include <QProcessEnvironment>

#include <chrono>
#include <fstream>
#include <iterator>

namespace tolvex::testing {

namespace {

using namespace std::chrono_literals;

// Small interface texts read far better at several times their size.
constexpr int ENLARGE = 4;

}  // namespace

QImage grab_window(const XSession& x, unsigned long window, const std::filesystem::path& scratch_folder) {
    const auto placed = x.geometry(window);
    if (!placed)
        return {};
    const std::filesystem::path file = scratch_folder / "window-grab.png";
    std::error_code ignored;
    // With the earlier grab gone, a failed ffmpeg leaves no file and the load below gives a null
    // image, not an old picture; that is why its result can be ignored.
    std::filesystem::remove(file, ignored);
    (void)run_command("ffmpeg",
                      {"-hide_banner", "-loglevel", "error", "-y", "-f", "x11grab", "-draw_mouse", "0", "-video_size",
                       std::to_string(placed->width()) + "x" + std::to_string(placed->height()), "-i",
                       x.display() + "+" + std::to_string(placed->x()) + "," + std::to_string(placed->y()), "-frames:v",
                       "1", file.string()},
                      x.environment(), 20s);
    return QImage(QString::fromStdString(file.string()));
}

std::string text_in(const QImage& picture, QRect area, const std::filesystem::path& scratch_folder) {
    if (picture.isNull())
        return {};
    QImage part = picture.copy(area & picture.rect()).convertToFormat(QImage::Format_Grayscale8);
    part.invertPixels();
    // A label of 74 x 24 pixels reaches tesseract as 296 x 96.
    part = part.scaled(part.size() * ENLARGE, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const std::filesystem::path file = scratch_folder / "ocr-part.png";
    if (!part.save(QString::fromStdString(file.string())))
        return {};
    // Written to a file: tesseract's notes on standard error stay out of the text.
    const std::filesystem::path base = scratch_folder / "ocr-text";
    // One thread: tesseract's own threads only wait for each other on a busy machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("OMP_THREAD_LIMIT", "1");
    // Tesseract adds ".txt" to the base name itself; mode 6 reads the picture as a single block of
    // text.
    const CommandResult read = run_command("tesseract", {file.string(), base.string(), "--psm", "6"}, environment, 60s);
    std::ifstream in(base.string() + ".txt");
    // A text file from an earlier call may still open, so the exit code has to be checked as well.
    if (read.exit_code != 0 || !in)
        return {};
    const std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string text;
    for (const char c : output) {
        // Line and page breaks count as spaces, and a run of them leaves one: "a\n\nb\n\f" becomes
        // "a b ", whose last space is cut after the loop.
        const char d = (c == '\n' || c == '\r' || c == '\f') ? ' ' : c;
        if (d == ' ' && (text.empty() || text.back() == ' '))
            continue;
        text += d;
    }
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

}  // namespace tolvex::testing
