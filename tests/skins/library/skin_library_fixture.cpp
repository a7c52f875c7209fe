/*
 * Gives the skin library tests a working program in small: file storage, English texts, settings,
 * skins and a record of the toasts shown. SetUp() builds these in order and TearDown() takes them
 * down again. Tests build archives in memory with the two skin makers, place them with put_skin()
 * or hand them to the code under test, and drive the resulting tasks to their end with run(). The
 * list of installed skins is read from the program's state, so it shows what the program believes
 * and not what the folder holds.
 */
#include "skins/library/skin_library_fixture.h"

#include "framework/i18n/translate.h"
#include "settings/settings_store.h"
#include "skins/support/skin_fixture.h"

#include <QCoreApplication>

namespace tolvex::testing {

namespace {

constexpr const char* SKIN_TEXTS = R"({"en": {
  "skins.installed": "Installed %{name}",
  "skins.invalid": "%{name} is not a Winamp skin. %{reason}",
  "skins.invalid_more": "%{names} and %{count} more",
  "skins.invalid_several": "%{count} files are not Winamp skins: %{names}.",
  "skins.reason_no_skin": "It is an archive, but holds no skin.",
  "skins.reason_not_archive": "It is not a zip archive, and skins always are.",
  "skins.reason_too_large": "It is larger than %{total}, the most a skin may take.",
  "skins.reason_too_much": "It holds more than a skin may hold.",
  "skins.reason_unchecked": "It could not be checked this time. Try again.",
  "common.list_more": "%{first}, %{rest}",
  "common.list_pair": "%{first} and %{second}",
  "skins.pick_title": "Choose Winamp skins",
  "skins.file_kind": "Winamp skins",
  "skins.deleted": "Deleted %{name}",
  "skins.drop_no_skin": "Only Winamp skins (.wsz, .wal or .zip files) can be dropped on the window. To add music, use \u201cAdd music\u201d.",
  "skins.ended_default": "Tolvex closed while opening the skin %{name} last time, so it was not opened again and the player wears the default skin. Choose the skin on the Skins page to try it again.",
  "skins.ended_held": "Tolvex closed while opening the skin %{name} last time, so it was not opened again. Choose the skin on the Skins page to try it again.",
  "blobs.file_link": "%{name} is a link to another file, and Tolvex reads only files kept in the folder itself. Put a copy of the file there in place of the link.",
  "blobs.folder_link": "The folder %{name} is a link, and Tolvex keeps its files only in a real folder. Move the link aside and try again.",
  "blobs.folder_other_user": "The folder %{name} belongs to another user, so Tolvex keeps no files in it. Move it aside and try again."}})";

}  // namespace

// Builds a small classic skin whose main picture has one colour, so different colours give
// different files. The region's polygon covers the top 100 of the 116 rows.
std::string classic_skin_file(std::uint32_t colour) {
    TestImage main{275, 116, std::vector<std::uint32_t>(275 * 116, colour)};
    TestImage title{344, 87, std::vector<std::uint32_t>(344 * 87, 0x102030)};
    return make_zip({ZipEntrySpec{"main.bmp", write_image(main, ImageFormat::Bmp24)},
                     ZipEntrySpec{"titlebar.bmp", write_image(title, ImageFormat::Bmp24)},
                     ZipEntrySpec{"region.txt", "[Normal]\nNumPoints=4\nPointList=0,0 275,0 275,100 0,100\n"}});
}

// With "Deck" the entries are Deck/skin.xml and Deck/scripts/x.maki; an empty name puts them at
// the top of the archive.
std::string modern_skin_file(const std::string& folder) {
    const std::string prefix = folder.empty() ? "" : folder + "/";
    return make_zip(
        {ZipEntrySpec{prefix + "skin.xml", "<WinampAbstractionLayer/>"}, ZipEntrySpec{prefix + "scripts/x.maki", "x"}});
}

void SkinLibraryTest::SetUp() {
    StorageTest::SetUp();
    use_file_storage();
    // Clears texts left by an earlier test before this table goes in.
    framework::i18n::reset_for_tests();
    framework::i18n::install_locale_tables(SKIN_TEXTS);
    framework::i18n::set_language("en");
    settings::init();
    skins::init();
    m_toasts.emplace();
}

void SkinLibraryTest::TearDown() {
    // The toast record goes before the storage that the base class takes down.
    m_toasts.reset();
    framework::i18n::reset_for_tests();
    StorageTest::TearDown();
}

void SkinLibraryTest::run(framework::tasks::Task<> task) {
    bool ended = false;
    // The wrapper sets the flag only after the awaited task has finished, so run() can tell an
    // ended task from one still waiting. It must be mutable because the captured task is moved
    // out.
    auto body = [&ended, task = std::move(task)]() mutable -> framework::tasks::Task<> {
        co_await std::move(task);
        ended = true;
    };
    framework::tasks::spawn_local(std::move(body));
    // The picker answers on a later turn of Qt's event loop.
    for (int turn = 0; turn < 3 && !ended; ++turn) {
        // The first pass brings the task to where it waits on Qt, processEvents() delivers the
        // answer, and the second pass carries on what that woke. Three turns at most, so a task
        // that never ends fails the test instead of hanging it.
        m_clock.run_until_idle();
        QCoreApplication::processEvents();
        m_clock.run_until_idle();
    }
    EXPECT_TRUE(ended) << "the task did not end";
}

void SkinLibraryTest::put_skin(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(skins_folder());
    write_file(skins_folder() / name, bytes);
}

std::vector<std::string> SkinLibraryTest::installed_files() const {
    std::vector<std::string> files;
    // A file written by put_skin() appears here only after the program has refreshed its list.
    for (const skins::SkinEntry& entry : skins::use_skins().installed.get_untracked())
        files.push_back(entry.file);
    return files;
}

}  // namespace tolvex::testing
