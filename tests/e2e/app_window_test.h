#pragma once
// The base of end-to-end tests that drive the main window like a user: start the program and wait for
// its shell, stop it, click at window-relative points, type keys and the shell's shortcuts, wait for
// the notices to go, read what it stored, and keep pictures of steps when TOLVEX_SCREENSHOT_DIR is set.
// Each test gets a private root folder ("data" under it is the data folder); the subclass says the
// environment of a run. Test thread only.

#include "e2e/app_process.h"
#include "support/temp_folder.h"

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tolvex::testing {

class AppWindowTest : public EndToEndTest {
protected:
    explicit AppWindowTest(const char* folder_name) : m_root(folder_name) {}

    virtual QProcessEnvironment app_environment() const = 0;

    // Starts the program and waits until its shell is built; the window id, 0 when none appeared.
    unsigned long start_app();
    int stop_app();

    // Clicks (once or twice) at a point of the main window. The caller waits for what the click does.
    void click(QPoint at, int count = 1);
    // A click on a sidebar entry, and the shell's word that it went to `route` ("Library").
    void open_route(QPoint entry, const std::string& route);
    // Off every control, so no hover shows in a picture.
    void move_pointer_away();
    // A key into the focused window (the picker's name field, say); the caller waits for its effect.
    void key(const std::string& chord);
    // A chord of the shell's into the main window, and the shell's word that it ran it: `logged` is the
    // chord as the shell names it ("mod+y").
    void shortcut(const std::string& chord, const std::string& logged);
    // The picker titled `title` opens and takes the keyboard, the path is typed into its name field,
    // then Enter.
    void answer_picker(const std::string& title, const std::filesystem::path& path);
    // Waits until OCR reads `text` within `area` of the main window (window coordinates): what a step
    // changed is laid out and drawn, so a press that follows meets it. A press is hit against the layout
    // last drawn, which on a busy machine can be a frame or more behind the step before.
    ::testing::AssertionResult shows_text(QRect area, const std::string& text);
    // Every notice shown so far has gone again (the toasts log both at debug level).
    bool toasts_gone();
    // With TOLVEX_SCREENSHOT_DIR set, a picture of the main window once two grabs in a row are the same
    // (hover and entrance motions have run out), or the tenth grab while something keeps moving.
    // Pictures are for people; they check nothing.
    void picture(const std::string& name);
    // Waits until two grabs of the window in a row are the same (at most ten grabs): what a key or a
    // click changed has been laid out and drawn, so the next click meets the new layout.
    void wait_until_still();

    // Grabs the window into `target` once two grabs in a row are the same; false when it kept moving
    // or could not be grabbed.
    bool grab_when_still(const std::filesystem::path& target);

    std::filesystem::path data_folder() const { return m_root.path() / "data"; }
    // The stored value of a key, parsed; null when absent.
    nlohmann::json stored(const std::string& key) const { return stored_value(data_folder(), key); }

    TempFolder m_root;
    AppProcesses m_apps;
    unsigned long m_window = 0;
    std::string m_output;
};

}  // namespace tolvex::testing
