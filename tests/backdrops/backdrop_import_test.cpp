// The import: a picked picture is stored under a random name with its own extension, shown at once and
// made the custom palette's background image; bytes that are no picture, or a file over 64 MiB, give the
// toast naming the file and change nothing.

#include "backdrops/backdrop_import.h"

#include "backdrops/backdrops_fixture.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "settings/theme_writers.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <regex>

namespace tolvex::backdrops {
namespace {

using testing::SeenToast;

// Drives the import as a user would: a source file is written outside the data folder, the fake
// picker is told to answer with it, and the task is run to its end. Keeping the sources in their
// own temporary folder means that stored_backdrops() lists nothing but what the import itself
// stored.
class ImportTest : public testing::BackdropsTest {
protected:
    std::filesystem::path outside(const std::string& name, const std::string& bytes) {
        const auto path = m_outside.path() / name;
        testing::write_file(path, bytes);
        return path;
    }
    // The answer is scripted before the task starts, so it is ready when the task asks the picker;
    // run() then settles the loop and fails the test if the task is still waiting.
    void pick(std::vector<std::filesystem::path> paths) {
        m_desktop.backend().script_pick_answer(
            framework::desktop::PickResult{framework::desktop::PickStatus::Chosen, std::move(paths)});
        run(import_backdrop_task());
    }
    settings::Settings current() const { return settings::use_settings_ctx().get_untracked(); }

    testing::TempFolder m_outside;
};

TEST(StoredBackdropName, TwelveHexDigitsAndThePickedNamesLastExtensionInLowerCase) {
    const std::array<std::uint8_t, 6> bytes{0x00, 0x0f, 0xa0, 0xff, 0x12, 0x3b};
    // The bytes start with 00 and 0f, so a conversion that dropped leading zeros would show. A
    // name without a dot gets "png", while a trailing dot counts as an empty extension and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"Sunset.JPG", "000fa0ff123b.jpg"}, {"photo", "000fa0ff123b.png"}, {"a.b.WebP", "000fa0ff123b.webp"},
        {"trailing.", "000fa0ff123b."},     {"Ä.PnG", "000fa0ff123b.png"},
    };
    for (const auto& [picked, stored] : cases)
        EXPECT_EQ(stored_backdrop_name(picked, bytes), stored) << picked;
}

TEST_F(ImportTest, APickedPictureIsStoredShownAndBecomesTheCustomPalettesImage) {
    start_stores();
    // A stock theme is chosen first so that the test can see its palette being copied into the
    // custom one, checked by the accent below.
    settings::select_theme("synthwave");
    pick({outside("Holiday.PNG", testing::generated_picture(3000, 2000))});

    ASSERT_EQ(m_desktop.backend().pick_requests().size(), 1u);
    const auto& request = m_desktop.backend().pick_requests().front();
    EXPECT_EQ(request.title, "Choose a background image");
    EXPECT_FALSE(request.is_multiple);
    ASSERT_TRUE(request.filter.has_value());
    EXPECT_EQ(request.filter->extensions, (std::vector<std::string>{"png", "jpg", "jpeg", "webp", "bmp"}));

    const auto files = stored_backdrops();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_TRUE(std::regex_match(files[0], std::regex("[0-9a-f]{12}\\.png"))) << files[0];
    // The file is stored byte for byte at its full size; scaling applies to the decoded image
    // alone.
    EXPECT_EQ(testing::read_file(backdrops_folder() / files[0]), testing::read_file(m_outside.path() / "Holiday.PNG"));
    const settings::Settings s = current();
    EXPECT_EQ(s.color_theme, "custom");
    ASSERT_TRUE(s.custom_theme && s.custom_theme->backdrop);
    EXPECT_EQ(s.custom_theme->backdrop->image, files[0]);
    EXPECT_EQ(s.custom_theme->backdrop->opacity, 0.35f);
    // The synthwave palette went along with the picture.
    EXPECT_EQ(s.custom_theme->accent, "#ec4899");
    // This is the first look at the name, and a look that had to start a load would return
    // nothing, so a value here means the import published the image itself.
    const auto shown = backdrop_image(files[0]);
    ASSERT_TRUE(shown.has_value());
    // 3000 wide is held at 2560, and 2000 × 2560 / 3000 = 1706.7 rounds to 1707.
    EXPECT_EQ(shown->natural_size(), QSize(2560, 1707));
    EXPECT_TRUE(m_toasts->seen.empty());

    // A second import keeps the opacity set since, and its clean-up removes the replaced file.
    settings::update_settings([](settings::Settings& st) { st.custom_theme->backdrop->opacity = 0.6f; });
    pick({outside("second.bmp", testing::generated_picture(8, 8, "BMP"))});
    const auto after = stored_backdrops();
    // One file rather than two: the palette now names the new image, so nothing holds the first
    // one any longer.
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NE(after[0], files[0]);
    EXPECT_TRUE(after[0].ends_with(".bmp"));
    EXPECT_EQ(current().custom_theme->backdrop->opacity, 0.6f);
}

TEST_F(ImportTest, BytesThatAreNoPictureGiveTheToastAndChangeNothing) {
    start_stores();
    settings::select_theme("evergreen");
    // The whole settings value is kept for comparison, so a change to any compared field fails the
    // test, not just one to the theme.
    const settings::Settings before = current();
    const std::string png = testing::generated_picture(40, 40);
    const std::string huge_header = testing::bmp_claiming(100000, 100000);
    // The cases fail at different points: no bytes, plain text, a PNG cut in half, a header
    // claiming 100000 × 100000 pixels, and a file 1 MiB over the 64 MiB limit.
    const std::pair<const char*, std::string> files[] = {
        {"empty.png", ""},
        {"notes.png", "these are words"},
        {"cut.png", png.substr(0, png.size() / 2)},
        {"claims.png", huge_header},
        {"huge.png", std::string(65u * 1024 * 1024, 'x')},
    };
    for (const auto& [name, bytes] : files) {
        pick({outside(name, bytes)});
        ASSERT_FALSE(m_toasts->seen.empty()) << name;
        EXPECT_EQ(m_toasts->seen.back(),
                  (SeenToast{kit::ToastKind::Error, std::string("Couldn't read ") + name + " as an image."}));
        EXPECT_TRUE(stored_backdrops().empty()) << name;
        EXPECT_EQ(current(), before) << name;
    }
    // The loop looks at the last toast alone; the total of five shows that no file gave two.
    EXPECT_EQ(m_toasts->seen.size(), 5u);
}

TEST_F(ImportTest, ACancelledPickerChangesNothingAndShowsNothing) {
    start_stores();
    // Scripted here directly because pick() answers with Chosen.
    m_desktop.backend().script_pick_answer(
        framework::desktop::PickResult{framework::desktop::PickStatus::Cancelled, {}});
    run(import_backdrop_task());
    EXPECT_TRUE(stored_backdrops().empty());
    EXPECT_TRUE(m_toasts->seen.empty());
    EXPECT_FALSE(current().custom_theme.has_value());
}

}  // namespace
}  // namespace tolvex::backdrops
