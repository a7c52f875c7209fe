// The list refresh: which files are skins and in what order, labels, previews made once (an image, or
// none for a file that does not picture), and a list that does not change wakes nobody. The preview
// maker's picture: main window with the title bar, cut, clipped by the region, doubled.

#include "framework/log/log.h"
#include "framework/reactive/effect.h"
#include "settings/settings_store.h"
#include "settings/settings_writers.h"
#include "skins/library/skin_activation.h"
#include "skins/library/skin_library_fixture.h"
#include "skins/library/skin_preview.h"
#include "skins/support/skin_fixture.h"
#include "support/temp_folder.h"
#include "support/zip_fixture.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace tolvex::skins {
namespace {

using testing::classic_skin_file;

class SkinList : public testing::SkinLibraryTest {};

TEST_F(SkinList, ListsSkinFilesInOrderWithLabelsAndPreviewsEachOnce) {
    put_skin("b.wsz", classic_skin_file(0xAA0000));
    put_skin("A.WAL", testing::modern_skin_file());
    put_skin("notes.txt", "not a skin");
    put_skin("cool_skin.zip", classic_skin_file(0x00AA00));
    put_skin("x.wal.zip", "not an archive");
    put_skin(".hidden.wsz", classic_skin_file(0x0000AA));
    int list_runs = 0;
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] {
        (void)use_skins().installed.get();
        ++list_runs;
    });
    run(refresh_skins_list());
    const std::vector<SkinEntry> expected = {
        {"A.WAL", "A"}, {"b.wsz", "b"}, {"cool_skin.zip", "cool skin"}, {"x.wal.zip", "x"}};
    EXPECT_EQ(use_skins().installed.get_untracked(), expected);
    EXPECT_TRUE(std::filesystem::exists(skins_folder() / "notes.txt"));

    const SkinPreviews previews = use_skins().previews.get_untracked();
    ASSERT_EQ(previews.size(), 4u);
    ASSERT_TRUE(previews.at("b.wsz").has_value());
    EXPECT_EQ(previews.at("b.wsz")->width(), 550);
    EXPECT_EQ(previews.at("b.wsz")->height(), 232);
    EXPECT_TRUE(previews.at("cool_skin.zip").has_value());
    EXPECT_FALSE(previews.at("x.wal.zip").has_value());
    EXPECT_FALSE(previews.at("A.WAL").has_value());

    // The same files again: the list's readers stay asleep and no preview is made twice (a file that
    // changed keeps its first preview until the next run).
    const int runs_before = list_runs;
    const std::uint64_t picture = previews.at("b.wsz")->identity();
    put_skin("x.wal.zip", classic_skin_file(0x123456));
    run(refresh_skins_list());
    EXPECT_EQ(list_runs, runs_before);
    EXPECT_EQ(use_skins().previews.get_untracked().at("b.wsz")->identity(), picture);
    EXPECT_FALSE(use_skins().previews.get_untracked().at("x.wal.zip").has_value());
}

// Skins/b.wal -> a file another user may rewrite: the link is no skin of the folder's. It is not listed,
// previewed, opened at start nor chosen; an error toast (and so the log) tells why, once in the run.
TEST_F(SkinList, ALinkAmongTheSkinsIsRefusedWithTheReasonInAToastAndTheLog) {
    const framework::log::Capture log;
    const testing::TempFolder elsewhere;
    testing::write_file(elsewhere.path() / "a.wal", testing::modern_skin_file());
    put_skin("Kept.wsz", classic_skin_file(0x808080));
    std::filesystem::create_symlink(elsewhere.path() / "a.wal", skins_folder() / "b.wal");
    std::filesystem::create_symlink(elsewhere.path() / "a.wal", skins_folder() / "notes.txt");
    settings::update_settings([](settings::Settings& s) {
        s.active_skin = "b.wal";
        s.player_mode = settings::PlayerMode::Winamp;
    });
    run(restore_skins_task());
    const std::string why = (skins_folder() / "b.wal").string() +
                            " is a link to another file, and Tolvex reads only files kept in the folder itself. Put "
                            "a copy of the file there in place of the link.";
    EXPECT_EQ(m_toasts->seen, (std::vector<testing::SeenToast>{{kit::ToastKind::Error, why}}));
    EXPECT_EQ(use_skins().installed.get_untracked(), (std::vector<SkinEntry>{{"Kept.wsz", "Kept"}}));
    EXPECT_FALSE(use_skins().previews.get_untracked().contains("b.wal"));
    EXPECT_FALSE(use_skins().modern.get_untracked().has_value());
    // Kept for the next start: the user may put the file itself in the link's place.
    EXPECT_EQ(settings::use_settings_ctx().get_untracked().active_skin, "b.wal");

    run(refresh_skins_list());
    EXPECT_EQ(m_toasts->seen.size(), 1u) << "told once in the run";
    const auto chosen = run(activate_skin("b.wal"));
    ASSERT_FALSE(chosen.has_value());
    EXPECT_EQ(chosen.error().message, why);
    EXPECT_FALSE(use_skins().modern.get_untracked().has_value());
    bool logged = false;
    for (const auto& record : log.records_of("kyv_app_tolvex::blobs"))
        logged =
            logged || record.message == "Skins/b.wal is a symbolic link: not used, only files of the folder's own are";
    EXPECT_TRUE(logged);
}

TEST_F(SkinList, AModernSkinShowsTheScreenshotItCarries) {
    QImage shot(30, 20, QImage::Format_ARGB32);
    shot.fill(QColor(1, 2, 3));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(shot.save(&buffer, "PNG"));
    put_skin("Deck.wal", testing::make_zip({testing::ZipEntrySpec{"Deck/skin.xml", "<WasabiXML/>"},
                                            testing::ZipEntrySpec{"Deck/Shots/SCREENSHOT.PNG", png.toStdString()}}));
    run(refresh_skins_list());
    const auto preview = use_skins().previews.get_untracked().at("Deck.wal");
    ASSERT_TRUE(preview.has_value());
    EXPECT_EQ(preview->width(), 30);
    EXPECT_EQ(preview->height(), 20);
}

TEST_F(SkinList, AnEmptyCollectionGivesAnEmptyListAndNoPreviews) {
    int list_runs = 0;
    [[maybe_unused]] auto watch = framework::reactive::create_effect([&] {
        (void)use_skins().installed.get();
        ++list_runs;
    });
    run(refresh_skins_list());
    run(refresh_skins_list());
    EXPECT_EQ(list_runs, 1);
    EXPECT_TRUE(use_skins().previews.get_untracked().empty());
    EXPECT_TRUE(std::filesystem::is_directory(skins_folder()));
}

std::uint32_t bitmap_rgba_at(const SkinBitmap& bitmap, std::uint32_t x, std::uint32_t y) {
    return pixel_word(bitmap, x, y);
}

TEST(ClassicPreview, MainWindowWithTitleBarCutAndClipped) {
    testing::TestImage main{300, 130, std::vector<std::uint32_t>(300 * 130, 0x0000FF)};
    testing::TestImage title{344, 87, std::vector<std::uint32_t>(344 * 87, 0x00FF00)};
    for (std::uint32_t x = 0; x < 27; ++x)
        title.set(x, 0, 0xFF0000);  // left of the active bar: never drawn
    const std::string skin = testing::make_zip(
        {testing::ZipEntrySpec{"main.bmp", testing::write_image(main, testing::ImageFormat::Bmp24)},
         testing::ZipEntrySpec{"TitleBar.bmp", testing::write_image(title, testing::ImageFormat::Bmp8)},
         testing::ZipEntrySpec{"region.txt", "[Normal]\nNumPoints=4\nPointList=0,0 275,0 275,100 0,100\n"}});
    const auto picture = classic_preview_bitmap(skin);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 275u);
    EXPECT_EQ(picture->height, 116u);
    EXPECT_EQ(bitmap_rgba_at(*picture, 0, 0), 0xFF00FF00u);     // the title bar, opaque green
    EXPECT_EQ(bitmap_rgba_at(*picture, 274, 13), 0xFF00FF00u);  // its last pixel
    EXPECT_EQ(bitmap_rgba_at(*picture, 10, 14), 0xFFFF0000u);   // main.bmp below it, blue (red in the low byte)
    EXPECT_EQ(bitmap_rgba_at(*picture, 10, 99) >> 24, 0xFFu);   // inside the region
    EXPECT_EQ(bitmap_rgba_at(*picture, 10, 100) >> 24, 0u);     // outside it
    const auto doubled = load_skin_task(skin, SkinKind::Classic);
    ASSERT_TRUE(doubled.has_value());
    EXPECT_EQ(doubled->width, 550u);
    EXPECT_EQ(doubled->height, 232u);
    EXPECT_EQ(doubled->pixels->size(), 550u * 232u * 4u);

    // No main bitmap, or one that does not decode: no picture.
    EXPECT_FALSE(classic_preview_bitmap(testing::make_zip({testing::ZipEntrySpec{"main.bmp", "BMnonsense"}})));
    EXPECT_FALSE(classic_preview_bitmap(testing::modern_skin_file()));
    EXPECT_FALSE(classic_preview_bitmap("not a zip"));
}

}  // namespace
}  // namespace tolvex::skins
