// The data folder: where it is for each environment (never a shared folder, a relative XDG_DATA_HOME
// ignored, a relative TOLVEX_DATA_DIR refused), and that it is only used when no one else can change
// it: a link or another user's folder is refused, a folder of ours open to others is tightened, and the
// folders made inside it are private whatever its own mode; files named by path are read through its handle.

#include "framework/core/data_folder.h"

#include "framework/core/data_folder_file.h"
#include "framework/core/private_folder.h"
#include "support/file_kinds_folder.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework::core {
namespace {

using tolvex::testing::TempFolder;

// Sets or clears environment variables for the test and puts every one back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, std::optional<std::string>>> values) {
        for (const auto& [name, value] : values) {
            const char* before = std::getenv(name);
            m_saved[name] = before ? std::optional<std::string>(before) : std::nullopt;
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        reset_data_folder_for_tests();
    }
    ~ScopedEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        reset_data_folder_for_tests();
    }

private:
    std::map<std::string, std::optional<std::string>> m_saved;
};

mode_t mode_of(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status.st_mode & 07777;
}

std::filesystem::path user_database_home() {
    const passwd* entry = ::getpwuid(::geteuid());
    return entry && entry->pw_dir ? std::filesystem::path(entry->pw_dir) : std::filesystem::path();
}

struct PlaceCase {
    const char* name;
    std::optional<std::string> data_dir;
    std::optional<std::string> xdg_data_home;
    std::optional<std::string> home;
    std::string expected;  // "" with an error expected instead
    std::string error;
};

const PlaceCase PLACE_CASES[] = {
    {"override", "/srv/music/tolvex-data", "/xdg", "/home/ana", "/srv/music/tolvex-data", ""},
    {"relative_override_is_refused", "data/tolvex", "/xdg", "/home/ana", "",
     "TOLVEX_DATA_DIR must be an absolute path, not \"data/tolvex\""},
    {"xdg_data_home", std::nullopt, "/xdg", "/home/ana", "/xdg/tolvex", ""},
    {"relative_xdg_data_home_is_ignored", std::nullopt, "relative/share", "/home/ana", "/home/ana/.local/share/tolvex",
     ""},
    {"home", std::nullopt, std::nullopt, "/home/ana", "/home/ana/.local/share/tolvex", ""},
    {"relative_home_is_ignored", std::nullopt, std::nullopt, "ana", "@user/.local/share/tolvex", ""},
    {"no_home_uses_the_user_database", std::nullopt, std::nullopt, std::nullopt, "@user/.local/share/tolvex", ""},
};

class DataFolderPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(DataFolderPlace, follows_the_environment_and_never_falls_back_to_a_shared_folder) {
    const auto& row = GetParam();
    ScopedEnvironment environment{
        {"TOLVEX_DATA_DIR", row.data_dir}, {"XDG_DATA_HOME", row.xdg_data_home}, {"HOME", row.home}};
    if (!row.error.empty()) {
        EXPECT_TRUE(data_folder().empty());
        auto ready = ensure_data_folder();
        ASSERT_FALSE(ready.has_value());
        EXPECT_EQ(ready.error().message, row.error);
        return;
    }
    std::string expected = row.expected;
    if (expected.starts_with("@user")) {
        const auto home = user_database_home();
        ASSERT_FALSE(home.empty());
        expected = home.string() + expected.substr(5);
    }
    EXPECT_EQ(data_folder(), std::filesystem::path(expected));
    EXPECT_FALSE(data_folder().string().starts_with("/tmp")) << data_folder();
}

INSTANTIATE_TEST_SUITE_P(DataFolder, DataFolderPlace, ::testing::ValuesIn(PLACE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class DataFolderSafety : public ::testing::Test {
protected:
    // Points TOLVEX_DATA_DIR at `path` for the rest of the test.
    void use(const std::filesystem::path& path) {
        m_environment.emplace(std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
            {"TOLVEX_DATA_DIR", path.string()}});
    }

    TempFolder m_root{"tolvex-data-safety"};
    std::optional<ScopedEnvironment> m_environment;
};

TEST_F(DataFolderSafety, a_missing_folder_is_made_private_with_its_parents) {
    const auto folder = m_root / "a" / "b" / "tolvex";
    use(folder);
    ASSERT_TRUE(ensure_data_folder().has_value());
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(m_root / "a"), 0700u);
    EXPECT_EQ(mode_of(m_root / "a" / "b"), 0700u);
}

// Someone else may already have put links or files of theirs in it: it is refused as it is, not tightened.
TEST_F(DataFolderSafety, a_folder_of_ours_that_others_may_write_to_is_refused_and_left_as_it_is) {
    for (const mode_t mode : {0777, 0770, 0702}) {
        SCOPED_TRACE(mode);
        const auto folder = m_root / ("open-" + std::to_string(mode));
        ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(::chmod(folder.c_str(), mode), 0);
        use(folder);
        auto ready = ensure_data_folder();
        ASSERT_FALSE(ready.has_value());
        EXPECT_EQ(ready.error().kind, DataFolderErrorKind::Unsafe);
        EXPECT_EQ(ready.error().message, "the data folder " + folder.string() +
                                             " can be written by others; it must belong to you with no group or "
                                             "other write access");
        EXPECT_EQ(mode_of(folder), mode);
        EXPECT_FALSE(ensure_private_folder("Covers").has_value());
        EXPECT_FALSE(std::filesystem::exists(folder / "Covers"));
    }
}


TEST_F(DataFolderSafety, a_link_is_refused_and_nothing_is_made_through_it) {
    const auto target = m_root / "elsewhere";
    std::filesystem::create_directory(target);
    const auto link = m_root / "tolvex";
    std::filesystem::create_directory_symlink(target, link);
    use(link);
    auto ready = ensure_data_folder();
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error().message, "the data folder " + link.string() + " is a link; only a real folder is used");
    EXPECT_FALSE(ensure_private_folder("Covers").has_value());
    EXPECT_TRUE(std::filesystem::is_empty(target));
}

TEST_F(DataFolderSafety, a_file_in_its_place_is_refused) {
    const auto file = m_root / "tolvex";
    tolvex::testing::write_file(file, "x");
    use(file);
    auto ready = ensure_data_folder();
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error().message, "the data folder " + file.string() + " is not a folder");
}

TEST_F(DataFolderSafety, another_users_folder_is_refused_and_left_as_it_is) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    const auto folder = m_root / "theirs";
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    use(folder);
    auto ready = ensure_data_folder();
    ASSERT_FALSE(ready.has_value());
    EXPECT_EQ(ready.error().message, "the data folder " + folder.string() + " belongs to another user (uid 65534)");
    EXPECT_EQ(mode_of(folder), 0777u);
}

TEST_F(DataFolderSafety, folders_made_inside_are_private_whatever_the_data_folders_mode) {
    const auto folder = m_root / "shared-readable";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    use(folder);
    auto covers = ensure_private_folder("Covers");
    ASSERT_TRUE(covers.has_value()) << covers.error();
    EXPECT_EQ(*covers, folder / "Covers");
    EXPECT_EQ(mode_of(*covers), 0700u);
    EXPECT_EQ(mode_of(folder), 0755u) << "the data folder's own mode is the user's choice";

    // One made by an older run, open to everyone, is tightened.
    ASSERT_EQ(::chmod(covers->c_str(), 0777), 0);
    ASSERT_TRUE(ensure_private_folder("Covers").has_value());
    EXPECT_EQ(mode_of(*covers), 0700u);

    // A link planted in its place is refused.
    std::filesystem::create_directory(m_root / "victim");
    std::filesystem::create_directory_symlink(m_root / "victim", folder / "Skins");
    auto skins = ensure_private_folder("Skins");
    ASSERT_FALSE(skins.has_value());
    EXPECT_EQ(skins.error().message, "the folder " + (folder / "Skins").string() + " is a link; only a real folder is used");
}

// Writes `name` in the open folder `fd`.
bool write_at(int fd, const char* name) {
    const int file = ::openat(fd, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const bool written = ::write(file, "x", 1) == 1;
    return ::close(file) == 0 && written;
}

// Once the data folder and its folders are open, swapping their paths for links leads nowhere new: what is
// written goes where the folders were checked.
TEST_F(DataFolderSafety, folders_swapped_for_links_after_they_were_opened_change_nothing) {
    const auto folder = m_root / "data";
    use(folder);
    const auto covers = private_folder("Covers");
    ASSERT_TRUE(covers.has_value()) << covers.error();

    const auto victim = m_root / "victim";
    std::filesystem::create_directory(victim);
    std::filesystem::rename(folder / "Covers", folder / "moved-covers");
    std::filesystem::create_directory_symlink(victim, folder / "Covers");
    ASSERT_TRUE(write_at(private_folder("Covers")->fd, "a.img"));
    EXPECT_TRUE(std::filesystem::exists(folder / "moved-covers" / "a.img"));

    std::filesystem::rename(folder, m_root / "moved-data");
    std::filesystem::create_directory_symlink(victim, folder);
    const auto skins = private_folder("Skins");
    ASSERT_TRUE(skins.has_value()) << skins.error();
    ASSERT_TRUE(write_at(skins->fd, "b.wsz"));
    EXPECT_TRUE(std::filesystem::exists(m_root / "moved-data" / "Skins" / "b.wsz"));
    EXPECT_TRUE(std::filesystem::is_empty(victim)) << "nothing reached the folder the links lead to";
}

// Files of the data folder named by path are reached from the folder's kept handle: only what lies below
// the data folder, and nothing through a link on the way or in the file's place.
TEST_F(DataFolderSafety, files_named_by_path_are_read_from_the_kept_handle_without_following_links) {
    const auto folder = m_root / "data";
    use(folder);
    ASSERT_TRUE(private_folder("Covers").has_value());
    tolvex::testing::write_file(folder / "Covers" / "a.img", "cover");
    ::chmod((folder / "Covers" / "a.img").c_str(), 0600);
    std::filesystem::create_symlink(folder / "Covers" / "a.img", folder / "Covers" / "link.img");
    std::filesystem::create_directory_symlink(folder / "Covers", folder / "Linked");
    ::mkfifo((folder / "Covers" / "pipe.img").c_str(), 0600);

    EXPECT_EQ(path_in_data_folder(folder / "Covers" / "a.img"), std::filesystem::path("Covers/a.img"));
    for (const auto& outside : {folder, folder / "Covers" / ".." / "..", m_root / "data-other" / "a.img",
                                std::filesystem::path("data/Covers/a.img")}) {
        SCOPED_TRACE(outside.string());
        EXPECT_EQ(path_in_data_folder(outside), std::nullopt);
    }
    using enum FileErrorKind;
    const struct {
        const char* relative;
        std::optional<FileErrorKind> kind;  // none: read
    } cases[] = {
        {"Covers/a.img", std::nullopt}, {"Covers/link.img", Link},    {"Linked/a.img", Link},
        {"Covers/none.img", NotFound},  {"Covers/pipe.img", NotRegular}, {"Covers", Folder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relative);
        const auto read = read_data_folder_file(c.relative, 100);
        ASSERT_EQ(read.has_value(), !c.kind);
        if (read)
            EXPECT_EQ(*read, "cover");
        else
            EXPECT_EQ(read.error().kind, *c.kind) << read.error();
    }
    EXPECT_EQ(read_data_folder_file("Covers/a.img", 4).error().kind, TooLarge);

    // The path swapped for a link to another folder after the start: the kept folder is still read.
    const auto theirs = m_root / "theirs";
    tolvex::testing::write_file(theirs / "Covers" / "a.img", "theirs");
    std::filesystem::rename(folder, m_root / "data-moved");
    std::filesystem::create_directory_symlink(theirs, folder);
    EXPECT_EQ(read_data_folder_file(*path_in_data_folder(folder / "Covers" / "a.img"), 100), "cover");
}

// Every refusal of a private read comes with its kind, so a caller can pass over a missing file and name
// one that is too large, whatever the system's words.
TEST(PrivateFileRead, each_refusal_has_its_kind) {
    const tolvex::testing::FileKindsFolder folder;
    using enum FileErrorKind;
    const struct {
        const char* name;
        std::uint64_t cap;
        bool follow_link;
        std::optional<FileErrorKind> kind;  // none: read
    } cases[] = {
        {"plain", 12, false, std::nullopt}, {"plain", 11, false, TooLarge},    {"missing", 100, false, NotFound},
        {"link", 100, false, Link},         {"link", 100, true, std::nullopt}, {"folder", 100, false, Folder},
        {"pipe", 100, false, NotRegular},   {"shared", 100, false, OpenToOthers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.follow_link ? " (links followed)" : ""));
        tolvex::testing::expect_file_read(read_private_file_at(folder.fd(), c.name, c.cap, c.follow_link), c.kind);
    }
}

}  // namespace
}  // namespace framework::core
