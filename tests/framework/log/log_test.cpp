/*
 * Follows log lines along two paths: into a Capture held in memory, and into the log file of a
 * scoped data folder. The file tests share one order: make the folder, put in place what the log
 * should meet there, switch file output on, log, switch it off, then read the file. The filter and
 * the output switch are set through free functions and outlive a test's own objects, so each test
 * that changes them sets them back at its end.
 */
#include "framework/log/log.h"

#include "framework/core/data_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace framework::log {
namespace {

TEST(Log, capture_sees_records_the_filter_drops) {
    ::setenv("TOLVEX_LOG", "error", 1);
    // The variable must be set before this call, since it is the reload that puts the new value to
    // use.
    reload_filter();
    Capture capture;
    debug("kyv_app_tolvex::persist", "quiet");
    warn("kyv_app_tolvex::persist", "storage `x` is unreadable: y");
    auto records = capture.records();
    // Debug and Warn both lie below the "error" set above, and both are still captured. The
    // assertion also guards the index used next.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], (Record{Level::Warn, "kyv_app_tolvex::persist", "storage `x` is unreadable: y"}));
    ::unsetenv("TOLVEX_LOG");
    // Reloaded once the variable is gone, or the tests that follow in this process would run under
    // "error".
    reload_filter();
}

// Four threads of 100 lines give 400. They are joined before the count, and counting by target
// keeps other lines out of it.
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
    // The first break is expected as a backslash and the letter n, the last as a real line end:
    // the message stays on one line and cannot pass for a second record.
    EXPECT_NE(text.find("ERROR test::file: title\\nFORGED ERROR line\n"), std::string::npos) << text;
}

struct EscapeCase {
    const char* name;
    std::string message;
    std::string written;
};

const EscapeCase ESCAPE_CASES[] = {
    {"plain_text_and_accents", "Beyonc\u00e9 \u2013 \u266b `x`", "Beyonc\u00e9 \u2013 \u266b `x`"},
    {"c0_controls_and_delete", "a\x1b[31mb\x7f", "a\\x1b[31mb\\x7f"},
    {"c1_csi_and_next_line", "a\u009b31mb\u0085FORGED", "a\\u009b31mb\\u0085FORGED"},
    {"line_and_paragraph_separators", "a\u2028b\u2029c", "a\\u2028b\\u2029c"},
    {"bidirectional_override", "song\u202egpj.exe", "song\\u202egpj.exe"},
    {"bidirectional_isolates_and_marks", "\u2066a\u2069\u200f\u061c", "\\u2066a\\u2069\\u200f\\u061c"},
    {"bytes_that_are_not_utf8", "a\x9b\xc0\xaf\xed\xa0\x80z", "a\\x9b\\xc0\\xaf\\xed\\xa0\\x80z"},
    {"cut_sequence_at_the_end", "a\xe2\x80", "a\\xe2\\x80"},
    {"four_byte_characters", "\U0001f3b5", "\U0001f3b5"},
};

class LogEscapes : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(LogEscapes, file_lines_show_outside_text_without_hidden_controls) {
    tolvex::testing::ScopedDataFolder folder;
    set_file_output(true);
    info("test::escape", GetParam().message);
    set_file_output(false);
    const auto text = tolvex::testing::read_file(folder.path() / LOG_FILE_NAME);
    // The searched text starts at the level, so what the line holds before it is not checked; the
    // line end shows that nothing follows the message.
    EXPECT_NE(text.find("INFO test::escape: " + GetParam().written + "\n"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Log, LogEscapes, ::testing::ValuesIn(ESCAPE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// The log file of a folder someone else could write to: a link under its name must not carry log lines
// (with untrusted text in them) into another file, such as a shell's start-up file.
TEST(LogFile, a_link_planted_as_the_log_is_removed_and_its_target_never_written) {
    tolvex::testing::ScopedDataFolder folder;
    tolvex::testing::TempFolder elsewhere("tolvex-victim");
    const auto victim = elsewhere.path() / ".bashrc";
    tolvex::testing::write_file(victim, "export PATH\n");
    // The link has to stand before file output is switched on, so that the log meets it under its
    // own name.
    std::filesystem::create_symlink(victim, folder.path() / LOG_FILE_NAME);
    set_file_output(true);
    error("test::file", "storage `$(touch pwned)` is unreadable");
    set_file_output(false);
    EXPECT_EQ(tolvex::testing::read_file(victim), "export PATH\n");
    const auto log = folder.path() / LOG_FILE_NAME;
    // is_symlink looks at the name itself and does not follow it, so this tells a new plain file
    // from the old link.
    EXPECT_FALSE(std::filesystem::is_symlink(log));
    EXPECT_NE(tolvex::testing::read_file(log).find("storage `$(touch pwned)` is unreadable"), std::string::npos);
}

TEST(LogFile, is_private_whatever_the_folders_mode_and_a_fifo_in_its_place_does_not_block) {
    tolvex::testing::ScopedDataFolder folder;
    ::chmod(folder.path().c_str(), 0755);
    set_file_output(true);
    info("test::file", "a line");
    set_file_output(false);
    struct stat status {};
    ASSERT_EQ(::stat((folder.path() / LOG_FILE_NAME).c_str(), &status), 0);
    // The mask leaves the permission bits and drops the file type. The folder is open to others at
    // 0755, so 0600 has to come from the file itself.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // A FIFO without a reader would block a plain open for writing forever.
    std::filesystem::remove(folder.path() / LOG_FILE_NAME);
    ASSERT_EQ(::mkfifo((folder.path() / LOG_FILE_NAME).c_str(), 0600), 0);
    // Nothing is expected after these calls: the test passes by coming back from them, where a
    // blocking open would hang it.
    set_file_output(true);
    info("test::file", "not written anywhere but standard error");
    set_file_output(false);
}

// Runs `work` with standard error sent nowhere: the cap is measured in megabytes of lines.
void without_standard_error(const std::function<void()>& work) {
    // Flushed before descriptor 2 changes, so that text buffered earlier still reaches the real
    // standard error.
    std::fflush(stderr);
    const int saved = ::dup(2);
    const int nowhere = ::open("/dev/null", O_WRONLY);
    ::dup2(nowhere, 2);
    work();
    // Flushed again while descriptor 2 still points nowhere, or the tail of the lines would come
    // out after the switch back.
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(nowhere);
    ::close(saved);
}

TEST(LogFile, stays_under_its_cap_and_keeps_one_previous_file) {
    tolvex::testing::ScopedDataFolder folder;
    const auto log = folder.path() / LOG_FILE_NAME;
    const auto previous = folder.path() / PREVIOUS_LOG_FILE_NAME;
    // An older run left a full log and an older previous one.
    std::string full_log(LOG_FILE_CAP_BYTES - 9, 'o');
    full_log.back() = '\n';
    tolvex::testing::write_file(log, full_log);
    tolvex::testing::write_file(previous, "the oldest lines\n");
    const std::string megabyte(1024 * 1024, 'x');
    without_standard_error([&] {
        set_file_output(true);
        // The old log leaves nine bytes below the cap and this line needs more, so it starts a new
        // file and pushes "the oldest lines" out.
        info("test::file", "first line of this run");
        // These lines must fill the log past its cap once more, so that this run's first line ends
        // up in the previous file. The count depends on the cap: too few megabytes cause no second
        // change of file, too many push the first line out altogether.
        for (int i = 0; i < 12; ++i)
            info("test::file", megabyte);
        info("test::file", "last line of this run");
        set_file_output(false);
    });
    EXPECT_LE(std::filesystem::file_size(log), LOG_FILE_CAP_BYTES);
    EXPECT_LE(std::filesystem::file_size(previous), LOG_FILE_CAP_BYTES);
    const std::string kept = tolvex::testing::read_file(log);
    const std::string before = tolvex::testing::read_file(previous);
    EXPECT_NE(kept.find("last line of this run"), std::string::npos);
    EXPECT_EQ(before.find("the oldest lines"), std::string::npos) << "only one previous file is kept";
    EXPECT_EQ(kept.find("oooo"), std::string::npos);
    EXPECT_NE(before.find("first line of this run"), std::string::npos)
        << "the previous file holds the lines that came just before";
}

}  // namespace
}  // namespace framework::log
