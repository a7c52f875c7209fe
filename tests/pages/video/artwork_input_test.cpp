// Artwork from outside: the probe measures only pictures it may load (the web, or the program's own
// Covers folder), never reads a file elsewhere, and a corrupt picture or one that claims 20000 × 20000
// pixels is refused without a record or a crash; the radial disc's canvas loads under the same rule.

#include "framework/core/data_folder.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/image/image_store.h"
#include "pages/frame/page_fixture.h"
#include "pages/video/video_page.h"
#include "pages/visuals/artwork.h"
#include "player/store/player_store.h"
#include "settings/settings_writers.h"
#include "support/claimed_png.h"
#include "support/temp_folder.h"

#include <QImage>

#include <array>
#include <fstream>

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

class ArtworkInput : public PageTest {
protected:
    ArtworkInput() { fw::core::reset_data_folder_for_tests(); }
    ~ArtworkInput() override { fw::core::reset_data_folder_for_tests(); }

    void show_with_artwork(const std::string& artwork) {
        Track track = song("a");
        track.artwork = artwork;
        settings::update_settings([](settings::Settings& s) { s.video_effect = settings::VisualEffect::Radial; });
        init_stores({}, {}, {}, {track}, 0);
        mount_page(video::video_page);
    }
    std::optional<visuals::ArtworkImage> measured() { return visuals::artwork_image_signal().get_untracked(); }

    tolvex::testing::ScopedDataFolder m_data;
    tolvex::testing::TempFolder m_elsewhere;
};

TEST_F(ArtworkInput, a_picture_in_the_covers_folder_is_measured_for_the_crop) {
    const auto file = fw::core::data_folder() / "Covers" / "a.png";
    std::filesystem::create_directories(file.parent_path());
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(QString::fromStdString(file.string())));
    show_with_artwork(file.string());
    EXPECT_TRUE(h.wait_until([this] { return measured().has_value(); }));
    EXPECT_EQ(measured(), (visuals::ArtworkImage{"file://" + file.string(), 40, 30}));
}

TEST_F(ArtworkInput, pictures_outside_the_rule_are_never_read_and_bad_ones_are_refused) {
    const auto outside = m_elsewhere / "secret.png";
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(outside.string())));
    const auto corrupt = fw::core::data_folder() / "Covers" / "corrupt.png";
    tolvex::testing::write_file(corrupt, "\x89PNG\r\n\x1a\n and then nothing a decoder can use");
    const auto huge = fw::core::data_folder() / "Covers" / "huge.png";
    tolvex::testing::write_file(huge, tolvex::testing::png_claiming(20000, 20000));

    const struct {
        std::string artwork;
        std::size_t loads;  // 0: the store was never asked; else it was (once per fit the picture is drawn at)
    } cases[] = {
        {outside.string(), 0}, {"/dev/zero", 0},   {"file:///proc/self/environ", 0},
        {corrupt.string(), 1}, {huge.string(), 1},
    };
    for (const auto& c : cases) {
        show_with_artwork(c.artwork);
        h.advance(100ms);
        if (c.loads > 0) {
            // Until the store has the outcome of the load the probe started.
            EXPECT_TRUE(h.wait_until([&] {
                fw::ui::ImageRequest request;
                return fw::ui::request_image(
                           "file://" + c.artwork, fw::ui::ImageFit{fw::ui::ImageKind::Background, 0},
                           [](const fw::ui::ImageOutcome&) {}, request)
                           .state == fw::ui::ImageLoadState::Failed;
            })) << c.artwork;
        }
        EXPECT_EQ(measured(), std::nullopt) << c.artwork;
        EXPECT_EQ(fw::ui::cached_image_count() > 0, c.loads > 0) << c.artwork;
        h.window().unmount();
        player::reset_player_for_tests();
        fw::ui::forget_image("file://" + c.artwork);
        fw::ui::forget_image(c.artwork);
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
