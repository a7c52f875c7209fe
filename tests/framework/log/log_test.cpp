#include "framework/log/log.h"

#include "framework/core/data_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>

namespace framework::log {
namespace {

TEST(Log, capture_sees_records_the_filter_drops) {
    ::setenv("TOLVEX_LOG", "error", 1);
    reload_filter();
    Capture capture;
    debug("kyv_app_tolvex::persist", "quiet");
    warn("kyv_app_tolvex::persist", "storage `x` is unreadable: y");
    auto records = capture.records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], (Record{Level::Warn, "kyv_app_tolvex::persist", "storage `x` is unreadable: y"}));
    ::unsetenv("TOLVEX_LOG");
    reload_filter();
}

TEST(Log, records_from_many_threads_all_arrive) {
    Capture capture;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i)
                info("test::threads", "line");
        });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(capture.records_of("test::threads").size(), 400u);
}

TEST(Log, file_lines_escape_control_characters) {
    tolvex::testing::ScopedDataFolder folder;
    set_file_output(true);
    error("test::file", "title\nFORGED ERROR line");
    set_file_output(false);
    auto text = tolvex::testing::read_file(folder.path() / "tolvex.log");
    EXPECT_NE(text.find("ERROR test::file: title\\nFORGED ERROR line\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace framework::log
