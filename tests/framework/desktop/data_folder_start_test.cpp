// The start's data folder through the system-call seam: a failure of the moment at its first open is tried
// again, the waits doubling, and the start goes on once an open succeeds; one that lasts through every try,
// or a failure that is no failure of the moment, ends the start with the data folder's own sentence.

#include "framework/desktop/data_folder_start.h"

#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace framework::desktop {
namespace {

using namespace std::chrono_literals;
using Call = core::sys::Call;

struct FirstOpenCase {
    const char* name;
    int error;
    int failures;  // of the data folder's open, one after another
    bool starts;
    std::vector<std::chrono::milliseconds> waits;
};

void PrintTo(const FirstOpenCase& row, std::ostream* out) {
    *out << row.name;
}

const FirstOpenCase FIRST_OPEN_CASES[] = {
    {"too_many_open_files_once_is_tried_again", EMFILE, 1, true, {50ms}},
    {"too_many_in_the_system_four_times_starts_at_the_last_try", ENFILE, 4, true, {50ms, 100ms, 200ms, 400ms}},
    {"an_io_error_at_every_try_gives_up_after_the_fifth", EIO, 1000, false, {50ms, 100ms, 200ms, 400ms}},
    {"an_interrupted_open_is_tried_again", EINTR, 1, true, {50ms}},
    {"a_refusal_is_no_failure_of_the_moment", EACCES, 1, false, {}},
};

class DataFolderStart : public ::testing::TestWithParam<FirstOpenCase> {};

TEST_P(DataFolderStart, tries_a_failure_of_the_moment_again) {
    const FirstOpenCase& row = GetParam();
    tolvex::testing::ScopedDataFolder data;
    tolvex::testing::FailingCalls calls;
    calls.fail_named(Call::Open, data.path().filename().string(), row.error, row.failures);
    std::vector<std::chrono::milliseconds> waits;
    const auto ready =
        prepare_data_folder_for_start([&waits](std::chrono::milliseconds wait) { waits.push_back(wait); });
    ASSERT_TRUE(calls.has_failed());
    EXPECT_EQ(ready.has_value(), row.starts) << (ready ? "" : ready.error().message);
    EXPECT_EQ(waits, row.waits);
    if (!row.starts) {
        EXPECT_EQ(ready.error().system_error, row.error);
        EXPECT_EQ(ready.error().message,
                  "cannot use the data folder " + data.path().string() + ": " + std::strerror(row.error));
    }
    calls.stop_failing();
    core::reset_data_folder_for_tests();
}

INSTANTIATE_TEST_SUITE_P(Start, DataFolderStart, ::testing::ValuesIn(FIRST_OPEN_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataFolderStartRefusal, a_link_in_its_place_is_not_tried_again) {
    tolvex::testing::TempFolder root("tolvex-start");
    std::filesystem::create_directory(root / "elsewhere");
    std::filesystem::create_directory_symlink(root / "elsewhere", root / "data");
    ::setenv("TOLVEX_DATA_DIR", (root / "data").c_str(), 1);
    core::reset_data_folder_for_tests();
    std::vector<std::chrono::milliseconds> waits;
    const auto ready =
        prepare_data_folder_for_start([&waits](std::chrono::milliseconds wait) { waits.push_back(wait); });
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error().kind, core::DataFolderErrorKind::Unsafe);
    EXPECT_TRUE(waits.empty());
    ::unsetenv("TOLVEX_DATA_DIR");
    core::reset_data_folder_for_tests();
}

}  // namespace
}  // namespace framework::desktop
