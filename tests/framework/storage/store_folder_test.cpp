// The store's folders and files are the user's alone and reached by handle: a small file or values folder
// of another user, or one others can write, is never read or written (the store runs from memory and says
// why, in the data folder's words); one of ours open to others is made private; a parent swapped for a
// link once the store is open changes nothing. Cases that give a file to another user need root.

#include "framework/core/data_folder.h"
#include "framework/core/engine_thread.h"
#include "framework/log/log.h"
#include "framework/storage/file_storage.h"
#include "framework/storage/store_file.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace framework::storage {
namespace {

using tolvex::testing::read_file;
using tolvex::testing::write_file;

constexpr std::chrono::seconds FOLDER_WAIT{10};
constexpr uid_t OTHER_USER = 65534;

const std::string KEPT_LIBRARY(100'000, 'k');

unsigned mode_bits(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 ? status.st_mode & 0777 : 07777u;
}

// Every file under `folder` with its bytes (a link by its target), to tell that nothing changed.
std::vector<std::pair<std::string, std::string>> contents_of(const std::filesystem::path& folder) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const auto name = entry.path().lexically_relative(folder).string();
        if (entry.is_symlink())
            found.emplace_back(name, "-> " + std::filesystem::read_symlink(entry.path()).string());
        else if (entry.is_regular_file())
            found.emplace_back(name, read_file(entry.path()));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Points TOLVEX_DATA_DIR at a folder while it lives.
class DataFolderAt {
public:
    explicit DataFolderAt(const std::filesystem::path& folder) {
        if (const char* previous = std::getenv("TOLVEX_DATA_DIR"))
            m_previous = previous;
        ::setenv("TOLVEX_DATA_DIR", folder.c_str(), 1);
        core::reset_data_folder_for_tests();
    }
    ~DataFolderAt() {
        if (m_previous)
            ::setenv("TOLVEX_DATA_DIR", m_previous->c_str(), 1);
        else
            ::unsetenv("TOLVEX_DATA_DIR");
        core::reset_data_folder_for_tests();
    }
    DataFolderAt(const DataFolderAt&) = delete;
    DataFolderAt& operator=(const DataFolderAt&) = delete;

private:
    std::optional<std::string> m_previous;
};

class StoreFolders : public ::testing::Test {
protected:
    void SetUp() override { core::mark_engine_thread(true); }
    void TearDown() override { core::mark_engine_thread(false); }

    // A store in `folder` holding a large value (in its own file) and a small one.
    static void fill(const std::filesystem::path& folder) {
        FileStorage store(folder);
        ASSERT_TRUE(store.set("tolvex.library", KEPT_LIBRARY).has_value());
        ASSERT_TRUE(store.set("tolvex.settings", "{}").has_value());
        ASSERT_TRUE(store.flush(FOLDER_WAIT));
    }

    tolvex::testing::TempFolder m_root{"tolvex-store-folders"};
    log::Capture m_log;
};

struct RefusedCase {
    std::string_view name;
    bool needs_root;
    // Makes the store in `folder` unsafe; the reason the store gives.
    std::string (*plant)(const std::filesystem::path& folder);
    bool reads_small_values;
};

const RefusedCase REFUSED_CASES[] = {
    {"a_small_file_of_another_user", true,
     [](const std::filesystem::path& folder) {
         EXPECT_EQ(::chown((folder / FILE_NAME).c_str(), OTHER_USER, OTHER_USER), 0);
         return (folder / FILE_NAME).string() + ": it belongs to another user";
     },
     false},
    {"a_small_file_others_can_write", false,
     [](const std::filesystem::path& folder) {
         EXPECT_EQ(::chmod((folder / FILE_NAME).c_str(), 0622), 0);
         return (folder / FILE_NAME).string() + ": others can write it";
     },
     false},
    {"a_values_folder_of_another_user", true,
     [](const std::filesystem::path& folder) {
         EXPECT_EQ(::chown((folder / VALUES_FOLDER).c_str(), OTHER_USER, OTHER_USER), 0);
         return "the folder " + (folder / VALUES_FOLDER).string() + " belongs to another user (uid 65534)";
     },
     true},
    {"a_values_folder_that_is_a_link", false,
     [](const std::filesystem::path& folder) {
         std::filesystem::rename(folder / VALUES_FOLDER, folder / "elsewhere");
         std::filesystem::create_directory_symlink(folder / "elsewhere", folder / VALUES_FOLDER);
         return "the folder " + (folder / VALUES_FOLDER).string() + " is a link; only a real folder is used";
     },
     true},
    {"a_store_folder_of_another_user", true,
     [](const std::filesystem::path& folder) {
         EXPECT_EQ(::chown(folder.c_str(), OTHER_USER, OTHER_USER), 0);
         return "the data folder " + folder.string() + " belongs to another user (uid 65534)";
     },
     false},
};

class RefusedStore : public StoreFolders, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedStore, is_neither_read_nor_written_and_the_store_runs_from_memory) {
    if (GetParam().needs_root && ::geteuid() != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    const auto folder = m_root / "store";
    fill(folder);
    const std::string reason = GetParam().plant(folder);
    const auto before = contents_of(folder);

    FileStorage store(folder);
    EXPECT_FALSE(store.get("tolvex.library").has_value());
    EXPECT_EQ(store.get("tolvex.settings").has_value(), GetParam().reads_small_values);
    EXPECT_TRUE(store.is_memory_only());
    EXPECT_TRUE(m_log.contains(log::Level::Error, LOG_TARGET,
                               "the app's storage could not be read: " + reason + "; it is kept in memory"))
        << reason;
    ASSERT_TRUE(store.set("tolvex.settings", R"({"a":1})").has_value());
    EXPECT_EQ(store.get("tolvex.settings"), R"({"a":1})");
    EXPECT_FALSE(store.flush(FOLDER_WAIT)) << "the change lives in memory only";
    EXPECT_EQ(contents_of(folder), before) << "nothing on the disk changed";
}

INSTANTIATE_TEST_SUITE_P(Storage, RefusedStore, ::testing::ValuesIn(REFUSED_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StoreFolders, files_and_folders_of_ours_open_to_others_are_made_private_and_used) {
    const auto folder = m_root / "store";
    fill(folder);
    ASSERT_EQ(::chmod((folder / VALUES_FOLDER).c_str(), 0777), 0);
    ASSERT_EQ(::chmod((folder / FILE_NAME).c_str(), 0644), 0);
    ASSERT_EQ(::chmod((folder / VALUES_FOLDER / "tolvex.library.1").c_str(), 0644), 0);

    FileStorage store(folder);
    EXPECT_EQ(store.get("tolvex.library"), KEPT_LIBRARY);
    EXPECT_EQ(store.get("tolvex.settings"), "{}");
    EXPECT_FALSE(store.is_memory_only());
    EXPECT_EQ(mode_bits(folder / VALUES_FOLDER), 0700u);
    EXPECT_EQ(mode_bits(folder / FILE_NAME), 0600u);
    EXPECT_EQ(mode_bits(folder / VALUES_FOLDER / "tolvex.library.1"), 0600u);
    EXPECT_TRUE(m_log.records().empty());
}

struct SwapCase {
    std::string_view name;
    bool is_data_folder;  // else a store of a folder of its own
};

const SwapCase SWAP_CASES[] = {{"the_data_folders_store", true}, {"a_store_of_its_own_folder", false}};

class SwappedParent : public StoreFolders, public ::testing::WithParamInterface<SwapCase> {};

// The store is opened (its writer not yet started), then the folder above it is moved away and a link to
// another store put in its place: reads, the writer that starts now and its writes all stay where the
// store was opened.
TEST_P(SwappedParent, after_the_opening_changes_nothing) {
    const auto parent = m_root / "parent";
    const auto folder = parent / "data";
    fill(folder);
    const auto decoy = m_root / "decoy";
    fill(decoy / "data");
    const auto decoy_before = contents_of(decoy);

    std::optional<DataFolderAt> data_folder;
    if (GetParam().is_data_folder)
        data_folder.emplace(folder);
    auto store = GetParam().is_data_folder ? std::make_unique<FileStorage>() : std::make_unique<FileStorage>(folder);
    EXPECT_EQ(store->get("tolvex.settings"), "{}");

    std::filesystem::rename(parent, m_root / "moved");
    std::filesystem::create_directory_symlink(decoy, parent);
    EXPECT_EQ(store->get("tolvex.library"), KEPT_LIBRARY);
    ASSERT_TRUE(store->set("tolvex.settings", R"({"a":1})").has_value());
    ASSERT_TRUE(store->set("tolvex.history", std::string(10'000, 'h')).has_value());
    ASSERT_TRUE(store->flush(FOLDER_WAIT));
    store.reset();

    EXPECT_EQ(contents_of(decoy), decoy_before) << "nothing reached the store the link leads to";
    FileStorage moved(m_root / "moved" / "data");
    EXPECT_EQ(moved.get("tolvex.settings"), R"({"a":1})");
    EXPECT_EQ(moved.get("tolvex.history"), std::string(10'000, 'h'));
    EXPECT_EQ(moved.get("tolvex.library"), KEPT_LIBRARY);
    EXPECT_TRUE(m_log.records().empty());
}

INSTANTIATE_TEST_SUITE_P(Storage, SwappedParent, ::testing::ValuesIn(SWAP_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace framework::storage
