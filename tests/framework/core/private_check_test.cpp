// The one test of a private entry under the rule its caller gives: a look that must not write (the
// socket's folder, the store's early read) refuses a link, another user's entry and one that grants group
// or others anything at all, while a rule that refuses only writing lets one that others may read pass.

#include "framework/core/private_check.h"

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::core {
namespace {

using tolvex::testing::TempFolder;

enum class Planted { Folder, File, LinkToFolder };

constexpr mode_t ANY_ACCESS = S_IRWXG | S_IRWXO;
constexpr mode_t WRITE_ACCESS = S_IWGRP | S_IWOTH;

struct PrivacyCase {
    const char* name;
    Planted planted;
    mode_t mode;
    bool is_another_users;  // given to uid 65534, which needs root
    EntryType wanted;
    mode_t refused;
    PrivacyFault fault;
};

const PrivacyCase PRIVACY_CASES[] = {
    {"a_folder_only_we_may_enter_is_private", Planted::Folder, 0700, false, EntryType::Folder, ANY_ACCESS,
     PrivacyFault::None},
    {"a_folder_the_group_may_read_is_open_to_others", Planted::Folder, 0740, false, EntryType::Folder, ANY_ACCESS,
     PrivacyFault::OpenToOthers},
    {"a_link_to_a_private_folder_is_not_a_folder", Planted::LinkToFolder, 0700, false, EntryType::Folder, ANY_ACCESS,
     PrivacyFault::WrongType},
    {"another_users_private_folder_is_refused", Planted::Folder, 0700, true, EntryType::Folder, ANY_ACCESS,
     PrivacyFault::OtherOwner},
    {"a_file_is_not_a_folder", Planted::File, 0600, false, EntryType::Folder, ANY_ACCESS, PrivacyFault::WrongType},
    {"a_folder_is_not_a_file", Planted::Folder, 0700, false, EntryType::RegularFile, ANY_ACCESS,
     PrivacyFault::WrongType},
    {"a_file_others_may_read_is_open_to_others", Planted::File, 0604, false, EntryType::RegularFile, ANY_ACCESS,
     PrivacyFault::OpenToOthers},
    {"a_file_others_may_read_passes_where_only_writing_is_refused", Planted::File, 0644, false, EntryType::RegularFile,
     WRITE_ACCESS, PrivacyFault::None},
    {"a_file_the_group_may_write_is_refused_where_writing_is", Planted::File, 0620, false, EntryType::RegularFile,
     WRITE_ACCESS, PrivacyFault::OpenToOthers},
    {"another_users_private_file_is_refused", Planted::File, 0600, true, EntryType::RegularFile, WRITE_ACCESS,
     PrivacyFault::OtherOwner},
};

class PrivacyOfAnEntry : public ::testing::TestWithParam<PrivacyCase> {};

TEST_P(PrivacyOfAnEntry, is_told_by_its_fault) {
    const PrivacyCase& c = GetParam();
    if (c.is_another_users && ::geteuid() != 0)
        GTEST_SKIP() << "giving an entry to another user needs root";
    const TempFolder root("tolvex-private-check");
    const auto target = root / "target";
    if (c.planted == Planted::File)
        tolvex::testing::write_file(target, "x");
    else
        std::filesystem::create_directory(target);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.is_another_users) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
    }
    auto looked_at = target;
    if (c.planted == Planted::LinkToFolder) {
        looked_at = root / "link";
        std::filesystem::create_directory_symlink(target, looked_at);
    }

    struct stat status {};
    ASSERT_EQ(::lstat(looked_at.c_str(), &status), 0);
    EXPECT_EQ(privacy_fault(status, c.wanted, c.refused), c.fault);
}

INSTANTIATE_TEST_SUITE_P(PrivateCheck, PrivacyOfAnEntry, ::testing::ValuesIn(PRIVACY_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::core
