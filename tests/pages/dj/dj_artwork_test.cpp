// Artwork from outside on the DJ page: the probe and the deck canvas read only pictures they may load
// (the web, or the program's own Covers folder), never a file elsewhere, and a corrupt picture or one
// that claims 20000 × 20000 pixels is refused without a record or a crash, the deck still drawn.

#include "framework/core/data_folder.h"
#include "framework/ui/canvas/canvas_element.h"
#include "framework/ui/image/image_store.h"
#include "pages/dj/dj_page.h"
#include "pages/frame/page_fixture.h"
#include "pages/visuals/artwork.h"
#include "player/store/player_store.h"
#include "support/claimed_png.h"
#include "support/temp_folder.h"

#include <QImage>

#include <fstream>

namespace tolvex::pages::testing {
namespace {

using namespace std::chrono_literals;

class DjArtwork : public PageTest {
protected:
    DjArtwork() { fw::core::reset_data_folder_for_tests(); }
    ~DjArtwork() override { fw::core::reset_data_folder_for_tests(); }

    void show_with_artwork(const std::string& artwork) {
        Track track = song("a");
        track.artwork = artwork;
        init_stores({}, {}, {}, {track}, 0);
        h.set_reduced_motion(true);
        mount_page(dj::dj_page_view);
    }
    std::optional<visuals::ArtworkImage> measured() { return visuals::artwork_image_signal().get_untracked(); }

    tolvex::testing::ScopedDataFolder m_data;
    tolvex::testing::TempFolder m_elsewhere;
};

TEST_F(DjArtwork, pictures_outside_the_rule_are_never_read_and_bad_ones_are_refused) {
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
        bool asked;
    } cases[] = {
        {outside.string(), false}, {"/dev/zero", false},  {"file:///proc/self/environ", false},
        {corrupt.string(), true},  {huge.string(), true},
    };
    for (const auto& c : cases) {
        show_with_artwork(c.artwork);
        h.advance(50ms);
        if (c.asked) {
            EXPECT_TRUE(h.wait_until([&] {
                fw::ui::ImageRequest request;
                return fw::ui::request_image(
                           "file://" + c.artwork, fw::ui::ImageFit{fw::ui::ImageKind::Background, 0},
                           [](const fw::ui::ImageOutcome&) {}, request)
                           .state == fw::ui::ImageLoadState::Failed;
            })) << c.artwork;
        }
        EXPECT_EQ(measured(), std::nullopt) << c.artwork;
        EXPECT_EQ(fw::ui::cached_image_count() > 0, c.asked) << c.artwork;
        // The deck is drawn all the same, with the artwork's address and no crop.
        const std::string drawing = fw::ui::canvas_view_of(h.find(by_test_id(dj::DJ_CANVAS_TEST_ID))).dump();
        EXPECT_NE(drawing.find("draw_image"), std::string::npos) << c.artwork;
        h.window().unmount();
        player::reset_player_for_tests();
        fw::ui::forget_image("file://" + c.artwork);
        fw::ui::forget_image(c.artwork);
    }
}

}  // namespace
}  // namespace tolvex::pages::testing
