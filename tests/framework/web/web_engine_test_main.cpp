// The main of the Qt WebEngine tests. It cannot be the shared test main: the web engine's preparation
// (browser arguments) must run before the QApplication exists, exactly as in the program. Beside that
// it gives the process a private data folder and quiet logs.
//
// Tests run as root in containers, where Chromium's sandbox refuses to start: only here is the
// sandbox turned off. The resolver rules map every "*.test" host to 127.0.0.1 through the same
// browser-arguments variable the program uses, so host blocking is tested against real names.

#include "framework/core/data_folder.h"
#include "framework/log/log.h"
#include "framework/web/browser_arguments.h"
#include "support/temp_folder.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tolvex::testing::TempFolder data("tolvex-testdata");
    ::setenv("TOLVEX_DATA_DIR", data.path().c_str(), 1);
    framework::core::reset_data_folder_for_tests();
    framework::log::set_file_output(false);
    testing::InitGoogleTest(&argc, argv);

    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
    std::string flags = std::getenv(framework::web::CHROMIUM_FLAGS_VARIABLE)
                            ? std::getenv(framework::web::CHROMIUM_FLAGS_VARIABLE)
                            : "";
    flags += " --no-sandbox";
    ::setenv(framework::web::CHROMIUM_FLAGS_VARIABLE, flags.c_str(), 1);
    ::setenv(framework::web::BROWSER_ARGUMENTS_VARIABLE, "--host-resolver-rules=\"MAP *.test 127.0.0.1\"", 1);
    framework::web::prepare_web_engine();

    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
        framework::web::close_web_engine();
    }
    return result;
}
