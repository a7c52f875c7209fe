// The one opener of a private file, under each rule: what stands under the name is told by its kind (a
// link, a FIFO, a folder, another user's file, one group or others may write, one too large or of another
// size), a file of ours others may only read is made private under the common rule and refused untouched
// under the stricter one, and a refused open of a file of ours is a failure of the moment.

#include "framework/core/private_file.h"

#include "support/failing_calls.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::core {
namespace {

using tolvex::testing::TempFolder;

enum class PlantedFile { File, Link, Fifo, Folder };

struct OpenerCase {
    const char* name;
    PlantedFile planted;
    mode_t mode;
    bool is_another_users;  // given to uid 65534, which needs root
    FileOpening how;
    std::optional<FileErrorKind> kind;  // none: opened
    mode_t mode_after;                  // 0: not looked at
};

constexpr FileOpening COMMON{};
constexpr FileOpening STRICT{.rule = FileRule::OwnerOnly};

const OpenerCase OPENER_CASES[] = {
    {"a_private_file_opens", PlantedFile::File, 0600, false, COMMON, std::nullopt, 0600},
    {"a_link_is_refused", PlantedFile::Link, 0600, false, COMMON, FileErrorKind::Link, 0},
    {"a_link_the_user_put_there_is_followed", PlantedFile::Link, 0644, false, FileOpening{.follows_link = true},
     std::nullopt, 0},
    {"a_fifo_is_refused_without_waiting_for_a_writer", PlantedFile::Fifo, 0600, false, COMMON, FileErrorKind::NotRegular,
     0},
    {"a_folder_is_refused", PlantedFile::Folder, 0700, false, COMMON, FileErrorKind::Folder, 0},
    {"another_users_file_is_refused", PlantedFile::File, 0600, true, COMMON, FileErrorKind::OtherOwner, 0600},
    {"a_file_the_group_may_write_is_refused", PlantedFile::File, 0620, false, COMMON, FileErrorKind::OpenToOthers, 0620},
    {"a_file_others_may_write_is_refused", PlantedFile::File, 0602, false, COMMON, FileErrorKind::OpenToOthers, 0602},
    {"a_file_of_ours_others_may_read_is_made_private", PlantedFile::File, 0644, false, COMMON, std::nullopt, 0600},
    {"the_stricter_rule_refuses_it_and_changes_nothing", PlantedFile::File, 0644, false, STRICT,
     FileErrorKind::OpenToOthers, 0644},
    {"the_stricter_rule_opens_a_private_file", PlantedFile::File, 0600, false, STRICT, std::nullopt, 0600},
    {"a_file_past_the_cap_is_refused", PlantedFile::File, 0600, false, FileOpening{.max_bytes = 11},
     FileErrorKind::TooLarge, 0},
    {"a_file_of_another_size_is_refused", PlantedFile::File, 0600, false, FileOpening{.exact_bytes = 13},
     FileErrorKind::WrongSize, 0},
};

class PrivateFileOpener : public ::testing::TestWithParam<OpenerCase> {};

TEST_P(PrivateFileOpener, tells_what_stands_under_the_name_by_its_kind) {
    const OpenerCase& c = GetParam();
    if (c.is_another_users && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const TempFolder root("tolvex-private-file");
    const auto target = root / "target";
    switch (c.planted) {
        case PlantedFile::File:
        case PlantedFile::Link:
            tolvex::testing::write_file(target, "twelve bytes");
            break;
        case PlantedFile::Fifo:
            ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
            break;
        case PlantedFile::Folder:
            std::filesystem::create_directory(target);
            break;
    }
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.is_another_users) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    const char* name = "target";
    if (c.planted == PlantedFile::Link) {
        std::filesystem::create_symlink(target, root / "link");
        name = "link";
    }
    const int folder = ::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto read = read_private_file(folder, name, c.how);
    ::close(folder);
    ASSERT_EQ(read.has_value(), !c.kind) << (read ? std::string("read") : read.error().message);
    if (read) {
        EXPECT_EQ(*read, "twelve bytes");
    } else {
        EXPECT_EQ(read.error().kind, *c.kind) << read.error();
        EXPECT_FALSE(read.error().message.empty());
        if (c.is_another_users) {
            EXPECT_EQ(read.error().owner, 65534u);
        }
    }
    if (c.mode_after != 0) {
        struct stat status {};
        ASSERT_EQ(::lstat(target.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 07777, c.mode_after);
    }
}

INSTANTIATE_TEST_SUITE_P(PrivateFile, PrivateFileOpener, ::testing::ValuesIn(OPENER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrivateFileOpenerNames, a_name_that_is_not_one_name_inside_the_folder_is_refused) {
    const TempFolder root("tolvex-private-file");
    tolvex::testing::write_file(root / "plain", "x");
    const int folder = ::open((root / ".").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (const char* name : {"", ".", "..", "../plain", "a/plain"}) {
        const auto opened = open_private_file_at(folder, name, FileOpening{});
        ASSERT_FALSE(opened.has_value()) << name;
        EXPECT_EQ(opened.error().system_error, EINVAL) << name;
    }
    ::close(folder);
}

// The system refusing a file of ours (a mode the user set for a moment, a failure that will not repeat)
// is no verdict on the file; refusing another user's is.
TEST(PrivateFileOpenerRefusals, a_refused_open_of_a_file_of_ours_is_passing_and_of_another_users_is_lasting) {
    const TempFolder root("tolvex-private-file");
    tolvex::testing::write_file(root / "ours", "x");
    tolvex::testing::write_file(root / "theirs", "x");
    const bool can_give_away = ::geteuid() == 0 && ::chown((root / "theirs").c_str(), 65534, 65534) == 0;
    const int folder = ::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    tolvex::testing::FailingCalls calls;
    calls.fail_named(tolvex::testing::FailingCalls::Call::Open, "ours", EACCES);
    const auto ours = open_private_file_at(folder, "ours", FileOpening{});
    ASSERT_FALSE(ours.has_value());
    EXPECT_EQ(ours.error().kind, FileErrorKind::Passing);
    EXPECT_EQ(ours.error().message, "Permission denied");
    if (can_give_away) {
        calls.fail_named(tolvex::testing::FailingCalls::Call::Open, "theirs", EACCES);
        const auto theirs = open_private_file_at(folder, "theirs", FileOpening{});
        ASSERT_FALSE(theirs.has_value());
        EXPECT_EQ(theirs.error().kind, FileErrorKind::Refused);
    }
    ::close(folder);
}

// A read or status call on a file already open that fails says nothing of the file's name: ENOENT or
// EISDIR from a network file system's read is no missing file and no folder, and a failure of the moment
// stays one.
TEST(PrivateFileReadErrors, are_their_own_kind_and_never_judge_the_name) {
    const TempFolder root("tolvex-private-file");
    tolvex::testing::write_file(root / "plain", "some bytes");
    ::chmod((root / "plain").c_str(), 0600);
    const int folder = ::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    using Call = tolvex::testing::FailingCalls::Call;
    const struct {
        const char* name;
        Call call;  // the first such call: the fstat of the opened file, or its first read
        int error;
        FileErrorKind kind;
    } cases[] = {
        {"read_enoent", Call::Read, ENOENT, FileErrorKind::ReadFailed},
        {"read_eisdir", Call::Read, EISDIR, FileErrorKind::ReadFailed},
        {"read_eio", Call::Read, EIO, FileErrorKind::Passing},
        {"status_enoent", Call::Status, ENOENT, FileErrorKind::ReadFailed},
        {"status_eloop", Call::Status, ELOOP, FileErrorKind::ReadFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tolvex::testing::FailingCalls calls;
        calls.fail_named(c.call, "", c.error);
        const auto read = read_private_file(folder, "plain", FileOpening{});
        ASSERT_FALSE(read.has_value());
        EXPECT_EQ(read.error().kind, c.kind);
        EXPECT_EQ(read.error().system_error, c.error);
    }
    ::close(folder);
}

}  // namespace
}  // namespace framework::core
