// The main of every test executable: a private data folder per process (so parallel test runs never
// share storage), log records kept off the data folder, and death tests safe with threads.
// Built twice: with TOLVEX_TEST_QT_APPLICATION the process also owns an offscreen QApplication, and the
// software GL's thread count is set as the launcher sets it, for the tests that draw on the GL path.

#include "framework/core/data_folder.h"
#include "framework/log/log.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#ifdef TOLVEX_TEST_QT_APPLICATION
#include "framework/ui/canvas/software_gl.h"

#include <QApplication>
#endif

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::setenv("TOLVEX_TEST_SOURCE_DIR", TOLVEX_SOURCE_DIR, 0);
    ::setenv("TOLVEX_TEST_BINARY_DIR", TOLVEX_BINARY_DIR, 0);
#ifdef TOLVEX_TEST_QT_APPLICATION
    framework::ui::canvas::prepare_software_gl();
#endif
    tolvex::testing::TempFolder data("tolvex-testdata");
    ::setenv("TOLVEX_DATA_DIR", data.path().c_str(), 1);
    framework::core::reset_data_folder_for_tests();
    framework::log::set_file_output(false);
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
#ifdef TOLVEX_TEST_QT_APPLICATION
    QApplication app(argc, argv);
#endif
    return RUN_ALL_TESTS();
}
